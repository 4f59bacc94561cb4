/*
 * Serves a fake journal site from a folder of fixture pages through a TestHttpServer. The
 * constructor reads the two catalogues into maps keyed by DOI and points the server's handler at
 * answer(). answer() sends each request by its path to paper(), supportingFile(), articlePage() or
 * file(). Those rebuild every reply from the maps, except the PDF bytes, which are made on first
 * request and kept in m_pdfs. setPace() and setOpenAccess() change how later replies look, and the
 * server calls back into this object for as long as it runs.
 */
#include "support/demosite.h"

#include "support/articlepdf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QUrlQuery>

using namespace Qt::Literals::StringLiterals;
using Route = TestHttpServer::Route;

namespace {

// The member cookie is set by doLogin and ipLogin and cleared by doLogout; nothing here sets the
// clearance cookie, which paper() only reads.
constexpr char kMemberCookie[] = "demo_member=yes";
constexpr char kDemoClearanceCookie[] = "demo_clearance=passed";

// Splits the Cookie header on ';' and compares each trimmed part whole, so "a=1; demo_member=yes"
// matches but "demo_member=yes2" does not. A request with no Cookie header yields one empty part
// and no match.
bool hasCookie(const TestHttpServer::Request& request, const char* cookie)
{
    for (const QByteArray& part : request.Headers.value("cookie").split(';')) {
        if (part.trimmed() == cookie)
            return true;
    }
    return false;
}

// What a browser sends and a plain HTTP client does not: the check lets only
// the browser through, as the real one does.
bool fromABrowser(const TestHttpServer::Request& request)
{
    if (request.Headers.contains("sec-ch-ua"))
        return true;
    // Any header name starting with "sec-fetch-" is enough, such as "sec-fetch-mode"; the
    // comparison is case-sensitive against the names as stored.
    for (auto it = request.Headers.begin(); it != request.Headers.end(); ++it) {
        if (it.key().startsWith("sec-fetch-"))
            return true;
    }
    return false;
}

} // namespace

// If a catalogue file is missing or unreadable, its map stays empty and every DOI then answers as
// unknown.
DemoSite::DemoSite(QString siteFolder)
    : m_folder(std::move(siteFolder))
{
    QFile catalogue(m_folder + u"/articles.tsv"_s);
    if (catalogue.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : catalogue.readAll().split('\n')) {
            const QList<QByteArray> fields = line.split('\t');
            // A line needs at least a DOI and a title separated by a tab, so blank lines and the
            // empty piece after the last newline are skipped, as are lines starting with '#'.
            if (fields.size() < 2 || line.startsWith('#'))
                continue;
            // A missing third column gives an empty flag, so neither Large nor BotCheck is set;
            // any flag other than exactly "large" or "botcheck" is ignored. A DOI listed twice
            // keeps its last line, because insert replaces the entry.
            const QByteArray flags = fields.value(2).trimmed();
            m_papers.insert(QString::fromUtf8(fields[0].trimmed()),
                            Paper{QString::fromUtf8(fields[1].trimmed()), flags == "large", flags == "botcheck"});
        }
    }
    QFile supporting(m_folder + u"/supporting.tsv"_s);
    if (supporting.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : supporting.readAll().split('\n')) {
            const QList<QByteArray> fields = line.split('\t');
            // Supporting lines need DOI, file name and kind; a line with fewer columns is dropped.
            if (fields.size() < 3 || line.startsWith('#'))
                continue;
            // Appends in file order, which is the order articlePage() lists the links. Repeated
            // lines give repeated entries.
            m_supporting[QString::fromUtf8(fields[0].trimmed())].append(
                {QString::fromUtf8(fields[1].trimmed()), QString::fromUtf8(fields[2].trimmed())});
        }
    }
    // The handler captures this, so the server must not call it after the DemoSite is gone; the
    // server is a member, so it is destroyed along with it.
    m_server.setHandler([this](const TestHttpServer::Request& request) { return answer(request); });
}

void DemoSite::setPace(int bytes, int milliseconds)
{
    m_paceBytes = bytes;
    m_paceMs = milliseconds;
}

Route DemoSite::file(const QString& relative, int status) const
{
    // Only files inside the site folder, whatever the address says.
    const QString root = QDir(m_folder).canonicalPath();
    // canonicalFilePath() resolves ".." and links and returns an empty string when the file does
    // not exist, so "../articles.tsv" or a missing page cannot pass the prefix check below.
    const QString path = QFileInfo(root + u'/' + relative).canonicalFilePath();
    QFile page(path);
    // Adding '/' to the root keeps a sibling folder such as "site2" from passing as being inside
    // "site". An empty root, for example when the folder is missing, also falls through to the
    // not-found reply.
    if (root.isEmpty() || !path.startsWith(root + u'/') || !page.open(QIODevice::ReadOnly)) {
        // The fallback is always 404, whatever status the caller asked for.
        QFile missing(root + u"/notfound.html"_s);
        missing.open(QIODevice::ReadOnly);
        return Route{.Status = 404, .Body = missing.readAll(), .ContentType = "text/html; charset=utf-8"};
    }
    // Only ".js" files are marked as scripts; every other served file, whatever its extension,
    // goes out as HTML.
    const bool script = path.endsWith(u".js"_s);
    return Route{.Status = status,
                 .Body = page.readAll(),
                 .ContentType = script ? "text/javascript" : "text/html; charset=utf-8"};
}

// The checks run in a fixed order: unknown DOI gives 404, then the bot check gives 403, then the
// sign-in page. A bot-checked paper therefore needs the clearance cookie, browser headers and
// membership (or open access) before any PDF is sent.
Route DemoSite::paper(const QString& doi, const TestHttpServer::Request& request)
{
    const auto found = m_papers.constFind(doi);
    if (found == m_papers.constEnd())
        return file(u"notfound.html"_s, 404);
    if (found->BotCheck && !(hasCookie(request, kDemoClearanceCookie) && fromABrowser(request)))
        return file(u"botcheck.html"_s, 403);
    // The sign-in page goes out with status 200, so a client sees success but gets HTML instead of
    // a PDF.
    if (!m_openAccess && !hasCookie(request, kMemberCookie))
        return file(u"signin-required.html"_s); // a page where the paper would be, as the site does
    // operator[] creates an empty entry on first use; the emptiness test then builds the PDF once
    // per DOI and reuses it, so repeated downloads get identical bytes.
    QByteArray& pdf = m_pdfs[doi];
    if (pdf.isEmpty())
        pdf = ArticlePdf(found->Title, found->Large ? kLargeSize : 0);
    // The current pace values are read on every request, so setPace() affects later downloads, not
    // ones already started.
    return Route{.Body = pdf, .ContentType = "application/pdf", .DripBytes = m_paceBytes, .DripMs = m_paceMs};
}

QByteArray DemoSite::supportingBody(const QString& doi, const SupportingFile& file) const
{
    // For a DOI missing from the catalogue, value() returns a default Paper, so the title is
    // empty.
    const QString title = m_papers.value(doi).Title;
    // The data block name is the file name up to its first dot, so "structure.v2.cif" gives
    // "data_structure".
    if (file.Kind == u"cif"_s) {
        // A crystal structure as text, with a line a web page also has.
        return "data_" + file.Name.section(u'.', 0, 0).toUtf8() + "\n_publ_section_title\n;\n" + title.toUtf8()
            + "\n;\n_cell_length_a 10.512\n_cell_length_b 7.204\n# <html> is no tag here\n";
    }
    if (file.Kind == u"zip"_s) {
        // An empty archive: its end record alone.
        return QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');
    }
    // Every other kind, including "pdf" and "large", becomes a PDF; only "large" passes
    // kLargeSize.
    return ArticlePdf(u"Supporting Information: "_s + title, file.Kind == u"large"_s ? kLargeSize : 0);
}

Route DemoSite::articlePage(const QString& doi) const
{
    // The page comes from file(), so a missing abstract.html yields the 404 page and the
    // placeholder replacements below then find nothing to change.
    Route page = file(u"abstract.html"_s);
    QByteArray links;
    for (const SupportingFile& si : m_supporting.value(doi)) {
        // The DOI is HTML-escaped and the file name percent-encoded, so "SI 1.pdf" links as
        // ".../suppl_file/SI%201.pdf", which supportingFile() decodes back.
        const QByteArray href = "/doi/suppl/" + doi.toHtmlEscaped().toUtf8() + "/suppl_file/"
            + QUrl::toPercentEncoding(si.Name);
        links += "<li><a href=\"" + href + "\">" + si.Name.toHtmlEscaped().toUtf8() + "</a></li>";
    }
    QByteArray section;
    // With no supporting files the section stays empty and the placeholder is simply removed;
    // otherwise the same list goes in twice, in the body and in the side panel.
    if (!links.isEmpty()) {
        section = "<h3>Supporting Information</h3><ul class=\"si-files\">" + links
            + "</ul><aside class=\"side-panel\"><h4>Supporting Info</h4><ul>" + links + "</ul></aside>";
    }
    page.Body.replace("{{title}}", m_papers.value(doi).Title.toHtmlEscaped().toUtf8());
    page.Body.replace("{{doi}}", doi.toHtmlEscaped().toUtf8());
    page.Body.replace("{{supporting}}", section);
    return page;
}

std::optional<Route> DemoSite::supportingFile(const QString& path) const
{
    // "/doi/suppl/<DOI>/suppl_file/<name>"
    const qsizetype cut = path.lastIndexOf(u"/suppl_file/"_s);
    if (cut < 0)
        return std::nullopt;
    // 11 is the length of "/doi/suppl/" and 12 that of "/suppl_file/". For
    // "/doi/suppl/10.1021/ab/suppl_file/si%201.pdf" the DOI is "10.1021/ab" and the name "si
    // 1.pdf". lastIndexOf() takes the final "/suppl_file/" in the path.
    const QString doi = path.sliced(11, cut - 11);
    const QString name = QUrl::fromPercentEncoding(path.sliced(cut + 12).toUtf8());
    for (const SupportingFile& si : m_supporting.value(doi)) {
        if (si.Name != name)
            continue;
        // Kinds "pdf", "large" and any unknown kind are all sent as PDF.
        const QByteArray type = si.Kind == u"cif"_s ? "chemical/x-cif"
            : si.Kind == u"zip"_s                   ? "application/zip"
                                                    : "application/pdf";
        return Route{.Body = supportingBody(doi, si), .ContentType = type};
    }
    return std::nullopt;
}

// Returns a Route for every path; no branch here yields nullopt. The order of the tests matters:
// PDF views and supporting files are matched before the broader "/doi/10." article rule.
std::optional<Route> DemoSite::answer(const TestHttpServer::Request& request)
{
    const QUrl target(QString::fromUtf8(request.Target));
    const QString path = target.path();
    const QUrlQuery query(target);

    for (const QString& view : {u"/doi/pdf/"_s, u"/doi/epdf/"_s}) {
        if (path.startsWith(view)) {
            QString doi = path.sliced(view.size());
            // Case-insensitive, so "/doi/pdf/10.1/x.PDF" and "/doi/pdf/10.1/x" reach the same
            // paper.
            if (doi.endsWith(u".pdf"_s, Qt::CaseInsensitive)) // download-style addresses of older pages
                doi.chop(4);
            return paper(doi, request);
        }
    }
    if (path.startsWith(u"/doi/suppl/"_s)) {
        if (std::optional<Route> si = supportingFile(path))
            return si;
        return file(u"notfound.html"_s, 404);
    }
    if (path.startsWith(u"/doi/abs/"_s) || (path.startsWith(u"/doi/10."_s))) {
        // 9 is the length of "/doi/abs/" and 5 that of "/doi/", so both "/doi/abs/10.1/x" and
        // "/doi/10.1/x" give "10.1/x".
        const QString doi = path.sliced(path.startsWith(u"/doi/abs/"_s) ? 9 : 5);
        if (!m_papers.contains(doi))
            return file(u"notfound.html"_s, 404);
        return articlePage(doi);
    }
    // A book's table of contents, by the book's DOI.
    if (path.startsWith(u"/doi/book/"_s))
        return file(u"book/"_s + path.section(u'/', -1) + u".html"_s);
    if (path == u"/action/doSearch"_s) {
        // A missing or non-numeric startPage reads as 0, and values are clamped to 0–2, so "7"
        // serves results-3.html and "-4" serves results-1.html.
        const int page = std::clamp(query.queryItemValue(u"startPage"_s).toInt(), 0, 2);
        return file(u"search/results-"_s + QString::number(page + 1) + u".html"_s);
    }
    if (path == u"/action/showLogin"_s)
        return file(u"login.html"_s);
    if (path == u"/action/doLogin"_s) {
        // The username is trimmed but the password must match exactly.
        const bool known = query.queryItemValue(u"username"_s).trimmed() == QLatin1StringView(kAccount)
            && query.queryItemValue(u"password"_s) == QLatin1StringView(kPassword);
        if (!known)
            return file(u"login-failed.html"_s);
        Route welcome = file(u"signed-in.html"_s);
        welcome.SetCookie = QByteArray(kMemberCookie) + "; Path=/; Max-Age=86400";
        return welcome;
    }
    // Signs in without any check, the same way a successful doLogin does.
    if (path == u"/action/ipLogin"_s) {
        Route welcome = file(u"signed-in.html"_s);
        welcome.SetCookie = QByteArray(kMemberCookie) + "; Path=/; Max-Age=86400";
        return welcome;
    }
    if (path == u"/action/doLogout"_s) {
        Route bye = file(u"signed-out.html"_s);
        // An empty value with Max-Age=0 tells the client to drop the member cookie.
        bye.SetCookie = "demo_member=; Path=/; Max-Age=0";
        return bye;
    }
    if (path == u"/"_s)
        return file(u"index.html"_s);
    // The pages and their scripts; the catalogue and anything else stay private.
    if (path.endsWith(u".html"_s) || path.endsWith(u".js"_s))
        return file(path.sliced(1));
    // Any other path, including the catalogues and extensionless paths, gets the not-found page.
    return file(u"notfound.html"_s, 404);
}

// paperpull-extract: reads saved result pages the way the search window reads
// the pages it shows, and prints one record per line.

#include "search/analysislist.h"
#include "search/extraction.h"
#include "search/htmlsnapshot.h"
#include "search/recordcitations.h"
#include "search/supportingfiles.h"

#include "core/bibtexformat.h"
#include "core/csljsonformat.h"
#include "core/doi.h"
#include "core/risformat.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace {

// Exit status: 0 when anything was printed, 1 when the pages gave nothing, and 2 for bad arguments
// or a file that cannot be read.
constexpr int kRanFine = 0;
constexpr int kNothingFound = 1;
constexpr int kBadInput = 2;

// Written to stdout for --help, and to stderr after every argument problem.
const QString kUsage = u"usage: paperpull-extract [--url ADDRESS] [--only-checked] [--format tsv|ris|bibtex|csl-json|json] FILE...\n"
                       "       paperpull-extract --supporting --url ADDRESS [--format tsv|json] FILE...\n"
                       "Prints Title, ArticleUrl, PageUrl, FileType and Source of every article on\n"
                       "the saved result pages, tab-separated, then \"next<TAB>address\" for a page\n"
                       "that links to a next page. ADDRESS is the page's address on the site (links\n"
                       "are resolved against it); without it, against the file itself, and articles\n"
                       "behind relative links are left out. Each --url holds for the files after it\n"
                       "(files before the first, for the first).\n"
                       "--format ris, bibtex or csl-json prints the articles' citations instead; json prints\n"
                       "{\"records\": [...], \"next\": [...]} with every field of each record.\n"
                       "--supporting reads saved article pages instead, ADDRESS being the article's\n"
                       "address (/doi/DOI), and prints the address of each supporting file the page\n"
                       "links, one a line; json prints {\"supporting\": [...]}.\n"_s;

enum class Format { Tsv, Ris, BibTex, CslJson, Json };

// Names must match exactly, lower case included; anything else is an unknown format.
std::optional<Format> formatNamed(const QString& name)
{
    if (name == u"tsv"_s)
        return Format::Tsv;
    if (name == u"ris"_s)
        return Format::Ris;
    if (name == u"bibtex"_s)
        return Format::BibTex;
    if (name == u"csl-json"_s)
        return Format::CslJson;
    if (name == u"json"_s)
        return Format::Json;
    return std::nullopt;
}

// One object per record with every citation field; authors become a JSON array, not one joined
// string.
QJsonObject recordJson(const AnalysisRecord& r)
{
    const Citation& c = r.Meta;
    return QJsonObject{
        {u"title"_s, r.Title}, {u"articleUrl"_s, r.ArticleUrl}, {u"pageUrl"_s, r.PageUrl},
        {u"fileType"_s, r.FileType}, {u"source"_s, r.Source}, {u"doi"_s, c.Doi},
        {u"authors"_s, QJsonArray::fromStringList(c.Authors)}, {u"journal"_s, c.Journal}, {u"year"_s, c.Year},
        {u"volume"_s, c.Volume}, {u"issue"_s, c.Issue}, {u"pages"_s, c.Pages},
        {u"publicationDate"_s, c.PublicationDate}, {u"articleType"_s, c.ArticleType},
        {u"openAccess"_s, c.OpenAccess}, {u"bookChapter"_s, c.BookChapter}, {u"bookTitle"_s, c.BookTitle},
        {u"series"_s, c.Series}, {u"publisher"_s, c.Publisher}, {u"titleMarkup"_s, c.TitleMarkup}};
}

// One record per line, whatever the title holds.
QString field(QString text)
{
    // Tabs, CRs and LFs become spaces, so a title cannot add a column or a line to the TSV. Only
    // the title is passed through this here.
    text.replace(u'\t', u' ').replace(u'\r', u' ').replace(u'\n', u' ');
    return text;
}

// Without --url a saved page's relative links resolve against the file itself
// and become file addresses, which no transfer can fetch, so the articles
// behind them are not taken. How many there are: the articles the page gives
// when read as if it came from a web address.
int articlesBehindRelativeLinks(const QByteArray& html, bool onlyChecked)
{
    // The placeholder https address turns relative links into web addresses, so the articles
    // behind them are counted. The null left-out pointer keeps hidden entries from being counted a
    // second time. The list is thrown away; only the count returned is used.
    AnalysisList probe;
    return ExtractPage(SnapshotFromHtml(html, u"https://paperpull.invalid/"_s), {onlyChecked, QString(), nullptr},
                       probe);
}

// A page to read and the address it was saved from ("" when not given).
struct PageFile {
    QString Path;
    QString Address;
};

std::optional<QByteArray> readPage(const QString& path, QTextStream& err)
{
    QFile file(path);
    // A directory or a missing path is refused. The message says "no such file" when nothing is
    // there, and gives the open error otherwise.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        err << u"paperpull-extract: cannot read "_s << path << u": "_s
            << (QFileInfo::exists(path) ? file.errorString() : u"no such file"_s) << Qt::endl;
        return std::nullopt;
    }
    return file.readAll();
}

QString pageUrlOf(const QString& path, const QString& address)
{
    return address.isEmpty() ? QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString() : address;
}

QJsonObject supportingJson(const SupportingFile& f, const QString& doi, const QString& pageUrl)
{
    return QJsonObject{{u"address"_s, f.Address}, {u"fileName"_s, f.FileName}, {u"type"_s, f.Type},
                       {u"doi"_s, doi}, {u"pageUrl"_s, pageUrl}};
}

// The article a page shows is known only by the address it was saved from:
// every page needs one that names a DOI, checked before any page is read.
int printSupportingFiles(const QList<PageFile>& files, Format format, bool onlyChecked, QTextStream& out,
                         QTextStream& err)
{
    // Supporting-file mode can print only tsv or json; any citation format is refused before
    // anything is read.
    if (format != Format::Tsv && format != Format::Json) {
        err << u"paperpull-extract: --supporting prints tsv or json\n"_s << kUsage;
        return kBadInput;
    }
    if (onlyChecked) {
        err << u"paperpull-extract: --only-checked reads result pages, not article pages\n"_s << kUsage;
        return kBadInput;
    }
    QStringList dois;
    for (const auto& [path, address] : files) {
        // Every DOI is taken from its address before any page is read, so one bad address stops
        // the run before anything is printed.
        const QString articleDoi = doi::OfAddress(address, doi::NormalizedSiteAddress(address));
        if (articleDoi.isEmpty()) {
            err << u"paperpull-extract: --supporting needs --url with the address of the article in "_s << path
                << u" (https://host/doi/DOI)"_s
                << (address.isEmpty() ? QString() : u", not "_s + address) << u"\n"_s << kUsage;
            return kBadInput;
        }
        dois.append(articleDoi);
    }
    QJsonArray found;
    int printed = 0;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const std::optional<QByteArray> html = readPage(files[i].Path, err);
        // An unreadable file stops the run with status 2, even after earlier pages have already
        // printed addresses.
        if (!html)
            return kBadInput;
        const DomSnapshot page = SnapshotFromHtml(*html, files[i].Address);
        for (const SupportingFile& f : FindSupportingFiles(page, dois[i])) {
            ++printed;
            if (format == Format::Json)
                found.append(supportingJson(f, dois[i], files[i].Address));
            else
                out << f.Address << u'\n';
        }
    }
    // The JSON is printed once, after every page; its pageUrl field is the address given with
    // --url.
    if (format == Format::Json)
        out << QString::fromUtf8(
            QJsonDocument(QJsonObject{{u"supporting"_s, found}}).toJson(QJsonDocument::Indented));
    out.flush();
    return printed > 0 ? kRanFine : kNothingFound;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    bool onlyChecked = false;
    bool supporting = false;
    Format format = Format::Tsv;
    QList<PageFile> files;
    // For example, "a.html --url X b.html --url Y c.html" gives a and b the address X, and c the
    // address Y.
    QString address; // the latest --url: it holds for the files after it
    bool addressGiven = false;
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        // --url or --format given last, with no value, falls through to the unknown-option branch
        // below.
        if (args[i] == u"--url"_s && i + 1 < args.size()) {
            // Files before the first --url take it, as when one address held for all.
            address = args[++i];
            if (!addressGiven) {
                for (PageFile& earlier : files)
                    earlier.Address = address;
            }
            addressGiven = true;
        } else if (args[i] == u"--supporting"_s) {
            supporting = true;
        } else if (args[i] == u"--format"_s && i + 1 < args.size()) {
            const std::optional<Format> named = formatNamed(args[++i]);
            if (!named) {
                // i has already moved past the option, so args[i] is the unknown name itself.
                err << u"paperpull-extract: unknown format "_s << args[i] << u"\n"_s << kUsage;
                return kBadInput;
            }
            format = *named;
        } else if (args[i] == u"--only-checked"_s) {
            onlyChecked = true;
        } else if (args[i] == u"--help"_s || args[i] == u"-h"_s) {
            out << kUsage;
            return kRanFine;
        } else if (args[i].startsWith(u"--"_s)) {
            err << u"paperpull-extract: unknown option "_s << args[i] << u"\n"_s << kUsage;
            return kBadInput;
        } else {
            files.append({args[i], address});
        }
    }
    if (files.isEmpty()) {
        err << kUsage;
        return kBadInput;
    }
    // Supporting mode returns here and never reads the pages as result pages.
    if (supporting)
        return printSupportingFiles(files, format, onlyChecked, out, err);

    AnalysisList list;
    QJsonArray nextLinks;
    int printed = 0;
    int leftOut = 0;
    for (const auto& [path, pageAddress] : files) {
        const std::optional<QByteArray> html = readPage(path, err);
        if (!html)
            return kBadInput;
        const DomSnapshot page = SnapshotFromHtml(*html, pageUrlOf(path, pageAddress));
        // before marks where this page's records start in the list shared by all pages; printed
        // adds only the records this page added.
        const int before = list.count();
        // leftOut adds up hidden entries across every page through the pointer; found is used only
        // for the relative-link check below.
        const int found = ExtractPage(page, {onlyChecked, QString(), &leftOut}, list);
        printed += list.count() - before;
        // The probe runs only when a page without --url gave nothing. The page is then read again
        // as if it came from a web address, to count what relative links hid.
        if (const int unresolved = found == 0 && pageAddress.isEmpty() ? articlesBehindRelativeLinks(*html, onlyChecked) : 0;
            unresolved > 0) {
            const QString whatWasLeftOut = unresolved == 1
                ? u"the article in %1 was left out: its link is relative, and only --url ADDRESS "
                  u"(where the page was saved from) can resolve it"_s.arg(path)
                : u"the %1 articles in %2 were left out: their links are relative, and only --url ADDRESS "
                  u"(where the page was saved from) can resolve them"_s.arg(QString::number(unresolved), path);
            err << u"paperpull-extract: "_s << whatWasLeftOut << Qt::endl;
        }
        // The other formats print once, after every page has been read; the next links gathered
        // here appear in the JSON output.
        if (format != Format::Tsv) {
            if (const int next = FindNextLink(page); next >= 0)
                nextLinks.append(page.element(next)->Href);
            continue;
        }
        // Only this page's rows are printed, so each page's next line follows its own records.
        for (int row = before; row < list.count(); ++row) {
            const AnalysisRecord& r = *list.at(row);
            out << field(r.Title) << u'\t' << r.ArticleUrl << u'\t' << r.PageUrl << u'\t' << r.FileType << u'\t'
                << r.Source << u'\n';
        }
        if (const int next = FindNextLink(page); next >= 0)
            out << u"next\t"_s << page.element(next)->Href << u'\n';
    }
    switch (format) {
    case Format::Tsv:
        break;
    case Format::Ris:
        // The citations come from the records of every page read.
        out << RisText(CitationsOf(list));
        break;
    case Format::BibTex:
        out << BibTexText(CitationsOf(list));
        break;
    case Format::CslJson:
        out << CslJsonText(CitationsOf(list));
        break;
    case Format::Json: {
        QJsonArray records;
        for (const AnalysisRecord& r : list.records())
            records.append(recordJson(r));
        out << QString::fromUtf8(QJsonDocument(QJsonObject{{u"records"_s, records}, {u"next"_s, nextLinks}})
                                     .toJson(QJsonDocument::Indented));
        break;
    }
    }
    out.flush();
    // Hidden entries are reported after the output and do not count toward the exit status.
    if (leftOut > 0)
        err << u"paperpull-extract: left out "_s << leftOut << u" hidden "_s << (leftOut == 1 ? u"entry"_s : u"entries"_s)
            << Qt::endl;
    return printed > 0 ? kRanFine : kNothingFound;
}

#include "supportingfiles.h"

#include "domsnapshot.h"
#include "htmlsnapshot.h"
#include "visibility.h"

#include "core/doi.h"
#include "core/textfunctions.h"
#include "downloads/list/supportingnaming.h"

#include <QSet>
#include <QUrl>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

struct SupplementPath {
    QString Doi;
    QString FileName;
};

// The DOI and file name of a /doi/suppl/<doi>/suppl_file/<name> path. Each
// segment is decoded on its own, so a DOI written with "%2F" for its slash
// reads the same as one with a plain slash, and a file name cannot reach into
// the DOI.
std::optional<SupplementPath> supplementPath(const QUrl& url)
{
    const QStringList segments = url.path(QUrl::FullyEncoded).split(u'/');
    // "", "doi", "suppl", the DOI's segments, "suppl_file", the name.
    if (segments.size() < 6 || !segments[0].isEmpty() || segments[1] != u"doi"_s || segments[2] != u"suppl"_s
        || segments[segments.size() - 2] != u"suppl_file"_s)
        return std::nullopt;
    QStringList doiParts;
    for (qsizetype i = 3; i < segments.size() - 2; ++i)
        doiParts.append(QUrl::fromPercentEncoding(segments[i].toUtf8()));
    const QString name = QUrl::fromPercentEncoding(segments.back().toUtf8());
    if (name.isEmpty())
        return std::nullopt;
    return SupplementPath{doiParts.join(u'/'), name};
}

bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return (scheme == u"http"_s || scheme == u"https"_s) && !url.host().isEmpty();
}

} // namespace

std::vector<SupportingFile> FindSupportingFiles(const DomSnapshot& page, const QString& articleDoi)
{
    const QString wanted = doi::Key(articleDoi.trimmed());
    if (wanted.isEmpty())
        return {};
    const QUrl pageUrl(page.url());
    std::vector<SupportingFile> files;
    QSet<QString> seen; // file names: the same file linked twice is one file
    for (const int a : page.getElementsByTagName(u"A"_s)) {
        const DomElement& link = *page.element(a);
        const QString href = textrules::trimSpaces(link.Href);
        if (href.isEmpty() || !SeenByReader(link))
            continue;
        const QUrl url = pageUrl.resolved(QUrl(href));
        if (!isWebAddress(url))
            continue;
        const std::optional<SupplementPath> path = supplementPath(url);
        if (!path || doi::Key(path->Doi) != wanted || seen.contains(path->FileName))
            continue;
        seen.insert(path->FileName);
        files.push_back({url.toString(QUrl::FullyEncoded), path->FileName, SupportingFileType(path->FileName)});
    }
    return files;
}

namespace {

// A password field a reader can see.
bool asksForPassword(const DomSnapshot& page)
{
    for (const int i : page.getElementsByTagName(u"INPUT"_s)) {
        const DomElement& input = *page.element(i);
        if (input.Type == u"password"_s && SeenByReader(input))
            return true;
    }
    return false;
}

// A link to the article itself (its PDF, its abstract, its full text): only
// the article's own page has one. A page with a sign-in box in its header is
// still the article's page.
bool linksTheArticle(const DomSnapshot& page, const QString& doiKey)
{
    for (const int a : page.getElementsByTagName(u"A"_s)) {
        const QString named = doi::OfAddress(page.element(a)->Href, page.url());
        if (!named.isEmpty() && doi::Key(named) == doiKey)
            return true;
    }
    return false;
}

} // namespace

ArticlePageReading ReadArticlePage(const QByteArray& html, const QString& pageUrl, const QString& articleDoi)
{
    const DomSnapshot page = SnapshotFromHtml(html, pageUrl);
    ArticlePageReading reading;
    reading.Files = FindSupportingFiles(page, articleDoi);
    reading.SignInPage = reading.Files.empty() && asksForPassword(page)
        && !linksTheArticle(page, doi::Key(articleDoi.trimmed()));
    return reading;
}

#include "risformat.h"

#include "personname.h"
#include "titlemarkup.h"

#include <QUrl>

using namespace Qt::Literals::StringLiterals;
using namespace citationtext;

namespace {

void tag(QString& out, const char* name, const QString& value)
{
    const QString line = oneLine(value);
    if (line.isEmpty())
        return;
    out += QLatin1StringView(name) + u"  - "_s + line + u"\r\n"_s;
}

// A local file as RIS links it: "file:///home/...", every byte that is no
// plain address character percent-encoded.
QString fileAddress(const QString& path)
{
    return QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded(QUrl::FullyEncoded));
}

void record(QString& out, const CitedArticle& article)
{
    const Citation& c = article.Meta;
    out += c.BookChapter ? u"TY  - CHAP\r\n"_s : u"TY  - JOUR\r\n"_s;
    tag(out, "TI", titlemarkup::tagsWithText(titleMarkupOf(article)));
    for (const QString& author : c.Authors)
        tag(out, "AU", FamilyFirstName(author));
    // A chapter's secondary title is its book, its tertiary one the series.
    if (c.BookChapter) {
        tag(out, "T2", c.BookTitle);
        tag(out, "T3", c.Series);
    } else {
        tag(out, "JO", c.Journal);
    }
    tag(out, "PY", c.Year);
    if (const QString date = isoLikeDate(c.PublicationDate); !date.isEmpty())
        tag(out, "DA", date + u'/');
    tag(out, "VL", c.Volume);
    tag(out, "IS", c.Issue);
    const auto [first, last] = pageRange(c.Pages);
    tag(out, "SP", first);
    tag(out, "EP", last);
    tag(out, "PB", c.Publisher);
    tag(out, "SN", c.Issn);
    tag(out, "M3", c.ArticleType);
    tag(out, "DO", c.Doi);
    // The article's page is its address; the file is a link: the local one
    // once it is downloaded, else where it is fetched from.
    const QString page = articlePage(c.Doi);
    tag(out, "UR", page.isEmpty() ? article.Url : page);
    if (!article.Files.isEmpty()) {
        for (const QString& file : article.Files)
            tag(out, "L1", fileAddress(file));
    } else if (!page.isEmpty() && article.Url != page) {
        tag(out, "L1", article.Url);
    }
    tag(out, "AB", c.Abstract);
    for (const QString& keyword : c.Keywords)
        tag(out, "KW", keyword);
    if (c.OpenAccess)
        tag(out, "KW", u"Open Access"_s);
    out += u"ER  - \r\n\r\n"_s;
}

} // namespace

QString RisText(const std::vector<CitedArticle>& articles)
{
    QString out;
    for (const CitedArticle& article : articles)
        record(out, article);
    return out;
}

/*
 * Helpers that turn a citation's shown text into the pieces output formats need: the first
 * author's surname, a first and last page, a date in year, month, day order, the DOI's article
 * page and the title's markup. Each first collapses runs of whitespace through oneLine.
 */
#include "citation.h"

#include "doi.h"
#include "titlemarkup.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace citationtext {

QString surname(const QString& author)
{
    const QString name = oneLine(author);
    // "Smith, John" gives "Smith" and "John Smith" gives "Smith"; a single word comes back whole.
    if (const qsizetype comma = name.indexOf(u','); comma >= 0)
        return name.first(comma).trimmed();
    const qsizetype space = name.lastIndexOf(u' ');
    return space < 0 ? name : name.sliced(space + 1);
}

std::pair<QString, QString> pageRange(const QString& pages)
{
    // A range needs exactly two parts after splitting on any run of dashes: "101–108" gives "101"
    // and "108", while "e12" or "1-2-3" comes back whole with an empty last page.
    static const QRegularExpression dash(u"\\s*[-\u2010\u2011\u2012\u2013\u2014\u2212]+\\s*"_s);
    const QString text = oneLine(pages);
    const QStringList parts = text.split(dash, Qt::SkipEmptyParts);
    if (parts.size() == 2)
        return {parts[0], parts[1]};
    return {text, QString()};
}

QString isoLikeDate(const QString& shownDate, QChar separator)
{
    const QString text = oneLine(shownDate);
    // The C locale reads English month names whatever the system locale is. The first format that
    // gives a valid date wins, and no match gives an empty string.
    const QLocale english = QLocale::c();
    const QString formats[] = {u"MMMM d, yyyy"_s, u"MMM d, yyyy"_s, u"d MMMM yyyy"_s, u"d MMM yyyy"_s,
                               u"yyyy-MM-dd"_s};
    for (const QString& format : formats) {
        const QDate date = english.toDate(text, format);
        if (date.isValid())
            return date.toString(u"yyyy"_s + separator + u"MM"_s + separator + u"dd"_s);
    }
    return {};
}

QString articlePage(const QString& doi)
{
    const QString trimmed = doi.trimmed();
    // The page is always built on the default site address, not on the one stored in the settings.
    return trimmed.isEmpty() ? QString() : doi::PageAddress(QString::fromUtf16(doi::kDefaultSiteAddress), trimmed);
}

QString titleMarkupOf(const CitedArticle& article)
{
    return article.Meta.TitleMarkup.isEmpty() ? titlemarkup::escaped(oneLine(article.Title))
                                              : article.Meta.TitleMarkup;
}

QString oneLine(const QString& text)
{
    return text.simplified();
}

} // namespace citationtext

/*
 * Field rules shared by the reference readers: the first DOI of a field, a four-digit year, a page
 * range from two pages, a web address test, and a title split into plain text and kept markup
 * through titlemarkup.
 */
#include "referenceentry.h"

#include "doi.h"
#include "titlemarkup.h"

#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace referencefields {

QString doiIn(const QString& field)
{
    const QStringList found = doi::FindAll(field);
    return found.isEmpty() ? QString() : found.first();
}

QString yearIn(const QString& text)
{
    qsizetype run = 0;
    // The loop runs one past the end so a digit run that ends the text is still checked;
    // "2024-01-03" reaches run 4 at the hyphen and returns "2024".
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i].isDigit() && text[i].unicode() < 128) {
            ++run;
            continue;
        }
        // Only a run of exactly four ASCII digits counts: "12345" is passed over, and non-ASCII
        // digits end a run.
        if (run == 4)
            return text.sliced(i - 4, 4);
        run = 0;
    }
    return {};
}

QString pagesOf(const QString& first, const QString& last)
{
    const QString from = first.trimmed();
    const QString to = last.trimmed();
    // ("123", "130") gives "123-130"; ("123-130", "140") keeps "123-130"; ("", "130") gives "130";
    // ("123", "") gives "123".
    if (to.isEmpty() || from.isEmpty() || from.contains(u'-'))
        return from.isEmpty() ? to : from;
    return from + u'-' + to;
}

bool isWebAddress(const QString& text)
{
    return text.startsWith(u"http://"_s, Qt::CaseInsensitive) || text.startsWith(u"https://"_s, Qt::CaseInsensitive);
}

void titleIn(const QString& field, QString& plain, QString& markup)
{
    // A title without one of the tags that mean something is taken as it
    // is: "a < b" and "x<y or y>z" are no markup.
    static const QRegularExpression tag(u"</?(?:i|b|em|strong|sub|sup|sc|span)(?:\\s[^>]*)?>"_s,
                                        QRegularExpression::CaseInsensitiveOption);
    if (!field.contains(tag)) {
        plain = field.simplified();
        markup.clear();
        return;
    }
    const QString kept = titlemarkup::clean(field);
    plain = titlemarkup::plain(kept);
    // Markup is kept only when tags remain after titlemarkup::clean; otherwise markup is emptied
    // and plain carries the title.
    markup = titlemarkup::hasTags(kept) ? kept : QString();
}

} // namespace referencefields

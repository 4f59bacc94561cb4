#include "httpdate.h"

#include <QRegularExpression>

#include <curl/curl.h>

using namespace Qt::Literals::StringLiterals;

std::optional<QDateTime> ParseHttpDate(const QString& text)
{
    // The HTTP layer's parser is lenient: it makes a date of a lone number or
    // of a time zone too. Every HTTP form names its month and its time of
    // day, so text without both is no date at all.
    static const QRegularExpression shape(
        u"\\b(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)\\b.*\\b\\d{1,2}:\\d{2}:\\d{2}\\b"_s,
        QRegularExpression::CaseInsensitiveOption);
    const QString simplified = text.simplified();
    if (!shape.match(simplified).hasMatch())
        return std::nullopt;
    const time_t seconds = curl_getdate(simplified.toLatin1().constData(), nullptr);
    if (seconds == -1)
        return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(seconds), Qt::UTC);
}

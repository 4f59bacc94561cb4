/*
 * Turns a Retry-After value into seconds to wait: a plain run of digits is a count of seconds,
 * anything else must be an HTTP date measured against nowUtc, and otherwise there is no value.
 */
#include "retryafter.h"

#include "transfers/httpdate.h"

#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

std::optional<double> RetryAfterSeconds(const QString& value, const QDateTime& nowUtc)
{
    const QString text = value.trimmed();
    static const QRegularExpression digits(u"^[0-9]+$"_s);
    if (digits.match(text).hasMatch()) {
        bool ok = false;
        const qlonglong seconds = text.toLongLong(&ok);
        return ok ? std::optional<double>(static_cast<double>(seconds)) : std::nullopt;
    }
    const std::optional<QDateTime> when = ParseHttpDate(text);
    if (!when)
        return std::nullopt;
    // The date is read to the end of its second, so a date equal to now still waits one second; a
    // past date gives 0.
    const QDateTime endOfSecond = when->addSecs(1);
    return std::max(0.0, static_cast<double>(nowUtc.msecsTo(endOfSecond)) / 1000.0);
}

#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// A date as HTTP writes it (in a "Retry-After", "Date" or "Expires" header):
// the fixed form, the older form with a two-digit year, or the C library's
// form; read by the HTTP layer's own parser. nullopt for anything that is
// no such date, numbers alone included.
std::optional<QDateTime> ParseHttpDate(const QString& text);

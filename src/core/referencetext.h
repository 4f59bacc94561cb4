#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

// The text of a file a reference manager wrote. A byte-order mark names the
// encoding (UTF-8, UTF-16 LE or BE); without one the bytes are UTF-8 when they
// are valid UTF-8, else GB18030 (what Chinese reference managers export),
// else Windows-1252 (an old export in a Western code page). Nothing for data
// that is no text at all: a PDF, an image, an archive.
std::optional<QString> ReferenceFileText(QByteArrayView bytes);

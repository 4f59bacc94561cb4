#include "referencetext.h"

#include "legacytext.h"

#include <QStringDecoder>

namespace {

std::optional<QString> strictly(QStringDecoder decoder, QByteArrayView bytes)
{
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QString> decoded(QByteArrayView bytes)
{
    if (const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(bytes)) {
        // The decoder takes the mark off.
        return strictly(QStringDecoder(*marked), bytes);
    }
    if (auto utf8 = strictly(QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless), bytes))
        return utf8;
    if (auto chinese = legacytext::decode(bytes))
        return chinese;
    QStringDecoder western("windows-1252", QStringConverter::Flag::Stateless);
    if (!western.isValid())
        return QString::fromLatin1(bytes.data(), bytes.size());
    return western.decode(bytes);
}

// Text files hold no control characters besides the blanks and line ends;
// binary data decodes to many of them whatever the encoding tried.
bool isText(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x20 || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v')
            continue;
        // An old DOS end-of-file mark.
        if (c == 0x1A && i == text.size() - 1)
            continue;
        return false;
    }
    return true;
}

} // namespace

std::optional<QString> ReferenceFileText(QByteArrayView bytes)
{
    // A PDF may keep its metadata, DOI included, as plain text among its streams.
    if (bytes.startsWith("%PDF-"))
        return std::nullopt;
    std::optional<QString> text = decoded(bytes);
    if (!text || !isText(*text))
        return std::nullopt;
    return text;
}

/*
 * Decides whether the type a file's content shows may replace the type its name claims, and treats
 * plain-text data types cautiously. Such a file is re-typed only when its body really opens as a
 * web page or holds a control byte no text has. StartsAsWebPage loops past a byte order mark,
 * blanks, XML declarations and comments before it tests the first tag. holdsNonTextByte scans
 * every byte of the head the caller passes.
 */
#include "textdatafiles.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

qsizetype skipBlanks(const QByteArray& text, qsizetype at)
{
    while (at < text.size() && isBlank(text[at]))
        ++at;
    return at;
}

// A control byte other than the blanks and line ends text uses (and the
// escape of coloured terminal logs): no text file holds one.
bool holdsNonTextByte(const QByteArray& head)
{
    for (const char c : head) {
        const auto b = static_cast<unsigned char>(c);
        // Blanks, vertical tab (0x0B) and escape (0x1B) pass. Every other byte below 0x20, NUL
        // included, counts as non-text, and so does DEL (0x7F).
        if ((b < 0x20 && !isBlank(c) && b != 0x0B && b != 0x1B) || b == 0x7F)
            return true;
    }
    return false;
}

} // namespace

bool IsTextDataType(const QString& type)
{
    static const QStringList types{u"cif"_s, u"csv"_s, u"txt"_s, u"xyz"_s, u"mol"_s, u"sdf"_s, u"json"_s};
    // Trimmed and lowered, so " CSV " matches.
    return types.contains(type.trimmed().toLower());
}

bool StartsAsWebPage(const QByteArray& head)
{
    // Lowered once so every prefix test below ignores case: "<!DOCTYPE HTML" matches.
    const QByteArray text = head.toLower();
    qsizetype at = text.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    for (;;) {
        at = skipBlanks(text, at);
        const QByteArrayView rest = QByteArrayView(text).sliced(at);
        if (rest.startsWith("<?xml") || rest.startsWith("<!--")) {
            const qsizetype end = text.indexOf(rest.startsWith("<?xml") ? "?>" : "-->", at);
            // An XML declaration or comment left unclosed within the head gives false.
            if (end < 0)
                return false;
            at = end + (rest.startsWith("<?xml") ? 2 : 3);
            continue;
        }
        if (rest.startsWith("<!doctype")) {
            const qsizetype name = skipBlanks(text, at + 9);
            // At least one blank must follow the nine letters of "<!doctype", so "<!doctypehtml"
            // gives false.
            return name > at + 9 && QByteArrayView(text).sliced(name).startsWith("html");
        }
        // "<html>" or "<html lang=...>", not "<htmlfoo>".
        if (!rest.startsWith("<html") || rest.size() < 6)
            return false;
        return rest[5] == '>' || isBlank(rest[5]) || rest[5] == '/';
    }
}

bool MayCorrectType(const QString& claimedType, const QString& detectedType, const QByteArray& head)
{
    // A claimed type that is not a text data type always takes the detected one.
    if (!IsTextDataType(claimedType))
        return true;
    if (detectedType.compare(u"htm"_s, Qt::CaseInsensitive) == 0)
        return StartsAsWebPage(head);
    // Any detected type other than htm is accepted only when the head holds a non-text byte.
    return holdsNonTextByte(head);
}

/*
 * Turns a BibTeX value into plain text with one left-to-right scanner, Plain, which copies
 * characters to its output and hands each backslash to command(). Accent commands combine the next
 * letter with a Unicode combining mark, and symbol commands become their character. Any other
 * command is dropped while its braced text stays. Math mode changes only how "_", "^" and "-" are
 * copied. The output is NFC-normalised and its blanks are collapsed.
 */
#include "latextext.h"

#include <QHash>

using namespace Qt::Literals::StringLiterals;

namespace {

// The combining mark each TeX accent puts over (or under) its letter.
char16_t accentMark(QStringView command)
{
    // The key is the command's name as parsed, so one-sign accents ("\"", "\'") and letter accents
    // ("\c", "\v") are looked up in the same way.
    static const QHash<QString, char16_t> marks{
        {u"\""_s, u'\u0308'}, {u"'"_s, u'\u0301'}, {u"`"_s, u'\u0300'}, {u"^"_s, u'\u0302'},
        {u"~"_s, u'\u0303'},  {u"="_s, u'\u0304'}, {u"."_s, u'\u0307'}, {u"u"_s, u'\u0306'},
        {u"v"_s, u'\u030C'},  {u"H"_s, u'\u030B'}, {u"c"_s, u'\u0327'}, {u"k"_s, u'\u0328'},
        {u"r"_s, u'\u030A'},  {u"d"_s, u'\u0323'}, {u"b"_s, u'\u0331'},
    };
    // A result of 0 means "no accent", which the caller's if reads as false.
    return marks.value(command.toString(), 0);
}

// Commands that stand for a character.
QString symbol(QStringView command, bool* known)
{
    static const QHash<QString, QString> symbols{
        {u"ss"_s, u"ß"_s}, {u"o"_s, u"ø"_s}, {u"O"_s, u"Ø"_s}, {u"ae"_s, u"æ"_s}, {u"AE"_s, u"Æ"_s},
        {u"oe"_s, u"œ"_s}, {u"OE"_s, u"Œ"_s}, {u"aa"_s, u"å"_s}, {u"AA"_s, u"Å"_s}, {u"l"_s, u"ł"_s},
        {u"L"_s, u"Ł"_s}, {u"i"_s, u"i"_s}, {u"j"_s, u"j"_s},
        {u"textendash"_s, u"–"_s}, {u"textemdash"_s, u"—"_s}, {u"textbackslash"_s, u"\\"_s},
        {u"textasciitilde"_s, u"~"_s}, {u"textbraceleft"_s, u"{"_s}, {u"textbraceright"_s, u"}"_s},
        {u"lbrace"_s, u"{"_s}, {u"rbrace"_s, u"}"_s}, {u"textasciicircum"_s, u"^"_s}, {u"textquoteright"_s, u"’"_s},
        {u"textquoteleft"_s, u"‘"_s}, {u"textregistered"_s, u"®"_s}, {u"texttrademark"_s, u"™"_s},
        {u"textdegree"_s, u"°"_s}, {u"textmu"_s, u"µ"_s}, {u"pm"_s, u"±"_s}, {u"times"_s, u"×"_s},
        {u"alpha"_s, u"α"_s}, {u"beta"_s, u"β"_s}, {u"gamma"_s, u"γ"_s}, {u"delta"_s, u"δ"_s},
        {u"epsilon"_s, u"ε"_s}, {u"varepsilon"_s, u"ε"_s}, {u"zeta"_s, u"ζ"_s}, {u"eta"_s, u"η"_s},
        {u"theta"_s, u"θ"_s}, {u"iota"_s, u"ι"_s}, {u"kappa"_s, u"κ"_s}, {u"lambda"_s, u"λ"_s},
        {u"mu"_s, u"μ"_s}, {u"nu"_s, u"ν"_s}, {u"xi"_s, u"ξ"_s}, {u"pi"_s, u"π"_s}, {u"rho"_s, u"ρ"_s},
        {u"sigma"_s, u"σ"_s}, {u"tau"_s, u"τ"_s}, {u"upsilon"_s, u"υ"_s}, {u"phi"_s, u"φ"_s},
        {u"varphi"_s, u"φ"_s}, {u"chi"_s, u"χ"_s}, {u"psi"_s, u"ψ"_s}, {u"omega"_s, u"ω"_s},
        {u"Gamma"_s, u"Γ"_s}, {u"Delta"_s, u"Δ"_s}, {u"Theta"_s, u"Θ"_s}, {u"Lambda"_s, u"Λ"_s},
        {u"Xi"_s, u"Ξ"_s}, {u"Pi"_s, u"Π"_s}, {u"Sigma"_s, u"Σ"_s}, {u"Upsilon"_s, u"Υ"_s},
        {u"Phi"_s, u"Φ"_s}, {u"Psi"_s, u"Ψ"_s}, {u"Omega"_s, u"Ω"_s},
    };
    const auto found = symbols.constFind(command.toString());
    *known = found != symbols.cend();
    return *known ? *found : QString();
}

class Plain {
public:
    explicit Plain(QStringView text) : m_text(text) {}

    QString read()
    {
        while (m_at < m_text.size())
            step();
        // NFC merges a letter with its mark where Unicode has a precomposed form, e.g. "u" plus
        // U+0308 becomes "ü"; simplified() then trims and collapses the spaces that "~", "\," and
        // line breaks leave.
        return m_out.normalized(QString::NormalizationForm_C).simplified();
    }

private:
    QChar peek(qsizetype ahead = 0) const
    {
        // Past the end it returns a null QChar, which matches none of the tested signs, so callers
        // may look ahead without checking bounds.
        return m_at + ahead < m_text.size() ? m_text[m_at + ahead] : QChar();
    }

    void step()
    {
        const QChar c = m_text[m_at];
        switch (c.unicode()) {
        case u'\\': command(); return;
        // Braces only group: they are dropped, and their contents are read on as ordinary text.
        case u'{': case u'}': ++m_at; return;
        // Each "$" toggles math mode and is itself dropped.
        case u'$': m_math = !m_math; ++m_at; return;
        // "~" is TeX's tie; it becomes a plain space.
        case u'~': m_out += u' '; ++m_at; return;
        case u'_': case u'^':
            // Sub- and superscripts of math ("H$_2$O") read as plain text.
            if (!m_math)
                m_out += c;
            ++m_at;
            return;
        case u'-':
            // Outside math, "--" gives an en dash and "---" an em dash; inside math a "-" is
            // copied as typed.
            if (!m_math && peek(1) == u'-') {
                const bool em = peek(2) == u'-';
                m_out += em ? u'—' : u'–';
                m_at += em ? 3 : 2;
                return;
            }
            break;
        default: break;
        }
        m_out += c;
        ++m_at;
    }

    // After "\": a control word ("\ss", "\emph") or one sign ("\&", "\'").
    void command()
    {
        ++m_at;
        if (m_at >= m_text.size())
            return;
        QStringView name;
        const qsizetype start = m_at;
        // Only ASCII letters form a control word; any other character after the backslash is taken
        // as a one-sign command.
        if (m_text[m_at].isLetter() && m_text[m_at].unicode() < 128) {
            while (m_at < m_text.size() && m_text[m_at].isLetter() && m_text[m_at].unicode() < 128)
                ++m_at;
            name = m_text.sliced(start, m_at - start);
            // TeX swallows the blanks after a control word.
            while (peek().isSpace())
                ++m_at;
        } else {
            name = m_text.sliced(start, 1);
            ++m_at;
        }
        if (const char16_t mark = accentMark(name)) {
            accented(mark);
            return;
        }
        bool known = false;
        const QString character = symbol(name, &known);
        if (known) {
            m_out += character;
            // "\textbackslash{}": the empty group only ends the word.
            if (peek() == u'{' && peek(1) == u'}')
                m_at += 2;
            return;
        }
        if (name.size() == 1 && !name[0].isLetter()) {
            // "\\" breaks a line, "\-" marks a hyphenation point, "\," and
            // "\ " are spaces; "\&", "\%", "\{" and the like are the sign.
            if (name == u"\\" || name == u"," || name == u" " || name == u";")
                m_out += u' ';
            else if (name != u"-" && name != u"/")
                m_out += name;
        }
        // Any other command only styles what follows: its group reads as text.
    }

    // The letter after an accent: "{u}", "u", "{\i}", "\i".
    void accented(char16_t mark)
    {
        QString letter;
        // A braced argument is read up to the first "}" by a nested Plain, so "{\i}" gives "i";
        // without a closing brace the rest of the text is taken.
        if (peek() == u'{') {
            const qsizetype close = m_text.indexOf(u'}', m_at);
            const qsizetype end = close < 0 ? m_text.size() : close;
            letter = Plain(m_text.sliced(m_at + 1, end - m_at - 1)).read();
            m_at = close < 0 ? end : end + 1;
        } else if (peek() == u'\\') {
            // A command argument such as "\i" is read with its letters only, and a nested Plain
            // turns it into its character.
            const qsizetype start = m_at;
            ++m_at;
            while (peek().isLetter())
                ++m_at;
            letter = Plain(m_text.sliced(start, m_at - start)).read();
        } else if (m_at < m_text.size()) {
            letter = m_text[m_at];
            ++m_at;
        }
        // With nothing after the accent (end of text, or "{}"), no mark is added.
        if (letter.isEmpty())
            return;
        // The mark goes right after the first character, so "\"{ab}" gives a with a diaeresis,
        // then b.
        m_out += letter.front();
        m_out += QChar(mark);
        m_out += QStringView(letter).sliced(1);
    }

    // A view only: the text passed in must outlive this Plain, which PlainFromLatex uses within
    // one call.
    QStringView m_text;
    qsizetype m_at = 0;
    // Whether the scanner is inside $...$; it changes only how "_", "^" and "-" are copied.
    bool m_math = false;
    QString m_out;
};

} // namespace

QString PlainFromLatex(QStringView text)
{
    return Plain(text).read();
}

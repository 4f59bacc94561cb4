/*
 * Turns an HTML fragment into a title's kept markup and reads that markup back. parse walks the
 * text once, keeping a stack of open elements and a count of open script, style and template
 * elements whose content is dropped. Each element maps through keptName to a kept tag or to
 * nothing, and only the outermost of a given kept tag reaches the Builder, which merges text runs,
 * collapses blanks and drops empty pairs. joined then writes the tokens out, with text escaped for
 * clean and unescaped for tagsWithText. Every public reader (hasTags, plain, tagsWithText, tokens)
 * runs its markup through the same parse, so stored markup and fresh page HTML go through the same
 * rules.
 */
#include "titlemarkup.h"

#include <QHash>

using namespace Qt::Literals::StringLiterals;

namespace titlemarkup {

namespace {

using Kind = Token::Kind;

// Reads the name between "&" and ";": "#65" and "#x41" both give "A". A number of 0, past
// U+10FFFF, in the surrogate range, or one that does not parse sets known to false, as does a name
// missing from the table. Names are matched with their case, so "Delta" and "delta" differ.
QString entity(QStringView name, bool* known)
{
    static const QHash<QString, QString> named{
        {u"amp"_s, u"&"_s},     {u"lt"_s, u"<"_s},       {u"gt"_s, u">"_s},      {u"quot"_s, u"\""_s},
        {u"apos"_s, u"'"_s},    {u"nbsp"_s, u" "_s},     {u"ndash"_s, u"–"_s},   {u"mdash"_s, u"—"_s},
        {u"minus"_s, u"−"_s},   {u"plusmn"_s, u"±"_s},   {u"times"_s, u"×"_s},   {u"deg"_s, u"°"_s},
        {u"micro"_s, u"µ"_s},   {u"middot"_s, u"·"_s},   {u"rarr"_s, u"→"_s},    {u"harr"_s, u"↔"_s},
        {u"prime"_s, u"′"_s},   {u"Prime"_s, u"″"_s},    {u"lsquo"_s, u"‘"_s},   {u"rsquo"_s, u"’"_s},
        {u"ldquo"_s, u"“"_s},   {u"rdquo"_s, u"”"_s},    {u"thinsp"_s, u" "_s},  {u"alpha"_s, u"α"_s},
        {u"beta"_s, u"β"_s},    {u"gamma"_s, u"γ"_s},    {u"delta"_s, u"δ"_s},   {u"epsilon"_s, u"ε"_s},
        {u"eta"_s, u"η"_s},     {u"theta"_s, u"θ"_s},    {u"kappa"_s, u"κ"_s},   {u"lambda"_s, u"λ"_s},
        {u"mu"_s, u"μ"_s},      {u"nu"_s, u"ν"_s},       {u"pi"_s, u"π"_s},      {u"rho"_s, u"ρ"_s},
        {u"sigma"_s, u"σ"_s},   {u"tau"_s, u"τ"_s},      {u"phi"_s, u"φ"_s},     {u"chi"_s, u"χ"_s},
        {u"psi"_s, u"ψ"_s},     {u"omega"_s, u"ω"_s},    {u"Delta"_s, u"Δ"_s},   {u"Omega"_s, u"Ω"_s},
        {u"Sigma"_s, u"Σ"_s},   {u"Pi"_s, u"Π"_s},       {u"Phi"_s, u"Φ"_s},     {u"Gamma"_s, u"Γ"_s},
    };
    *known = true;
    if (name.startsWith(u'#')) {
        bool ok = false;
        // name.size() > 1 guards name[1]; "#" or "#x" alone leaves an empty number, which toUInt
        // rejects.
        const uint code = name.size() > 1 && (name[1] == u'x' || name[1] == u'X') ? name.sliced(2).toUInt(&ok, 16)
                                                                                  : name.sliced(1).toUInt(&ok, 10);
        if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
            const char32_t c = code;
            return QString::fromUcs4(&c, 1);
        }
        *known = false;
        return {};
    }
    const auto found = named.constFind(name.toString());
    *known = found != named.cend();
    return *known ? *found : QString();
}

// "&amp;" and its kin read; what is no known entity stays as written.
QString decoded(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            const qsizetype semicolon = text.indexOf(u';', i + 1);
            // A name of 1 to 11 characters: "&amp;" has its ";" four past the "&". "&;", an "&"
            // with no ";" later in the text, and a ";" more than twelve places on all leave the
            // "&" as written.
            if (semicolon > i + 1 && semicolon - i <= 12) {
                bool known = false;
                const QString character = entity(text.sliced(i + 1, semicolon - i - 1), &known);
                if (known) {
                    out += character;
                    i = semicolon;
                    continue;
                }
            }
        }
        // The "&" of an unread entity is copied here and the scan goes on from the next character,
        // so "&foo;" stays whole.
        out += text[i];
    }
    return out;
}

// Finds name as a whole attribute in the text after a tag's name. All of it is lower-cased, so
// name must be given in lower case and the value comes back lower case. An occurrence not at the
// start or after a blank ("data-class"), or not followed by "=", is passed over and the search
// goes on; "" when none is found.
QString attribute(QStringView attributes, QStringView name)
{
    // Enough for class and style: name="value", name='value' or name=value.
    const QString lower = attributes.toString().toLower();
    qsizetype at = 0;
    while ((at = lower.indexOf(name, at)) >= 0) {
        const bool startsWord = at == 0 || lower[at - 1].isSpace();
        qsizetype i = at + name.size();
        while (i < lower.size() && lower[i].isSpace())
            ++i;
        if (!startsWord || i >= lower.size() || lower[i] != u'=') {
            at += name.size();
            continue;
        }
        ++i;
        while (i < lower.size() && lower[i].isSpace())
            ++i;
        if (i < lower.size() && (lower[i] == u'"' || lower[i] == u'\'')) {
            const qsizetype close = lower.indexOf(lower[i], i + 1);
            // An unclosed quote runs to the end of the attributes.
            return lower.sliced(i + 1, (close < 0 ? lower.size() : close) - i - 1);
        }
        qsizetype end = i;
        while (end < lower.size() && !lower[end].isSpace())
            ++end;
        return lower.sliced(i, end - i);
    }
    return {};
}

// The kept tag an element of the page stands for; "" for one that is only its text.
QString keptName(const QString& tag, QStringView attributes)
{
    // "<em>" and "<var>" give "i" and "<strong>" gives "b". A class or style is only tested for
    // tags not named above; "<span class=\"SmallCaps\">" gives "sc" because attribute lower-cases.
    if (tag == u"i"_s || tag == u"em"_s || tag == u"var"_s)
        return u"i"_s;
    if (tag == u"b"_s || tag == u"strong"_s)
        return u"b"_s;
    if (tag == u"sub"_s || tag == u"sup"_s || tag == u"sc"_s)
        return tag;
    const QString cls = attribute(attributes, u"class");
    const QString style = attribute(attributes, u"style");
    if (cls.contains(u"smallcaps"_s) || cls.contains(u"small-caps"_s) || cls.contains(u"small_caps"_s)
        || style.contains(u"small-caps"_s))
        return u"sc"_s;
    return {};
}

// Elements that never take a closing tag: parse does not push them, so a stray "</br>" closes
// nothing and is passed over.
bool isVoid(const QString& tag)
{
    return tag == u"br"_s || tag == u"img"_s || tag == u"wbr"_s || tag == u"hr"_s || tag == u"input"_s;
}

// The text of these, however deeply nested, is never kept; parse counts them in dropping.
bool dropsContent(const QString& tag)
{
    return tag == u"script"_s || tag == u"style"_s || tag == u"template"_s;
}

struct Open {
    QString Tag;  // as the page wrote it, lower case
    QString Kept; // "" when it is only its text
};

// Builds the balanced token list: a text run is appended to the last run
// when no tag stands between them.
class Builder {
public:
    void text(const QString& text)
    {
        // An empty run is not pushed, so it cannot stand between an Open and its Close and keep
        // close from seeing the empty pair.
        if (text.isEmpty())
            return;
        if (!m_out.empty() && m_out.back().Type == Kind::Text)
            m_out.back().Value += text;
        else
            m_out.push_back({Kind::Text, text});
    }
    void open(const QString& name) { m_out.push_back({Kind::Open, name}); }
    // "<i></i>" emits nothing: the Open just pushed is taken back. Only an immediate Open counts;
    // "<i> </i>" still reaches take as a pair around a blank.
    void close(const QString& name)
    {
        // A tag that holds nothing is left out.
        if (!m_out.empty() && m_out.back().Type == Kind::Open && m_out.back().Value == name) {
            m_out.pop_back();
            return;
        }
        m_out.push_back({Kind::Close, name});
    }

    // Moves the tokens out of m_out, so it is called once, at the end of parse.
    std::vector<Token> take()
    {
        // Blanks: one space where a run of them stood, wherever the tags
        // are, none at the ends.
        std::vector<Token> out;
        // Starting as if a blank came before drops leading blanks. lastWasSpace is carried across
        // tags, so "a <i> b</i>" gives "a ", Open i, "b": one space, on the side of the first
        // blank.
        bool lastWasSpace = true; // nothing before the first word
        for (Token& t : m_out) {
            if (t.Type != Kind::Text) {
                out.push_back(std::move(t));
                continue;
            }
            QString run;
            for (const QChar c : std::as_const(t.Value)) {
                const bool space = c.isSpace();
                if (space && lastWasSpace)
                    continue;
                run += space ? QChar(u' ') : c;
                lastWasSpace = space;
            }
            if (!run.isEmpty())
                out.push_back({Kind::Text, run});
        }
        // The last text token is the only one whose trailing blank ends the title. After the
        // collapse a run of blanks is one space, so chopping one is enough; the token is erased
        // when that space was all it held (std::next(t).base() is the forward iterator to *t).
        for (auto t = out.rbegin(); t != out.rend(); ++t) {
            if (t->Type != Kind::Text)
                continue;
            if (t->Value.endsWith(u' '))
                t->Value.chop(1);
            if (t->Value.isEmpty())
                out.erase(std::next(t).base());
            break;
        }
        // A tag closed without text after blanks alone is gone now: drop pairs
        // that hold nothing, from the inside out.
        std::vector<Token> tidy;
        // A stack pass: "<i><b> </b></i>" with its blank gone is Open i, Open b, Close b, Close i.
        // The b pair goes first, then the i pair finds its Open on top and goes too.
        for (Token& t : out) {
            if (t.Type == Kind::Close && !tidy.empty() && tidy.back().Type == Kind::Open
                && tidy.back().Value == t.Value) {
                tidy.pop_back();
                continue;
            }
            tidy.push_back(std::move(t));
        }
        return tidy;
    }

private:
    std::vector<Token> m_out;
};

std::vector<Token> parse(QStringView html)
{
    Builder out;
    std::vector<Open> open;
    int dropping = 0; // inside a script or style
    // Whether an element further out has the same kept tag. The stack below an element does not
    // change while it is open, so its opening and its closing get the same answer and the emitted
    // tags stay balanced.
    auto keptAbove = [&](qsizetype index) {
        for (qsizetype i = index - 1; i >= 0; --i)
            if (open[static_cast<size_t>(i)].Kept == open[static_cast<size_t>(index)].Kept)
                return true;
        return false;
    };
    qsizetype i = 0;
    while (i < html.size()) {
        const qsizetype lt = html.indexOf(u'<', i);
        const qsizetype textEnd = lt < 0 ? html.size() : lt;
        // Text inside script, style or template is skipped, but tags there are still parsed.
        if (textEnd > i && dropping == 0)
            out.text(decoded(html.sliced(i, textEnd - i)));
        if (lt < 0)
            break;
        i = lt;
        // An unclosed comment hides the rest of the fragment.
        if (html.sliced(i).startsWith(u"<!--")) {
            const qsizetype end = html.indexOf(u"-->", i + 4);
            i = end < 0 ? html.size() : end + 3;
            continue;
        }
        const bool closing = i + 1 < html.size() && html[i + 1] == u'/';
        const qsizetype nameStart = i + (closing ? 2 : 1);
        // "a < b" or "</ 3": a "<" that does not start a tag name is text, escaped again by joined
        // for clean.
        if (nameStart >= html.size() || !html[nameStart].isLetter()) {
            if (dropping == 0)
                out.text(u"<"_s);
            ++i;
            continue;
        }
        qsizetype nameEnd = nameStart;
        while (nameEnd < html.size() && (html[nameEnd].isLetterOrNumber() || html[nameEnd] == u'-'))
            ++nameEnd;
        // The tag ends at the first ">" outside quotes.
        qsizetype end = nameEnd;
        QChar quote;
        // A ">" inside a quoted attribute value ("title=\"a>b\"") does not end the tag; a tag
        // without its ">" runs to the end of the fragment.
        while (end < html.size() && !(html[end] == u'>' && quote.isNull())) {
            if (html[end] == u'"' || html[end] == u'\'')
                quote = quote.isNull() ? html[end] : (quote == html[end] ? QChar() : quote);
            ++end;
        }
        const QString tag = html.sliced(nameStart, nameEnd - nameStart).toString().toLower();
        const QStringView attributes = html.sliced(nameEnd, end - nameEnd);
        i = end < html.size() ? end + 1 : end;
        const bool selfClosing = attributes.endsWith(u'/');
        if (!closing) {
            if (isVoid(tag) || selfClosing) {
                // "<br>" stands for a blank between words; take merges it with any blanks around.
                if (tag == u"br"_s && dropping == 0)
                    out.text(u" "_s);
                continue;
            }
            open.push_back({tag, keptName(tag, attributes)});
            if (dropsContent(tag))
                ++dropping;
            // A tag inside the same kept tag ("<i>a <em>b</em></i>") adds nothing.
            else if (!open.back().Kept.isEmpty() && !keptAbove(static_cast<qsizetype>(open.size()) - 1))
                out.open(open.back().Kept);
            continue;
        }
        // A closing tag ends the innermost element of its name and every one
        // left open inside it; one that closes nothing open is passed over.
        qsizetype match = static_cast<qsizetype>(open.size()) - 1;
        while (match >= 0 && open[static_cast<size_t>(match)].Tag != tag)
            --match;
        if (match < 0)
            continue;
        while (static_cast<qsizetype>(open.size()) > match) {
            const qsizetype last = static_cast<qsizetype>(open.size()) - 1;
            if (dropsContent(open.back().Tag))
                --dropping;
            else if (!open.back().Kept.isEmpty() && !keptAbove(last))
                out.close(open.back().Kept);
            open.pop_back();
        }
    }
    // Elements still open at the end are closed innermost first, so the tokens are balanced even
    // for truncated HTML.
    while (!open.empty()) {
        if (!open.back().Kept.isEmpty() && !keptAbove(static_cast<qsizetype>(open.size()) - 1))
            out.close(open.back().Kept);
        open.pop_back();
    }
    return out.take();
}

QString joined(const std::vector<Token>& tokens, bool escapeText)
{
    QString out;
    for (const Token& t : tokens) {
        switch (t.Type) {
        case Kind::Text: out += escapeText ? escaped(t.Value) : t.Value; break;
        case Kind::Open: out += u'<' + t.Value + u'>'; break;
        case Kind::Close: out += u"</"_s + t.Value + u'>'; break;
        }
    }
    return out;
}

} // namespace

QString clean(QStringView html)
{
    return joined(parse(html), true);
}

// Parses the markup rather than looking for "<", so an escaped "&lt;i&gt;" in the text counts as
// no tag.
bool hasTags(QStringView markup)
{
    const std::vector<Token> all = tokens(markup);
    return std::any_of(all.begin(), all.end(), [](const Token& t) { return t.Type != Kind::Text; });
}

// Quotes are not escaped; only the three characters that parse would read as markup.
QString escaped(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&': out += u"&amp;"_s; break;
        case u'<': out += u"&lt;"_s; break;
        case u'>': out += u"&gt;"_s; break;
        default: out += c; break;
        }
    }
    return out;
}

// Text tokens already have their entities read by parse: "a &lt; b" gives "a < b".
QString plain(QStringView markup)
{
    QString out;
    for (const Token& t : tokens(markup)) {
        if (t.Type == Kind::Text)
            out += t.Value;
    }
    return out;
}

QString tagsWithText(QStringView markup)
{
    return joined(tokens(markup), false);
}

// The markup is read as HTML by parse, so any tag outside the five kept ones is reduced to its
// text here too.
std::vector<Token> tokens(QStringView markup)
{
    return parse(markup);
}

} // namespace titlemarkup

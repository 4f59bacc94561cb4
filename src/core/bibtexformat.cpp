#include "bibtexformat.h"

#include "personname.h"
#include "titlemarkup.h"

#include <QHash>

using namespace Qt::Literals::StringLiterals;
using namespace citationtext;

namespace {

QString asciiLetters(const QString& text)
{
    // Decomposed, "Müller" is "Mu" + diaeresis + "ller": the marks go, the
    // letters stay.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString out;
    for (const QChar c : decomposed) {
        if (c.unicode() < 128 && c.isLetterOrNumber())
            out += c.toLower();
    }
    return out;
}

QString letterSuffix(int n)
{
    QString out;
    do {
        out.prepend(QChar(u'a' + n % 26));
        n = n / 26 - 1;
    } while (n >= 0);
    return out;
}

void field(QString& out, const char* name, const QString& value)
{
    const QString line = oneLine(value);
    if (line.isEmpty())
        return;
    out += u"  "_s + QLatin1StringView(name) + u" = {"_s + BibTexEscape(line) + u"},\n"_s;
}

// Addresses and DOIs are read verbatim by the styles that print them, where
// "\_" would stay a backslash: only what would unbalance the braces changes.
void verbatimField(QString& out, const char* name, const QString& value)
{
    QString line = oneLine(value);
    if (line.isEmpty())
        return;
    line.replace(u'\\', u"%5C"_s).replace(u'{', u"%7B"_s).replace(u'}', u"%7D"_s);
    out += u"  "_s + QLatin1StringView(name) + u" = {"_s + line + u"},\n"_s;
}

void rawField(QString& out, const char* name, const QString& value)
{
    if (!value.isEmpty())
        out += u"  "_s + QLatin1StringView(name) + u" = {"_s + value + u"},\n"_s;
}

QString escapeTex(const QString& text, bool bracesPair);

bool bracesBalance(const QString& text)
{
    int depth = 0;
    for (const QChar c : text) {
        depth += c == u'{' ? 1 : c == u'}' ? -1 : 0;
        if (depth < 0)
            return false;
    }
    return depth == 0;
}

// The files as reference managers list them: ":path:PDF" each, ";" between,
// with the ":", ";" and "\\" of a path escaped by a backslash. A path whose
// braces do not pair would end the field early, and is left out.
QString fileField(const QStringList& files)
{
    QStringList entries;
    for (const QString& path : files) {
        if (path.isEmpty() || !bracesBalance(path))
            continue;
        QString escapedPath;
        for (const QChar c : path) {
            if (c == u':' || c == u';' || c == u'\\')
                escapedPath += u'\\';
            escapedPath += c;
        }
        const QString suffix = path.section(u'.', -1).toLower();
        entries.append(u":"_s + escapedPath + (suffix == u"pdf"_s ? u":PDF"_s : u":"_s));
    }
    return entries.join(u';');
}

// Inside math: what a sub- or superscript holds. Spaces mean nothing there;
// the signs that only text knows have math's own commands.
QString mathEscape(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\u2212': case u'\u2013': case u'\u2012': case u'\u2010': case u'\u2011': out += u'-'; break;
        case u'\\': out += u"\\backslash{}"_s; break;
        case u'~': out += u"\\sim{}"_s; break;
        case u'{': out += u"\\lbrace{}"_s; break;
        case u'}': out += u"\\rbrace{}"_s; break;
        case u'^': out += u"\\hat{}"_s; break;
        default: out += BibTexEscape(QString(c)); break;
        }
    }
    return out;
}

bool needsProtection(const QString& word)
{
    bool letter = false;
    bool digit = false;
    for (const QChar c : word) {
        // "(DFT)" is protected for its capitals, "{Braces}" not for its brace.
        if (letter && c.isUpper())
            return true;
        letter = letter || c.isLetter();
        digit = digit || c.isDigit();
    }
    return letter && digit;
}

// A title written word by word: a word is what lies between blanks, across
// tags. Each piece of TeX is noted with the nesting depth it starts at.
class TitleWriter {
public:
    QString write(const QString& markup)
    {
        m_bracesPair = bracesBalance(titlemarkup::plain(markup));
        for (const titlemarkup::Token& t : titlemarkup::tokens(markup)) {
            switch (t.Type) {
            case titlemarkup::Token::Kind::Open: open(t.Value); break;
            case titlemarkup::Token::Kind::Close: close(); break;
            case titlemarkup::Token::Kind::Text: text(t.Value); break;
            }
        }
        endWord();
        return m_out;
    }

private:
    struct Piece {
        QString Tex;
        bool Text = false; // text outside math, a part of the word that braces can hold
        int Depth = 0;     // the nesting before the piece
    };

    void open(const QString& name)
    {
        QString tex;
        if (name == u"sub"_s || name == u"sup"_s) {
            // Math begins at the outermost script; the next script right after
            // one stays in the same math ("$_{4}^{2-}$").
            if (m_math == 0) {
                if (!m_word.empty() && m_word.back().Tex == u"$"_s && m_word.back().Depth == m_depth + 1)
                    m_word.pop_back();
                else
                    tex = u"$"_s;
            }
            tex += name == u"sub"_s ? u"_{"_s : u"^{"_s;
            ++m_math;
        } else if (name == u"i"_s) {
            tex = u"\\textit{"_s;
        } else if (name == u"b"_s) {
            tex = u"\\textbf{"_s;
        } else {
            tex = u"\\textsc{"_s;
        }
        m_stack.push_back(name);
        m_word.push_back({tex, false, m_depth});
        ++m_depth;
    }

    void close()
    {
        const QString name = m_stack.back();
        m_stack.pop_back();
        --m_depth;
        QString tex = u"}"_s;
        if (name == u"sub"_s || name == u"sup"_s) {
            --m_math;
            if (m_math == 0) {
                m_word.push_back({tex, false, m_depth + 1});
                m_word.push_back({u"$"_s, false, m_depth + 1});
                return;
            }
        }
        m_word.push_back({tex, false, m_depth + 1});
    }

    void text(const QString& value)
    {
        QString run;
        auto flushRun = [&] {
            if (run.isEmpty())
                return;
            m_word.push_back({m_math > 0 ? mathEscape(run) : escapeTex(run, m_bracesPair), m_math == 0, m_depth});
            m_plainWord += run;
            run.clear();
        };
        for (const QChar c : value) {
            if (c == u' ') {
                flushRun();
                endWord();
                m_separator = m_math > 0 ? QString() : u" "_s;
                continue;
            }
            run += c;
        }
        flushRun();
    }

    // A word that needs its case kept is braced whole where its TeX is one
    // group on its own and begins with no command (BibTeX would take
    // "{\textit...}" for one accented character), else each text part is.
    void endWord()
    {
        if (m_word.empty())
            return;
        QString tex;
        for (const Piece& p : m_word)
            tex += p.Tex;
        if (needsProtection(m_plainWord)) {
            const int start = m_word.front().Depth;
            const bool oneGroup
                = std::all_of(m_word.begin(), m_word.end(), [&](const Piece& p) { return p.Depth >= start; })
                  && m_depth == start && !tex.startsWith(u'\\');
            if (oneGroup) {
                tex = u'{' + tex + u'}';
            } else {
                tex.clear();
                // "{\\textasciitilde...}" would be read as one accented
                // character whose letters a style may still change.
                for (const Piece& p : m_word)
                    tex += !p.Text                     ? p.Tex
                           : p.Tex.startsWith(u'\\') ? QString(u"{{"_s + p.Tex + u"}}"_s)
                                                      : QString(u'{' + p.Tex + u'}');
            }
        }
        m_out += m_separator + tex;
        m_separator.clear();
        m_word.clear();
        m_plainWord.clear();
    }

    QString m_out;
    QString m_separator;
    std::vector<Piece> m_word;
    QString m_plainWord;
    std::vector<QString> m_stack;
    int m_depth = 0;
    int m_math = 0;
    bool m_bracesPair = true; // in the whole title
};

} // namespace

QString BibTexTitle(const QString& markup)
{
    return TitleWriter().write(markup);
}

QString BibTexName(const QString& name)
{
    const QString text = oneLine(name);
    if (text.contains(u','))
        return text;
    const PersonName split = SplitPersonName(text);
    if (split.Given.isEmpty())
        return split.Suffix.isEmpty() ? split.Family : split.Family + u", "_s + split.Suffix + u","_s;
    if (split.Suffix.isEmpty())
        return split.Family + u", "_s + split.Given;
    return split.Family + u", "_s + split.Suffix + u", "_s + split.Given;
}

QStringList BibTexKeys(const std::vector<CitedArticle>& articles)
{
    QStringList keys;
    QHash<QString, int> used;
    for (const CitedArticle& article : articles) {
        const Citation& c = article.Meta;
        QString base = asciiLetters(c.Authors.isEmpty() ? QString() : surname(c.Authors.front()));
        if (base.isEmpty())
            base = u"anon"_s;
        base += asciiLetters(c.Year);
        int& next = used[base];
        keys.append(base + letterSuffix(next++));
    }
    return keys;
}

QString BibTexEscape(const QString& text)
{
    return escapeTex(text, bracesBalance(text));
}

namespace {

QString escapeTex(const QString& text, bool bracesPair)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\': out += u"\\textbackslash{}"_s; break;
        // BibTeX counts every brace, escaped or not: a brace without its
        // partner would end the field early or run it into the next.
        case u'{': out += bracesPair ? u"\\{"_s : u"\\textbraceleft{}"_s; break;
        case u'}': out += bracesPair ? u"\\}"_s : u"\\textbraceright{}"_s; break;
        case u'%': out += u"\\%"_s; break;
        case u'&': out += u"\\&"_s; break;
        case u'#': out += u"\\#"_s; break;
        case u'$': out += u"\\$"_s; break;
        case u'_': out += u"\\_"_s; break;
        case u'~': out += u"\\textasciitilde{}"_s; break;
        case u'^': out += u"\\textasciicircum{}"_s; break;
        // A bare quote is harmless inside braces to BibTeX, but some styles
        // make it active; in its own group it stays a quote everywhere.
        case u'"': out += u"{\"}"_s; break;
        default: out += c; break;
        }
    }
    return out;
}

} // namespace

QString BibTexText(const std::vector<CitedArticle>& articles)
{
    const QStringList keys = BibTexKeys(articles);
    QString out;
    for (size_t i = 0; i < articles.size(); ++i) {
        const CitedArticle& a = articles[i];
        const Citation& c = a.Meta;
        out += (c.BookChapter ? u"@incollection{"_s : u"@article{"_s) + keys[static_cast<qsizetype>(i)] + u",\n"_s;
        rawField(out, "title", BibTexTitle(titleMarkupOf(a)));
        QStringList names;
        for (const QString& author : c.Authors)
            names.append(BibTexName(author));
        field(out, "author", names.join(u" and "_s));
        if (c.BookChapter) {
            field(out, "booktitle", c.BookTitle);
            field(out, "series", c.Series);
        } else {
            field(out, "journal", c.Journal);
        }
        field(out, "year", c.Year);
        field(out, "volume", c.Volume);
        field(out, "number", c.Issue);
        field(out, "publisher", c.Publisher);
        const auto [first, last] = pageRange(c.Pages);
        field(out, "pages", last.isEmpty() ? first : first + u"--"_s + last);
        field(out, "date", isoLikeDate(c.PublicationDate, u'-'));
        field(out, "issn", c.Issn);
        verbatimField(out, "doi", c.Doi);
        const QString page = articlePage(c.Doi);
        verbatimField(out, "url", page.isEmpty() ? a.Url : page);
        rawField(out, "file", fileField(a.Files));
        field(out, "abstract", c.Abstract);
        QStringList keywords = c.Keywords;
        if (c.OpenAccess)
            keywords.append(u"open access"_s);
        field(out, "keywords", keywords.join(u", "_s));
        out += u"}\n\n"_s;
    }
    return out;
}

#pragma once

#include <QString>
#include <QStringView>

#include <vector>

// A title's inline markup as citations keep it: only "i", "b", "sub", "sup"
// and "sc" (small capitals), nested in any way, around text escaped as in HTML
// ("&amp;", "&lt;", "&gt;"). Formulas ("SO<sub>4</sub><sup>2−</sup>") and
// species names ("<i>E. coli</i>") mean something in their markup; anything
// else a page puts in a title (links, spans, line breaks) is only its text.
namespace titlemarkup {

// The kept markup of any HTML fragment (a page's title element, a reference
// manager's title field): "em" is "i", "strong" "b", an element whose class
// or style says small caps "sc"; every other tag gives its text, entities are
// read, blanks become one, a tag left open is closed and one without text goes.
QString clean(QStringView html);

// Whether the kept markup holds any tag: without, the plain title says it all.
bool hasTags(QStringView markup);

// Text as markup: "&", "<" and ">" escaped.
QString escaped(QStringView text);

// The text a reader sees: tags gone, escapes read.
QString plain(QStringView markup);

// The tags as they are, the text unescaped: what RIS files and CSL-JSON hold
// in a title field.
QString tagsWithText(QStringView markup);

struct Token {
    enum class Kind { Text, Open, Close };
    Kind Type = Kind::Text;
    QString Value; // the text, unescaped, or the tag's name
};

// The kept markup in order: text runs and the opening and closing of tags,
// always balanced.
std::vector<Token> tokens(QStringView markup);

} // namespace titlemarkup

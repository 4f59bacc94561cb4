#pragma once

#include <QString>
#include <QStringView>

// What a BibTeX value reads as, for titles, names and journals: accents
// written as TeX ("{\"u}", "\'{e}", "\c c") become the accented letters, the
// escaped specials ("\&", "\%", "\_") their characters, "--" and "---" dashes,
// Greek letters of math their letters; the braces that protect capitals, the
// "$" of math and commands that only style ("\emph", "\textit") go, their
// text stays. Runs of blanks and line breaks become one space.
QString PlainFromLatex(QStringView text);

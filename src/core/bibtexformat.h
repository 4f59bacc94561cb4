#pragma once

#include "citation.h"

#include <QString>
#include <QStringList>

#include <vector>

// The citation keys of the articles, in their order: the first author's
// surname in plain ASCII letters, the year, then a letter that keeps each key
// unique in the file ("smith2024a", "smith2024b", ...).
QStringList BibTexKeys(const std::vector<CitedArticle>& articles);

// A BibTeX field value, brace-delimited, with TeX's special characters
// escaped so that a title holding "{", "%" or "&" neither breaks the file nor
// changes meaning; braces that do not pair are written as commands.
QString BibTexEscape(const QString& text);

// A title's kept markup as BibTeX writes it: "$_{2}$" and "$^{2-}$" (a minus
// sign as "-"), "\textit{}", "\textbf{}", "\textsc{}", escaped as
// BibTexEscape does; every word with a capital after its first letter, or
// with digits and letters ("CO2", "DFT", "pH", "MoS2"), in braces so that no
// style changes its case.
QString BibTexTitle(const QString& markup);

// A name as BibTeX reads it without guessing: "Family, Given", "Family,
// Suffix, Given"; one word, or a name with a comma, as it is.
QString BibTexName(const QString& name);

// One @article per article, UTF-8 text; a book chapter is an @incollection
// with its book's booktitle, series, volume and publisher. "url" is the
// article's page (the file's address without a DOI); the downloaded files are
// the "file" field reference managers attach ("{:path:PDF}").
QString BibTexText(const std::vector<CitedArticle>& articles);

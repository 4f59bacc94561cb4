#pragma once

#include "citation.h"

#include <QString>

#include <vector>

// CSL-JSON, the form citation processors and reference managers read as
// their own: one array, an item per article with its BibTeX key as "id",
// "article-journal" or a book's "chapter", the title with its markup
// ("CO<sub>2</sub>"), authors as {"family", "given"} ({"literal"} for a name
// of one word), the article's page as "URL". UTF-8 text, indented.
QString CslJsonText(const std::vector<CitedArticle>& articles);

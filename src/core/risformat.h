#pragma once

#include "citation.h"

#include <QString>

#include <vector>

// RIS, the tagged form every reference manager imports: "TY  - JOUR" opens a
// record, "ER  - " closes it, one "XX  - value" line per field, CR LF. A book
// chapter is "TY  - CHAP" with its book as T2 and the book's series as T3.
// The title keeps its markup ("CO<sub>2</sub>"), authors are "Family, Given",
// UR is the article's page and L1 its file: the downloaded ones
// ("file:///..."), else the address it is fetched from.
QString RisText(const std::vector<CitedArticle>& articles);

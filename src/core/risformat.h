#pragma once

#include "citation.h"

#include <QString>

#include <vector>

// RIS, the tagged form every reference manager imports: "TY  - JOUR" opens a
// record, "ER  - " closes it, one "XX  - value" line per field, CR LF. A book
// chapter is "TY  - CHAP" with its book as T2 and the book's series as T3.
QString RisText(const std::vector<CitedArticle>& articles);

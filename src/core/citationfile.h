#pragma once

#include "citation.h"

#include <QString>

#include <optional>
#include <vector>

enum class CitationFormat { Ris, BibTex, CslJson };

// ".bib" (any letter case) is BibTeX; ".ris" RIS; ".json" CSL-JSON. Nothing
// for other names.
std::optional<CitationFormat> CitationFormatOfFile(const QString& path);

// The articles' citations in that format.
QString CitationText(const std::vector<CitedArticle>& articles, CitationFormat format);

// The articles in that format, UTF-8, written aside and renamed over the file
// so that a failed write leaves an earlier file whole. On failure the error
// text goes to *error when asked.
bool WriteCitationFile(const QString& path, const std::vector<CitedArticle>& articles, CitationFormat format,
                       QString* error = nullptr);

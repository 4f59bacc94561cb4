#pragma once

#include "downloadhistory.h"

#include "core/citation.h"

#include <vector>

// The citation an entry carried, or the one its title, address and DOI make.
CitedArticle CitationOfEntry(const HistoryEntry& entry);

// What the history window exports, in any format of the citation files: one
// citation a DOI with every file of it attached (RIS "L1", BibTeX "file"),
// so a reference manager links the paper, and its supporting files, already
// on disk.
std::vector<CitedArticle> HistoryCitations(const std::vector<HistoryEntry>& entries);

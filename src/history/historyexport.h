#pragma once

#include "downloadhistory.h"

#include "core/citationfile.h"

#include <QString>

#include <optional>
#include <vector>

// The history window exports in the formats of every other citation export.
using HistoryExportFormat = CitationFormat;

struct HistoryExportChoice {
    HistoryExportFormat Format;
    QString Filter; // the save dialog's line: "RIS (*.ris)"
    QString Suffix; // "ris"
};
const std::vector<HistoryExportChoice>& HistoryExportChoices();
// The format of a chosen file name, by its extension.
std::optional<HistoryExportFormat> HistoryExportFormatOf(const QString& path);

// The citation an entry carried, or the one its title, address and DOI make.
CitedArticle CitationOfEntry(const HistoryEntry& entry);

// The entries in the format, one citation a DOI with its files attached the
// way the format attaches files (RIS "L1", BibTeX "file"), so a reference
// manager links the paper, and its supporting files, already on disk.
QString HistoryExportText(const std::vector<HistoryEntry>& entries, HistoryExportFormat format);

#pragma once

#include "downloadhistory.h"

#include <QString>

#include <optional>
#include <vector>

// The formats the history window exports to. A new format (CSL-JSON) is one
// more value here, its file filter and its writer in HistoryExportText.
enum class HistoryExportFormat { Ris, BibTex };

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

// The entries in the format, each with its file attached the way the format
// attaches files (RIS "L1", BibTeX "file"), so a reference manager links the
// paper that is already on disk.
QString HistoryExportText(const std::vector<HistoryEntry>& entries, HistoryExportFormat format);

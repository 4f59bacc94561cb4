#pragma once

#include "referenceentry.h"

#include <QByteArrayView>
#include <QString>

#include <optional>
#include <vector>

enum class ReferenceFormat { Ris, BibTex, CslJson, DoiText };

// What a file a reference manager exported holds. Problem is empty when the
// file is one of the formats read; each entry is one work of it, in order.
struct ReferenceFileReading {
    std::optional<ReferenceFormat> Format;
    std::vector<ReferenceEntry> Entries;
    QString Problem;
};

// The one answer for a file that is none of the formats read.
inline constexpr char16_t kNotAReferenceFile[] = u"不是可识别的引用文件 (RIS、BibTeX、CSL-JSON 或含 DOI 的文本)";

// The format is told by the content, never by the file's name: libraries
// are exported as ".txt" as often as not. RIS, BibTeX and CSL-JSON come with
// their fields; any other text is read for DOIs, one entry each.
ReferenceFileReading ReadReferenceFile(QByteArrayView bytes);
ReferenceFileReading ReadReferenceFileAt(const QString& path);

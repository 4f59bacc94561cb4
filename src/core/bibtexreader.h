#pragma once

#include "referenceentry.h"

#include <QStringView>

#include <optional>
#include <vector>

// BibTeX and BibLaTeX as reference managers export them: "@type{key, name =
// value, ...}" (or with parentheses), values in braces (nested), in quotes, a
// number or a macro, joined by "#"; "@string" macros, "@comment" and
// "@preamble" blocks and "%" comment lines. Titles, names and journals read
// as plain text (PlainFromLatex); "doi", "url" and "file" stay as written. An
// @incollection or @inbook is a chapter of its "booktitle" in its "series".
// Nothing when the text holds no entry.
std::optional<std::vector<ReferenceEntry>> ReadBibTexEntries(QStringView text);

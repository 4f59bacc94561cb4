#pragma once

#include "referenceentry.h"

#include <QStringView>

#include <optional>
#include <vector>

// CSL-JSON, the citation processors' form: an array of items, or one item,
// each an object with "title", "author" ([{family, given}] or [{literal}]),
// "container-title", "issued" ({"date-parts": [[2024, 1, 3]]}), "volume",
// "issue", "page", "publisher", "DOI" and "URL"; a "chapter"'s container is
// its book and its "collection-title" the book's series. Nothing for text that
// is no JSON or JSON of another kind.
std::optional<std::vector<ReferenceEntry>> ReadCslJsonEntries(QStringView text);

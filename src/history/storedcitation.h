#pragma once

#include "core/citation.h"

#include <QString>

#include <optional>

// The citation a history row keeps, as compact JSON: every field of the
// record, so that an export years later writes what the record said.
QString StoredCitationText(const CitedArticle& article);
// Nothing for an empty or unreadable text.
std::optional<CitedArticle> StoredCitationFromText(const QString& text);

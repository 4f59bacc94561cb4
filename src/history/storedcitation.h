#pragma once

#include "core/citation.h"

#include <QString>

#include <optional>

// The citation a history row keeps, as compact JSON, so that an export years
// later writes what the record said. The fields the row has columns for
// (title, DOI, authors, journal, year) are in the columns, not here
// again: at a hundred thousand rows the copies would cost a third of the file.
QString StoredCitationText(const CitedArticle& article);
// The citation from the stored text and the row's own columns; nothing for an
// empty or unreadable text (a row whose task carried no citation).
std::optional<CitedArticle> StoredCitationFromText(const QString& text, const CitedArticle& columns);

// Authors as one column: searchable as text, split again without loss (no
// name holds the unit separator).
QString StoredAuthorsText(const QStringList& authors);
QStringList StoredAuthorsFromText(const QString& text);

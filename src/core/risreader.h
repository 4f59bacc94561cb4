#pragma once

#include "referenceentry.h"

#include <QStringView>

#include <optional>
#include <vector>

// RIS as reference managers export it: "TY  - JOUR" opens a record, "ER  - "
// closes it, one "XX  - value" line a field, LF or CR LF. What comes before
// the first record (a provider's header) is passed over; a line that is no
// tag continues the field above it, as wrapped abstracts do. A CHAP record is
// a chapter of its T2 (or BT) book in its T3 series. Nothing when the text
// holds no record.
std::optional<std::vector<ReferenceEntry>> ReadRisEntries(QStringView text);

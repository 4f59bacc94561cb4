#pragma once

#include "citation.h"

#include <QStringView>

// The site's own citation of a paper (the RIS its citation export gives)
// taken into what the result page showed: its abstract, pages, ISSN,
// keywords and publisher fill the fields the page left empty, and what the
// page showed stays. False, with nothing changed, unless the text is RIS
// holding exactly one record, of the paper's DOI: a sign-in page, a bot
// check or anything odd changes nothing.
bool TakeSiteCitation(Citation& shown, QStringView ris);

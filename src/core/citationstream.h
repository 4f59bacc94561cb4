#pragma once

#include "citation.h"

class ListReader;
class ListWriter;

// How a kept list lays out its citations. Lists kept before chapters had
// their book's fields hold none of them, and still read.
enum class CitationLayout {
    WithoutBook, // no book title, series or publisher
    WithBook,
    WithSiteFields, // and the title's markup, abstract, ISSN and keywords
};

// A citation in the program's kept lists, every field in a fixed order, in
// the newest layout.
void WriteCitation(ListWriter& out, const Citation& citation);
// Reads what WriteCitation wrote in that layout; damage shows in the reader's ok().
Citation ReadCitation(ListReader& in, CitationLayout layout = CitationLayout::WithSiteFields);

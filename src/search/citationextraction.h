#pragma once

#include "core/citation.h"

#include <QString>

#include <vector>

class DomSnapshot;
struct DomElement;

// The DOI in a "/doi/" address ("/doi/abs/10.1021/x", "/doi/pdf/10.1021/x.pdf"),
// without the view word and a ".pdf" ending; "" when there is none.
QString DoiFromAddress(const QString& address);

// The kept inline markup of a title link ("CO<sub>2</sub>"); "" when the
// link's title has none.
QString TitleMarkupOfLink(const DomElement& link);

// The text of an element and everything inside it, as one line.
QString ElementText(const DomSnapshot& page, int element);

// What a current-layout entry ("issue-item") shows about its article.
// titleLink is the entry's title link, the DOI's fallback source.
Citation IssueItemCitation(const DomSnapshot& page, int entry, int titleLink);

// What an entry of the older layouts shows: its "entryAuthor", "epubdate" and
// "articlePageRange" parts, a chapter's "bookTitle", "seriesTitle",
// "seriesVolume" and "publisherName", and the DOI of its check box or of its
// links.
Citation BoxCitation(const DomSnapshot& page, int entry, const std::vector<int>& links);

// Whether the DOI names a section of one of the site's books: a chapter
// ("10.1021/bk-2011-1071.ch005"), a preface (".pr001"), an index (".ix001").
bool IsBookSectionDoi(const QString& doi);

// What a book's table of contents shows of the book above its chapters (the
// "book-info" part): title, series, volume, publisher, date and year. Empty
// for any other page.
Citation BookOfPage(const DomSnapshot& page);

// The chapter's citation with the book's details where the chapter's own
// entry shows none.
void TakeBookDetails(Citation& chapter, const Citation& book);

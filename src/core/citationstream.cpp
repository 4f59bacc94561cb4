/*
 * Writes and reads a Citation field by field in one fixed order, with no names or counts stored,
 * so the reader must take the values in exactly the order the writer put them.
 */
#include "citationstream.h"

#include "listreader.h"
#include "listwriter.h"

void WriteCitation(ListWriter& out, const Citation& c)
{
    out.write(c.Doi);
    out.write(c.Authors);
    for (const QString* field : {&c.Journal, &c.Year, &c.Volume, &c.Issue, &c.Pages, &c.PublicationDate,
                                 &c.ArticleType})
        out.write(*field);
    out.write(c.OpenAccess);
    out.write(c.BookChapter);
    // The book group sits after the two flags and before the site group, so the older layouts,
    // which stop earlier, still line up with the fields in front.
    for (const QString* field : {&c.BookTitle, &c.Series, &c.Publisher})
        out.write(*field);
    for (const QString* field : {&c.TitleMarkup, &c.Abstract, &c.Issn})
        out.write(*field);
    out.write(c.Keywords);
}

Citation ReadCitation(ListReader& in, CitationLayout layout)
{
    Citation c;
    c.Doi = in.text();
    c.Authors = in.texts();
    for (QString* field : {&c.Journal, &c.Year, &c.Volume, &c.Issue, &c.Pages, &c.PublicationDate, &c.ArticleType})
        *field = in.text();
    c.OpenAccess = in.flag();
    c.BookChapter = in.flag();
    // A WithoutBook list skips the three book texts, which stay empty; the BookChapter flag is
    // still read in every layout.
    if (layout != CitationLayout::WithoutBook) {
        for (QString* field : {&c.BookTitle, &c.Series, &c.Publisher})
            *field = in.text();
    }
    // Only the newest layout carries markup, abstract, ISSN and keywords; with older ones they
    // stay empty.
    if (layout == CitationLayout::WithSiteFields) {
        for (QString* field : {&c.TitleMarkup, &c.Abstract, &c.Issn})
            *field = in.text();
        c.Keywords = in.texts();
    }
    return c;
}

/*
 * Fills the empty fields of a shown citation from the site's RIS citation, accepting only a single
 * record whose DOI matches the shown one.
 */
#include "sitecitation.h"

#include "risreader.h"

bool TakeSiteCitation(Citation& shown, QStringView ris)
{
    const std::optional<std::vector<ReferenceEntry>> entries = ReadRisEntries(ris);
    if (!entries || entries->size() != 1)
        return false;
    const Citation& site = entries->front().Meta;
    // Compared in any letter case with the shown DOI trimmed; a citation shown without a DOI never
    // takes anything.
    if (shown.Doi.isEmpty() || site.Doi.compare(shown.Doi.trimmed(), Qt::CaseInsensitive) != 0)
        return false;
    const Citation before = shown;
    for (auto field : {&Citation::Abstract, &Citation::Pages, &Citation::Issn, &Citation::Publisher}) {
        if ((shown.*field).isEmpty())
            shown.*field = citationtext::oneLine(site.*field);
    }
    if (shown.Keywords.isEmpty())
        shown.Keywords = site.Keywords;
    // True only when some field actually changed: a site record that fills nothing returns false.
    return shown != before;
}

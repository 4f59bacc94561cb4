#pragma once

#include "citation.h"

#include <QString>
#include <QStringList>

// One work as a reference manager's file lists it, whatever the format.
struct ReferenceEntry {
    QString Title;
    QString Doi;       // the first DOI the entry's DOI field holds, in any form doi::FindAll reads
    QString Url;       // the entry's own web address
    QStringList Links; // web addresses of attached files; local paths are left out
    Citation Meta;     // Meta.Doi is Doi

    friend bool operator==(const ReferenceEntry&, const ReferenceEntry&) = default;
};

// Rules every format's reader shares, so that a field means one thing in all.
namespace referencefields {

// The first DOI in a DOI field: "10.1021/x", "doi:10.1021/x", "https://doi.org/10.1021/x".
QString doiIn(const QString& field);

// The four-digit year in "2024", "2024///", "2024/01/03/", "2024-01-03".
QString yearIn(const QString& text);

// "123-130" from a first and a last page; a first page that is a range already stays.
QString pagesOf(const QString& first, const QString& last);

bool isWebAddress(const QString& text);

// A title field as reference managers write it, its markup kept: the plain
// title in plain and, when it has tags ("CO<sub>2</sub>"), the kept markup in
// markup (else markup is emptied).
void titleIn(const QString& field, QString& plain, QString& markup);

} // namespace referencefields

#pragma once

#include <QString>

#include <vector>

class DomSnapshot;

// One file of an article's supporting information.
struct SupportingFile {
    QString Address;  // absolute, as the page links it
    QString FileName; // the last part of the path, percent-decoded: "ja1c01234_si_001.cif"
    QString Type;     // its own extension in lower case (SupportingFileType)

    friend bool operator==(const SupportingFile&, const SupportingFile&) = default;
};

// The supporting files an article's page (/doi/<doi>) links: every link a
// reader can see whose path is /doi/suppl/<doi>/suppl_file/<file name>, for
// this article's DOI (compared without regard to case, percent-encoding
// decoded). Each file once, in the order the page first links it, whatever
// the layout: today's page lists the files twice (in the text and in a side
// panel), older ones in a box or within the text.
std::vector<SupportingFile> FindSupportingFiles(const DomSnapshot& page, const QString& articleDoi);

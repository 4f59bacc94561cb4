#pragma once

#include <QString>

// Where a supporting file of an article goes, relative to the article's own
// folder: beside the article as "<article> SI <n>.<its extension>", or, with
// the sub-folder option, in a folder named after the article under its own
// name.
struct SupportingFileTarget {
    QString SubFolder; // "" beside the article, else the article's name
    QString Name;      // without the extension
    QString Type;      // the file's own extension, "" without one

    // "Total Synthesis SI 1.cif", "Total Synthesis/ja1c01234_si_001.cif".
    QString relativePath() const;

    friend bool operator==(const SupportingFileTarget&, const SupportingFileTarget&) = default;
};

// The file's own extension in lower case: after the last dot, letters and
// digits only ("cif", "mp4", "7z"), or a tar archive's two ("tar.gz"); ""
// when the name has none.
QString SupportingFileType(const QString& fileName);

// articleName is the article's file name without extension; number counts the
// article's supporting files from 1, in the page's order. Beside the article
// the article's part of the name is cut, if need be, so that " SI <n>" and
// the extension still fit the file system: files of one long title stay apart.
SupportingFileTarget NameSupportingFile(const QString& articleName, const QString& fileName, int number,
                                        bool inSubFolder);

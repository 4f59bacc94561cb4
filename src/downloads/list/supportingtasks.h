#pragma once

#include "downloadtask.h"

#include <QString>

#include <optional>
#include <vector>

class DownloadList;

// One file of an article's supporting information, as its page links it.
struct SupportingFile {
    QString Address;  // absolute, as the page links it
    QString FileName; // the last part of the path, percent-decoded: "ja1c01234_si_001.cif"
    QString Type;     // its own extension in lower case (SupportingFileType)

    friend bool operator==(const SupportingFile&, const SupportingFile&) = default;
};

// What an article's page said once read.
struct ArticlePageReading {
    bool SignInPage = false;            // a sign-in form came instead of the article
    std::vector<SupportingFile> Files;  // in the page's order, each once
};

// The article's page a paper that arrived is read from for its supporting
// files: "<origin of its address>/doi/<DOI>", saved nowhere the user sees,
// shown as "<article> 支持信息" without a type. None for a task that is not a paper, or
// whose DOI is unknown.
std::optional<DownloadTask> ArticlePageTaskFor(const DownloadTask& paper);

// The tasks of the files an article's page links, in the page's order, each
// named after the article (NameSupportingFile) in its folder, or in a folder
// of its own with inSubFolder; they carry the article's citation.
std::vector<DownloadTask> SupportingFileTasks(const DownloadTask& page, const std::vector<SupportingFile>& files,
                                              bool inSubFolder);

// The supporting file tasks of the article task, in list order.
std::vector<const DownloadTask*> SupportingTasksOf(const DownloadList& list, const DownloadTask& article);
// The article task a supporting file belongs to; nullptr when it is no longer listed.
const DownloadTask* ArticleTaskOf(const DownloadList& list, const DownloadTask& supporting);

// The text the name column's tooltip shows for a task: the name, and for a
// supporting file or an article's page the article it belongs to.
QString TaskNameToolTip(const DownloadTask& task);

#pragma once

#include "core/citation.h"

#include <QStringList>

#include <optional>

class DownloadList;
struct DownloadTask;

// The local files a citation of the article task attaches, the article's
// own file first: its file once the task has completed with a paper (a web
// page that came instead is no attachment) and the file is there, then its
// supporting files that arrived, in list order. The one place that decides
// it, for every export and the citation beside the file.
QStringList AttachedFiles(const DownloadTask& article, const DownloadList& list);

// The task's citation with those files; none for a task without a citation.
std::optional<CitedArticle> CitationWithFiles(const DownloadTask& article, const DownloadList& list);

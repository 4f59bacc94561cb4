/*
 * Writes the RIS citation beside a finished task's file, with the attachments chosen by
 * CitationWithFiles.
 */
#include "citationbeside.h"

#include "attachedfiles.h"
#include "downloadtask.h"

#include "core/citationfile.h"

using namespace Qt::Literals::StringLiterals;

bool WriteCitationBesideFile(const DownloadTask& task, const DownloadList& list)
{
    const std::optional<CitedArticle> cited = CitationWithFiles(task, list);
    // Having nothing to write counts as success, so callers see no failure for a task without a
    // citation or for a web page.
    if (!cited || IsWebPageResult(task))
        return true;
    return WriteCitationFile(task.Folder + task.Name + u".ris"_s, {*cited}, CitationFormat::Ris);
}

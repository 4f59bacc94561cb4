#include "papersbydoi.h"

#include "downloadtask.h"
#include "savenaming.h"

#include "core/doi.h"
#include "core/referencefile.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace {

// The DOI a citation file names, read as an import reads it.
QString doiInCitation(const QString& path)
{
    // A citation is a few hundred bytes; a large file of that name is no citation.
    if (QFileInfo(path).size() > 64 * 1024)
        return {};
    const ReferenceFileReading reading = ReadReferenceFileAt(path);
    return reading.Entries.empty() ? QString() : reading.Entries.front().Doi;
}

// The paper beside a citation: a file of the same name with another type.
QString paperBeside(const QFileInfo& citation)
{
    const QDir folder = citation.dir();
    const QString base = citation.completeBaseName();
    const QStringList candidates = folder.entryList({base + u".*"_s}, QDir::Files);
    for (const QString& name : candidates) {
        if (name.compare(citation.fileName(), Qt::CaseInsensitive) != 0 && QFileInfo(name).completeBaseName() == base)
            return folder.filePath(name);
    }
    return {};
}

} // namespace

QString PapersByDoi::paperWith(const QString& folder, const QString& doi)
{
    if (doi.isEmpty())
        return {};
    auto known = m_byFolder.find(folder);
    if (known == m_byFolder.end()) {
        QHash<QString, QString> papers;
        const QDir dir(folder);
        for (const QFileInfo& citation : dir.entryInfoList({u"*.ris"_s}, QDir::Files)) {
            const QString named = doiInCitation(citation.filePath());
            if (named.isEmpty())
                continue;
            const QString paper = paperBeside(citation);
            if (!paper.isEmpty())
                papers.insert(doi::Key(named), paper);
        }
        known = m_byFolder.insert(folder, papers);
    }
    const QString paper = known->value(doi::Key(doi));
    return QFileInfo::exists(paper) ? paper : QString();
}

QString DoiOfTask(const DownloadTask& task)
{
    if (task.Cited && !task.Cited->Meta.Doi.isEmpty())
        return task.Cited->Meta.Doi;
    return doi::OfAddress(task.Url, task.Url);
}

bool CheckPaperByDoi(DownloadTask& task, PapersByDoi& papers)
{
    const QString paper = papers.paperWith(task.Folder, DoiOfTask(task));
    if (paper.isEmpty())
        return true;
    // The row is the paper that is there: its name, its size, opened by a click.
    const QFileInfo there(paper);
    task.Name = there.completeBaseName();
    task.Type = there.suffix();
    MarkAlreadyThere(task, paper);
    return false;
}

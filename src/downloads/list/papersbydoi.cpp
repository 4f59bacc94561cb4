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


} // namespace

QString PapersByDoi::paperWith(const QString& folder, const QString& doi)
{
    if (doi.isEmpty())
        return {};
    auto known = m_byFolder.find(folder);
    if (known == m_byFolder.end()) {
        QHash<QString, QString> papers;
        // One listing of the folder; the paper beside a citation is a file
        // of the same name with another type. Names are compared as they are:
        // a "[2+2]" or a "[001]" in a name is no pattern.
        const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files);
        QHash<QString, QString> otherFileByName;
        for (const QFileInfo& file : files) {
            if (file.suffix().compare(u"ris"_s, Qt::CaseInsensitive) != 0)
                otherFileByName.insert(file.completeBaseName(), file.filePath());
        }
        for (const QFileInfo& citation : files) {
            if (citation.suffix().compare(u"ris"_s, Qt::CaseInsensitive) != 0)
                continue;
            const QString paper = otherFileByName.value(citation.completeBaseName());
            if (paper.isEmpty())
                continue;
            const QString named = doiInCitation(citation.filePath());
            if (!named.isEmpty())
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

/*
 * Carries out the download list's menu commands on the tasks the table model holds, and works only
 * through that model. An edit in place is followed by taskChanged or tasksChanged, a removal runs
 * inside changeAll as one reset, and re-queueing is handed to the requeue functions. Commands that
 * remove tasks or rename files first ask the activity whether downloads run, and refuse if they
 * do. Prompts show messages and dialogs, and the shell opens files and folders. Positions run from
 * 1 to count().
 */
#include "listcommands.h"

#include "attachedfiles.h"

#include "downloadactivity.h"
#include "downloadtablemodel.h"
#include "filetypedetection.h"
#include "listmessages.h"
#include "requeue.h"

#include "core/citationfile.h"
#include "core/leftoverfiles.h"
#include "core/legacytext.h"
#include "core/pathfunctions.h"
#include "core/shell.h"
#include "core/userprompts.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;
using namespace listmessages;

namespace {

QString text(const char16_t* message)
{
    return QString::fromUtf16(message);
}

// The path the open commands use: with the dot even for an empty type.
QString dottedPath(const DownloadTask& task)
{
    // Differs from TaskFilePath when Type is empty: Name "a" gives "a." here but "a" there.
    return task.Folder + task.Name + u'.' + task.Type;
}

} // namespace

DownloadListCommands::DownloadListCommands(DownloadTableModel& model, const DownloadActivity& activity,
                                           UserPrompts& prompts, Shell& shell, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_activity(activity)
    , m_prompts(prompts)
    , m_shell(shell)
{
}

// True means the caller must return at once; the message has already been shown.
bool DownloadListCommands::refuseWhileActive()
{
    if (!m_activity.DownloadsActive())
        return false;
    m_prompts.showMessage(text(kStopDownloadsFirst), MessageIcon::Information);
    return true;
}

void DownloadListCommands::setAllSelected(bool selected)
{
    DownloadList& list = m_model.list();
    for (int p = 1; p <= list.count(); ++p)
        list.TaskAt(p)->Selected = selected;
    // One notification covers the whole range after the loop, instead of one per row.
    m_model.tasksChanged(1, list.count());
}

void DownloadListCommands::SelectAllTasks()
{
    setAllSelected(true);
}

void DownloadListCommands::SelectNoTasks()
{
    setAllSelected(false);
}

void DownloadListCommands::setTaskSelected(int position, bool selected)
{
    // When TaskAt gives no task, nothing changes and no view is told.
    if (DownloadTask* task = m_model.list().TaskAt(position)) {
        task->Selected = selected;
        m_model.taskChanged(position);
    }
}

void DownloadListCommands::RedownloadSelectedTasks()
{
    RequeueTasksWhere(m_model, [](const DownloadTask& t) { return t.Selected && IsFinishedTask(t); }, false);
}

void DownloadListCommands::RedownloadFailedTasks()
{
    RequeueFailedTasks(m_model);
}

void DownloadListCommands::RedownloadWebPageTasks()
{
    RequeueWebPageTasks(m_model);
}

void DownloadListCommands::RedownloadFailedAndWebPageTasks()
{
    // A failed task is taken in any case; a web-page result is taken only once it has finished.
    RequeueTasksWhere(m_model, [](const DownloadTask& t) {
        return t.State == TaskState::Failed || (IsWebPageResult(t) && IsFinishedTask(t));
    }, false);
}

void DownloadListCommands::RedownloadSmallTasks()
{
    const std::optional<QString> answer = m_prompts.askText(text(kAskNumber));
    if (!answer)
        return;
    // The typed number may carry grouping commas, as the list once showed sizes.
    bool typed = false;
    const double limit = QString(*answer).remove(u',').trimmed().toDouble(&typed);
    // Text that is still not a number, such as "abc", ends the command and nothing is requeued.
    if (!typed)
        return;
    RequeueTasksWhere(m_model, [limit](const DownloadTask& t) {
        // Only a task with a known size, received in full and strictly below the limit, is taken.
        // With 1024 typed, a complete 1000-byte file goes back, but a 1024-byte file does not, and
        // neither does any task of unknown size (-1).
        return t.SizeBytes >= 0 && t.ReceivedBytes == t.SizeBytes && static_cast<double>(t.SizeBytes) < limit
            && IsFinishedTask(t);
    }, false);
}

template <typename Picks>
void DownloadListCommands::clearWhere(Picks picks)
{
    if (refuseWhileActive())
        return;
    // The removal runs inside changeAll, so views get one reset however many rows go.
    m_model.changeAll([&](DownloadList& list) { list.removeIf(picks); });
}

void DownloadListCommands::ClearSelectedTasks()
{
    clearWhere([](const DownloadTask& t) { return t.Selected; });
}

void DownloadListCommands::ClearFailedTasks()
{
    clearWhere([](const DownloadTask& t) { return t.State == TaskState::Failed; });
}

void DownloadListCommands::ClearCompletedTasks()
{
    clearWhere([](const DownloadTask& t) { return t.State == TaskState::Completed; });
}

void DownloadListCommands::ClearAllTasks()
{
    if (refuseWhileActive())
        return;
    // The confirmation is asked only after the activity check, so it never appears while downloads
    // run.
    if (!m_prompts.askYesNo(text(kConfirmClearAll), MessageIcon::None))
        return;
    m_model.changeAll([](DownloadList& list) { list.clear(); });
}

template <typename Picks>
void DownloadListCommands::deleteFilesWhere(Picks picks)
{
    // Only the files are deleted; the tasks stay in the list and their rows are not told of any
    // change.
    for (const DownloadTask& task : m_model.list().tasks()) {
        if (picks(task))
            DeleteTaskFile(task);
    }
}

void DownloadListCommands::DeleteWebPageFiles()
{
    deleteFilesWhere([](const DownloadTask& t) { return HasWebPageOrXmlType(t) && IsFinishedTask(t); });
}

void DownloadListCommands::DeleteFailedFiles()
{
    deleteFilesWhere([](const DownloadTask& t) { return t.State == TaskState::Failed; });
}

void DownloadListCommands::CancelSelectedTasks()
{
    // Checks TransferBusy, not the DownloadsActive that refuseWhileActive uses.
    if (m_activity.TransferBusy()) {
        m_prompts.showMessage(text(kStopBeforeSetting), MessageIcon::Error);
        return;
    }
    DownloadList& list = m_model.list();
    for (int p = 1; p <= list.count(); ++p) {
        DownloadTask& task = *list.TaskAt(p);
        // Only a selected task that is still waiting is marked Failed. A running or finished task
        // keeps its state, and each changed row is told on its own.
        if (task.Selected && task.State == TaskState::Waiting) {
            task.State = TaskState::Failed;
            m_model.taskChanged(p);
        }
    }
}

// Gives an empty string silently when there is no current task, and an empty string with an error
// message when the file is missing.
QString DownloadListCommands::currentTaskFile()
{
    const DownloadTask* task = m_model.list().currentTask();
    if (task == nullptr)
        return {};
    const QString path = dottedPath(*task);
    if (FileExists(path))
        return path;
    m_prompts.showMessage(text(kTaskFileMissing), MessageIcon::Error);
    return {};
}

void DownloadListCommands::OpenTaskFile()
{
    const QString path = currentTaskFile();
    if (!path.isEmpty())
        m_shell.openFile(path);
}

void DownloadListCommands::OpenTaskFolder()
{
    const DownloadTask* task = m_model.list().currentTask();
    if (task == nullptr)
        return;
    // Three cases: a missing folder is an error, a folder without the file is opened as it is, and
    // an existing file is shown selected in its folder.
    if (!FolderExists(task->Folder)) {
        m_prompts.showMessage(text(kFolderMissing), MessageIcon::Error);
        return;
    }
    const QString path = dottedPath(*task);
    if (!FileExists(path)) {
        m_shell.openFolder(task->Folder);
        return;
    }
    if (!m_shell.showInFolder(path))
        m_prompts.showMessage(text(kOpenFailed), MessageIcon::Error);
}

void DownloadListCommands::OpenTaskInNotepad()
{
    const QString path = currentTaskFile();
    // A missing file has already been reported by currentTaskFile.
    if (path.isEmpty())
        return;
    // 2048 KB is still accepted; one byte more is not.
    if (QFileInfo(path).size() > 2048LL * 1024) {
        m_prompts.showMessage(text(kTooLargeForEditor), MessageIcon::Error);
        return;
    }
    m_shell.startTextEditor(path);
}

void DownloadListCommands::CopyTaskName()
{
    // Copies Name alone, which carries no extension.
    if (const DownloadTask* task = m_model.list().currentTask())
        m_shell.setClipboardText(task->Name);
}

void DownloadListCommands::ExportTaskNames(bool unfinishedOnly)
{
    const DownloadList& list = m_model.list();
    // An empty list ends the command before any dialog appears.
    if (list.isEmpty())
        return;
    const QString file = m_prompts.chooseSaveFile(QString(), u"*.txt|*.txt|*.ris|*.ris|*.bib|*.bib|*.json|*.json"_s);
    if (file.isEmpty())
        return;
    // A reference manager's file holds the tasks that came from result pages;
    // an address typed in has nothing to cite.
    if (const std::optional<CitationFormat> format = CitationFormatOfFile(file)) {
        std::vector<CitedArticle> articles;
        // With unfinishedOnly, every task that is not Completed counts, failed and waiting alike.
        for (const DownloadTask& task : list.tasks()) {
            // A supporting file is cited with its article, not on its own.
            if (task.Cited && task.Kind == TaskKind::Paper && (!unfinishedOnly || task.State != TaskState::Completed))
                articles.push_back(*CitationWithFiles(task, list));
        }
        // Nothing is written when no task qualifies.
        if (articles.empty()) {
            m_prompts.showMessage(QString::fromUtf16(listmessages::kNothingToCite), MessageIcon::Information);
            return;
        }
        QString error;
        if (!WriteCitationFile(file, articles, *format, &error))
            m_prompts.showMessage(error, MessageIcon::Error);
        return;
    }
    QStringList names;
    // Here supporting files are listed by their own names, unlike in a citation file. The file is
    // written even when no name qualifies.
    for (const DownloadTask& task : list.tasks()) {
        // An article's page is the program's look-up, no file of the user's.
        if (task.Kind != TaskKind::ArticlePage && (!unfinishedOnly || task.State != TaskState::Completed))
            names.append(task.Name);
    }
    QString error;
    if (!legacytext::writeLines(file, names, &error))
        m_prompts.showMessage(error, MessageIcon::Error);
}

void DownloadListCommands::MarkMissingFiles()
{
    DownloadList& list = m_model.list();
    for (int p = 1; p <= list.count(); ++p) {
        DownloadTask& task = *list.TaskAt(p);
        const QString path = TaskFilePath(task);
        // An article's page is read for its links, never kept as a file.
        if (task.Kind == TaskKind::ArticlePage)
            continue;
        // Only Progress is overwritten and State stays, so a Completed task keeps its state beside
        // the missing mark. A leftover name claim counts as no file.
        if (!FileExists(path) || IsLeftNameClaim(path))
            task.Progress = QString::fromUtf16(outcometexts::kMarkedMissing);
    }
    m_model.tasksChanged(1, list.count());
}

void DownloadListCommands::CorrectDiskFileTypes()
{
    // This command renames files on disk, so it first checks that no downloads run.
    if (refuseWhileActive())
        return;
    DownloadList& list = m_model.list();
    int corrected = 0;
    for (int p = 1; p <= list.count(); ++p) {
        if (CorrectTaskFileType(*list.TaskAt(p)))
            ++corrected;
    }
    m_model.tasksChanged(1, list.count());
    // Every row is told once, then a message shows how many files were renamed, for example 3.
    m_prompts.showMessage(u"纠正文件类型："_s + QString::number(corrected) + u"个."_s, MessageIcon::Information);
}

void DownloadListCommands::DetectChosenFileType()
{
    const QString file = m_prompts.chooseOpenFile(QString(), u"*.*|*.*"_s);
    if (file.isEmpty())
        return;
    const QString type = DetectFileType(file);
    // An empty type means the content matched nothing known or the path is not a regular file.
    m_prompts.showMessage(type.isEmpty() ? u"目前还无法判断。"_s : u"文件类型为："_s + type,
                          MessageIcon::Information);
}

void DownloadListCommands::OpenOrRequeueCurrentTask()
{
    DownloadList& list = m_model.list();
    DownloadTask* task = list.currentTask();
    if (task == nullptr)
        return;
    // A completed task's file is found by TaskFilePath, without the dot that dottedPath adds. A
    // waiting or running task is left alone.
    if (task->State == TaskState::Completed) {
        const QString path = TaskFilePath(*task);
        if (FileExists(path))
            m_shell.openFile(path);
        else
            m_prompts.showMessage(text(kFileMissing), MessageIcon::Error);
    } else if (task->State == TaskState::Failed) {
        // Unlike the re-download commands, the type stays as it is.
        DeleteTaskFile(*task);
        // The file is deleted, the row returns to Waiting with its progress cleared through the
        // list, and then the row is told.
        task->State = TaskState::Waiting;
        list.ClearProgress(list.currentPosition());
        m_model.taskChanged(list.currentPosition());
    }
}

QString DownloadListCommands::MakeTaskCurrent(int position)
{
    DownloadList& list = m_model.list();
    // When no current task results, the answer is empty; it is also empty when the file is
    // missing.
    list.setCurrentPosition(position);
    const DownloadTask* task = list.currentTask();
    if (task == nullptr)
        return {};
    const QString path = TaskFilePath(*task);
    return FileExists(path) ? path : QString();
}

QString DownloadListCommands::TaskCountLabelText() const
{
    // The count followed by a counter word: 12 rows give "12条".
    return QString::number(m_model.list().count()) + u"条"_s;
}

/*
 * Carries out the history window's actions on the rows of its own HistoryTableModel, which is
 * built on the same DownloadHistory. Actions on a list of rows go through entriesOf, which turns
 * view rows into history entries. Questions and messages go through UserPrompts; opening files,
 * folders and the clipboard go through Shell. Changes to the history go through moveEntry and
 * removeEntries, while the model listens to the history's changed signal by itself.
 */
#include "historywindowcontroller.h"

#include "historyexport.h"
#include "historytexts.h"

#include "core/citationfile.h"
#include "core/shell.h"
#include "core/userprompts.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

HistoryWindowController::HistoryWindowController(DownloadHistory& history, UserPrompts& prompts, Shell& shell,
                                                 QObject* parent)
    : QObject(parent)
    , m_history(history)
    , m_model(history)
    , m_prompts(prompts)
    , m_shell(shell)
{
}

// Each row is taken once, in ascending row order; rows out of range or whose entry has vanished
// are dropped. E.g. rows [3,1,3] give the entries of rows 1 and 3.
std::vector<HistoryEntry> HistoryWindowController::entriesOf(const QList<int>& rows) const
{
    QList<int> ordered = rows;
    std::sort(ordered.begin(), ordered.end());
    ordered.erase(std::unique(ordered.begin(), ordered.end()), ordered.end());
    std::vector<HistoryEntry> entries;
    for (const int row : ordered) {
        if (std::optional<HistoryEntry> e = m_model.entryAt(row))
            entries.push_back(std::move(*e));
    }
    return entries;
}

bool HistoryWindowController::openFile(int row)
{
    const std::optional<HistoryEntry> e = m_model.entryAt(row);
    if (!e)
        return false;
    // A stale record gets a message rather than a missing path handed to the shell.
    if (!QFileInfo::exists(e->Path)) {
        m_prompts.showMessage(QString::fromUtf16(historytexts::kFileGone), MessageIcon::Information);
        return false;
    }
    return m_shell.openFile(e->Path);
}

bool HistoryWindowController::showInFolder(int row)
{
    const std::optional<HistoryEntry> e = m_model.entryAt(row);
    if (!e)
        return false;
    if (QFileInfo::exists(e->Path))
        return m_shell.showInFolder(e->Path);
    // The file is gone; its folder may still be there.
    const QString folder = QFileInfo(e->Path).absolutePath();
    return QFileInfo(folder).isDir() && m_shell.openFolder(folder);
}

bool HistoryWindowController::copyDois(const QList<int>& rows)
{
    QStringList dois;
    for (const HistoryEntry& e : entriesOf(rows))
        dois.append(e.Doi);
    if (dois.isEmpty())
        return false;
    m_shell.setClipboardText(dois.join(u'\n'));
    return true;
}

int HistoryWindowController::findMovedFiles(const QList<int>& rows)
{
    std::vector<HistoryEntry> gone;
    for (HistoryEntry& e : entriesOf(rows)) {
        // Only rows whose file is not intact and that have a recorded hash are searched for. A
        // file still at its path but with a different size counts as not intact.
        if (!HistoryFileIntact({e.Path, e.Size}) && !e.Sha256.isEmpty())
            gone.push_back(std::move(e));
    }
    if (gone.empty()) {
        m_prompts.showMessage(u"选中的记录中没有已移动或删除的文件。"_s, MessageIcon::Information);
        return 0;
    }
    const QString folder = m_prompts.chooseFolder(u"在哪个文件夹中查找移动的文件？"_s, QString());
    if (folder.isEmpty())
        return 0;
    // Only files of a wanted size are hashed: a folder of thousands costs a
    // look at each file's size and a read of a few.
    QMultiHash<qint64, const HistoryEntry*> wanted;
    for (const HistoryEntry& e : gone)
        wanted.insert(e.Size, &e);
    int found = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    // The walk stops early once every wanted entry has been matched.
    while (it.hasNext() && !wanted.isEmpty()) {
        const QString path = it.next();
        const qint64 size = it.fileInfo().size();
        if (!wanted.contains(size))
            continue;
        const QByteArray sha = FileSha256(path);
        // Among the entries of this size, the first with an equal hash takes the file and is
        // removed, so one file never serves two entries. The entry is removed even if moveEntry
        // fails, and then it is not counted as found.
        for (auto w = wanted.find(size); w != wanted.end() && w.key() == size; ++w) {
            if ((*w)->Sha256 != sha)
                continue;
            if (m_history.moveEntry((*w)->Id, path))
                ++found;
            wanted.erase(w);
            break;
        }
    }
    // Not found is gone minus found, so it includes entries whose move failed.
    m_prompts.showMessage(u"找到 "_s + QString::number(found) + u" 个文件，未找到 "_s
                              + QString::number(static_cast<int>(gone.size()) - found) + u" 个。"_s,
                          MessageIcon::Information);
    return found;
}

bool HistoryWindowController::exportRows(const QList<int>& rows)
{
    const std::vector<HistoryEntry> entries = entriesOf(rows);
    if (entries.empty()) {
        m_prompts.showMessage(u"请先选择要导出的记录。"_s, MessageIcon::Information);
        return false;
    }
    // The filter in the prompts' own form, as the list's exports give it.
    const QString path = m_prompts.chooseSaveFile(u"导出下载历史"_s, u"*.ris|*.ris|*.bib|*.bib|*.json|*.json"_s);
    if (path.isEmpty())
        return false;
    // The format is chosen by the chosen file's name; HistoryCitations merges rows that share a
    // DOI into one citation.
    const std::optional<CitationFormat> format = CitationFormatOfFile(path);
    if (!format) {
        m_prompts.showMessage(u"请选择 .ris、.bib 或 .json 文件。"_s, MessageIcon::Error);
        return false;
    }
    QString error;
    if (!WriteCitationFile(path, HistoryCitations(entries), *format, &error)) {
        m_prompts.showMessage(error, MessageIcon::Error);
        return false;
    }
    return true;
}

bool HistoryWindowController::removeRows(const QList<int>& rows)
{
    QList<qint64> ids;
    for (const HistoryEntry& e : entriesOf(rows))
        ids.append(e.Id);
    if (ids.isEmpty())
        return false;
    if (!m_prompts.askYesNo(u"从下载历史中删除选中的 "_s + QString::number(ids.size())
                                + u" 条记录吗？（文件本身不删除）"_s,
                            MessageIcon::Question))
        return false;
    // Only the records are removed, and only after the user agrees.
    return m_history.removeEntries(ids);
}

/*
 * Gathers the tasks one intake adds and lists them in a single model change. The constructor reads
 * the listed tasks' DOI keys once. take rejects duplicates against the list and against itself,
 * and addTo hands the survivors to changeAll.
 */
#include "newtaskbatch.h"

#include "downloadtablemodel.h"

#include "core/doi.h"

NewTaskBatch::NewTaskBatch(const DownloadList& list)
    : m_list(list)
{
    // Read once, not once a task.
    for (int p = 1; p <= list.count(); ++p) {
        const QString& url = list.TaskAt(p)->Url;
        // The task's own address stands in as the site address, so the DOI is read whichever
        // origin that address has.
        const QString listed = doi::OfAddress(url, url);
        if (!listed.isEmpty())
            m_listedDois.insert(doi::Key(listed));
    }
}

bool NewTaskBatch::take(NewTask task, const QString& doiKey)
{
    // Without a DOI the address is the key, so two addresses naming one DOI count as one task.
    const QString key = doiKey.isEmpty() ? task.Url : doiKey;
    if (m_taken.contains(key) || m_list.positionOfUrl(task.Url) != 0
        || (!doiKey.isEmpty() && m_listedDois.contains(doiKey))) {
        ++m_duplicates;
        return false;
    }
    m_taken.insert(key);
    m_tasks.append(std::move(task));
    return true;
}

int NewTaskBatch::addTo(DownloadTableModel& model, const QString& folder) const
{
    if (m_tasks.isEmpty())
        return 0;
    int added = 0;
    model.changeAll([&](DownloadList& list) {
        for (const NewTask& task : m_tasks) {
            if (!list.AddTask(task.Url, task.Name, task.Type, folder, {}))
                continue;
            // Positions run from 1, so count() is the task AddTask just appended.
            list.TaskAt(list.count())->Cited = task.Cited;
            ++added;
        }
    });
    return added;
}

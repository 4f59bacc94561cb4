#pragma once

#include <QHash>
#include <QString>

struct DownloadTask;

// The papers a folder holds already, by DOI: read from the citation files
// written beside them ("<name>.ris" naming "DO  - <doi>" beside "<name>.pdf"),
// once a folder, so that a paper fetched under another name (another naming
// pattern, a run of another day) is known by its DOI and not asked for again.
class PapersByDoi final {
public:
    // The path of the paper in folder whose citation names doi; empty when
    // none does, or when the paper beside the citation is gone.
    QString paperWith(const QString& folder, const QString& doi);
    // The folders are read again from the next look on (a new run).
    void forget() { m_byFolder.clear(); }

private:
    QHash<QString, QHash<QString, QString>> m_byFolder; // folder → DOI key → paper path
};

// The task's DOI: its citation's, else the one its address names.
QString DoiOfTask(const DownloadTask& task);

// Under "跳过" a task whose DOI a paper in its folder already has ends as
// "已存在，跳过" without a request, as one whose file name is taken does;
// false then. true (start it) otherwise.
bool CheckPaperByDoi(DownloadTask& task, PapersByDoi& papers);

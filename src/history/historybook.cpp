/*
 * Checks recorded files against the disk by path and size, picks the first intact one of a DOI's
 * list, and hashes files for the history's digest column.
 */
#include "historybook.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

bool HistoryFileIntact(const HistoryFile& file)
{
    const QFileInfo there(file.Path);
    return there.isFile() && there.size() == file.Size;
}

std::optional<HistoryFile> FileStillThere(DownloadHistoryBook& book, const QString& doi)
{
    if (doi.isEmpty())
        return std::nullopt;
    // recordedFiles lists newest first, so the first intact file is the newest one.
    for (const HistoryFile& file : book.recordedFiles(doi)) {
        if (HistoryFileIntact(file))
            return file;
    }
    return std::nullopt;
}

QByteArray FileSha256(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return hash.result();
}

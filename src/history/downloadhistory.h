#pragma once

#include "historybook.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>

#include <optional>

class UserPrompts;

// One row of the history as the window reads it.
struct HistoryEntry {
    qint64 Id = 0;
    QString Doi;
    QString Title;
    QString TitleMarkup;
    QString Authors; // "; " between names, as the window shows them
    QString Journal;
    QString Year;
    QString Path;
    qint64 Size = 0;
    QByteArray Sha256;
    QDateTime At;
    QString Url;
    QString Method;
    std::optional<CitedArticle> Cited;
};

// The per-user download history: one SQLite file in WAL mode, one connection,
// bound parameters only. A file that cannot serve (damaged, of a newer
// schema, on a read-only or full disk, held by another running copy) is
// reported once and the program goes on without it: downloads never wait for
// the history.
class DownloadHistory final : public QObject, public DownloadHistoryBook {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DownloadHistory)

public:
    // The schema this program writes; user_version in the file.
    static constexpr int kSchemaVersion = 2;
    // How long a write waits for another copy of the program to finish its own.
    static constexpr int kBusyWaitMs = 2000;

    // prompts hears of faults; give it prompts that never block inside a tick.
    explicit DownloadHistory(UserPrompts& prompts, QObject* parent = nullptr);
    ~DownloadHistory() override;

    // Opens the file at path, or begins it. A damaged file is set aside as
    // "<path>.damaged-<time>" and a new one begun; a file of a newer schema
    // is left alone. false when the history cannot serve this run.
    bool open(const QString& path);
    bool isOpen() const { return m_open; }
    QString path() const { return m_path; }
    // The connection, for a model that reads the table itself.
    QSqlDatabase database() const;

    QList<HistoryFile> recordedFiles(const QString& doi) override;
    void recordArrival(const HistoryArrival& arrival) override;
    void expectArrival(const HistoryArrival& arrival) override;

    std::optional<HistoryEntry> entry(qint64 id) const;
    bool removeEntries(const QList<qint64>& ids);
    // The file of an entry was found elsewhere.
    bool moveEntry(qint64 id, const QString& newPath);

signals:
    // Rows were added, removed or changed.
    void changed();

private:
    bool openConnection();
    void closeConnection();
    // The files expected at the last run's end: each one now in place is
    // recorded, the others forgotten.
    void settleExpected();
    // The schema's version in the file; nothing when the file is no database.
    std::optional<int> readVersion();
    bool migrateFrom(int version);
    bool setAside();
    // A write failed: said once a run, by its kind.
    void writeFailed(const QSqlError& error);

    UserPrompts& m_prompts;
    QString m_connection;
    QString m_path;
    bool m_open = false;
    bool m_reportedWriteFault = false;
    bool m_reportedBusy = false;
};

// history.sqlite in the per-user data folder, beside the kept lists.
QString DefaultHistoryPath();

// "hello" as a LIKE pattern that finds it anywhere, '\' escaping the pattern's own signs.
QString LikeAnywhere(const QString& text);

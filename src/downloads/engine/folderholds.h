#pragma once

#include "downloads/list/taskoutcome.h"

#include <QSet>
#include <QString>

#include <optional>

class DownloadList;
class UserPrompts;

// Save folders whose disk (or quota) ran full during the run. Every further
// start into such a folder would fail the same way and leave nothing behind
// but a long row of failures, so its waiting tasks wait, and the user is told
// once per folder; folders on other disks go on. The user acts (makes room,
// chooses another folder) and starts the downloads again, which lifts every
// hold.
class FolderHolds final {
public:
    explicit FolderHolds(UserPrompts& prompts)
        : m_prompts(prompts)
    {
    }

    // The disk of folder is full: its starts wait from now on. The first
    // time for a folder the user is told.
    void hold(const QString& folder);
    bool holds(const QString& folder) const;
    // Every task that waits is in a held folder (and one does wait): nothing
    // more will start until the user acts.
    bool holdsEveryWaitingTask(const DownloadList& list) const;
    void releaseAll() { m_held.clear(); }

    // The one message for a held folder.
    static QString message(const QString& folder);

private:
    static QString key(const QString& folder);

    UserPrompts& m_prompts;
    QSet<QString> m_held;
};

// The outcome a transfer's reason stands for when the body could not be kept
// on disk or the host could not be trusted; nullopt for every other reason.
std::optional<TaskOutcome> FaultOutcomeOfReason(const QString& reason);

#pragma once

#include <QString>

// The download window's status panel 2: the scheduler's messages ("正在下载:…")
// and, when a task is clicked, the path of its file. A click on the panel
// opens the file it refers to, which the panel knows from where its text
// came, never from the text itself: a message is not a file even where its
// words happen to name one.
class StatusFilePanel final {
public:
    // Returns the text the panel shows.
    QString showMessage(const QString& message);
    // path: the clicked task's file, or "" when it has none on disk.
    QString showTaskFile(const QString& path);

    // The file a click opens: the task's file while it is still there; "" when
    // the panel shows a message, or the file went since.
    QString fileToOpen() const;

private:
    QString m_file;
};

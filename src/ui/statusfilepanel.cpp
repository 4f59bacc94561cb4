/*
 * Remembers which file the panel's text came from: a message clears it and a task file sets it.
 */
#include "statusfilepanel.h"

#include <QFileInfo>

QString StatusFilePanel::showMessage(const QString& message)
{
    m_file.clear();
    return message;
}

QString StatusFilePanel::showTaskFile(const QString& path)
{
    m_file = path.trimmed();
    return path;
}

QString StatusFilePanel::fileToOpen() const
{
    // Rechecked on each click, so a file deleted since is not opened.
    return !m_file.isEmpty() && QFileInfo(m_file).isFile() ? m_file : QString();
}

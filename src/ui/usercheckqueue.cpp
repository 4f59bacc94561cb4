/*
 * Keeps the pages waiting for the person's check in arrival order, with the one the panel shows
 * and whether the panel is open. Each call returns the Change the caller must make to the panel.
 * Pages are held by QPointer, so a deleted page reads null and is dropped.
 */
#include "usercheckqueue.h"

void UserCheckQueue::dropGonePages()
{
    m_pages.removeAll(QPointer<QObject>());
}

QObject* UserCheckQueue::front() const
{
    for (const QPointer<QObject>& page : m_pages) {
        if (page != nullptr)
            return page;
    }
    return nullptr;
}

int UserCheckQueue::waitingCount() const
{
    int count = 0;
    for (const QPointer<QObject>& page : m_pages)
        count += page != nullptr ? 1 : 0;
    return count;
}

UserCheckQueue::Change UserCheckQueue::queueCheckPage(QObject* page)
{
    dropGonePages();
    if (page != nullptr && !m_pages.contains(page))
        m_pages.append(page);
    // Nothing changes when nothing waits or the front page is already shown; a new page simply
    // waits behind it.
    if (m_pages.isEmpty() || (m_shown != nullptr && m_shown == m_pages.first()))
        return Change::None;
    return showFront(m_open ? Change::NextPage : Change::OpenPanel);
}

UserCheckQueue::Change UserCheckQueue::checkPageOver(QObject* page)
{
    m_pages.removeAll(page);
    dropGonePages();
    // A shown page that is gone is over too: the person is not left before an empty view.
    if (page != m_shown && m_shown != nullptr)
        return Change::None;
    if (!m_open)
        return Change::None;
    // The next page waiting moves into the open panel; the panel closes only once none is left.
    if (!m_pages.isEmpty())
        return showFront(Change::NextPage);
    m_shown = nullptr;
    m_open = false;
    return Change::ClosePanel;
}

UserCheckQueue::Change UserCheckQueue::showFront(Change whenShown)
{
    m_shown = m_pages.first();
    m_open = true;
    return whenShown;
}

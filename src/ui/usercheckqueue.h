#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

// The pages of browser transfers that wait for the person: a bot check only
// a person can pass. The download window has one browser to show them in, so
// they take turns, first come first shown; each is shown until its check is
// over, then the next, and when none is left the window's own sign-in page
// comes back. A page that is gone (its transfer ended) leaves the queue.
class UserCheckQueue final {
public:
    // What the window does with its browser panel after a change.
    enum class Change {
        None,      // the page shown stays
        OpenPanel, // show front() in the panel, opened over the list
        NextPage,  // the panel stays open and shows front() instead
        ClosePanel // the sign-in page comes back and the panel closes
    };

    // A transfer's check needs the person; asking again for a waiting page
    // keeps its place.
    Change queueCheckPage(QObject* page);
    // The check is passed or given up; only the page on show moves the panel.
    Change checkPageOver(QObject* page);

    QObject* front() const;
    QObject* shownPage() const { return m_shown; }
    int waitingCount() const;

private:
    void dropGonePages();
    Change showFront(Change whenShown);

    QList<QPointer<QObject>> m_pages;
    QPointer<QObject> m_shown;
    bool m_open = false;
};

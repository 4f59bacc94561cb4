#include "ui/usercheckqueue.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Change = UserCheckQueue::Change;

// Three transfers' pages, in the order their checks arrive.
struct Pages {
    QObject a, b, c;
};

TEST(UserCheckQueue, PagesTakeTurnsInTheOrderTheirChecksCame)
{
    UserCheckQueue queue;
    Pages p;
    EXPECT_EQ(queue.queueCheckPage(&p.a), Change::OpenPanel);
    EXPECT_EQ(queue.shownPage(), &p.a);
    EXPECT_EQ(queue.queueCheckPage(&p.b), Change::None);
    EXPECT_EQ(queue.queueCheckPage(&p.c), Change::None);
    EXPECT_EQ(queue.queueCheckPage(&p.b), Change::None); // asked again: keeps its place
    EXPECT_EQ(queue.waitingCount(), 3);

    EXPECT_EQ(queue.checkPageOver(&p.c), Change::None); // not on show: the person goes on with a
    EXPECT_EQ(queue.shownPage(), &p.a);
    EXPECT_EQ(queue.checkPageOver(&p.a), Change::NextPage);
    EXPECT_EQ(queue.front(), &p.b);
    EXPECT_EQ(queue.shownPage(), &p.b);
    EXPECT_EQ(queue.checkPageOver(&p.b), Change::ClosePanel);
    EXPECT_EQ(queue.shownPage(), nullptr);
    EXPECT_EQ(queue.waitingCount(), 0);

    // A check over twice, or one never queued, moves nothing.
    EXPECT_EQ(queue.checkPageOver(&p.b), Change::None);
    EXPECT_EQ(queue.queueCheckPage(&p.c), Change::OpenPanel);
    EXPECT_EQ(queue.checkPageOver(&p.a), Change::None);
    EXPECT_EQ(queue.shownPage(), &p.c);
}

TEST(UserCheckQueue, PagesThatAreGoneLeaveTheQueue)
{
    struct Case {
        const char* Label;
        bool DeleteShown; // else the one waiting behind it
        Change WhenNextQueued;
    };
    const Case cases[] = {
        // The page on show went with its transfer: the next one comes up, the
        // panel is not left on a page that is no more.
        {"shown_page_gone", true, Change::NextPage},
        {"waiting_page_gone", false, Change::None},
    };
    for (const Case& c : cases) {
        UserCheckQueue queue;
        auto first = std::make_unique<QObject>();
        auto second = std::make_unique<QObject>();
        QObject third;
        ASSERT_EQ(queue.queueCheckPage(first.get()), Change::OpenPanel) << c.Label;
        ASSERT_EQ(queue.queueCheckPage(second.get()), Change::None) << c.Label;
        (c.DeleteShown ? first : second).reset();
        EXPECT_EQ(queue.waitingCount(), 1) << c.Label;
        EXPECT_EQ(queue.queueCheckPage(&third), c.WhenNextQueued) << c.Label;
        EXPECT_EQ(queue.shownPage(), c.DeleteShown ? second.get() : first.get()) << c.Label;
        EXPECT_EQ(queue.checkPageOver(queue.shownPage()), Change::NextPage) << c.Label;
        EXPECT_EQ(queue.shownPage(), &third) << c.Label;
        EXPECT_EQ(queue.checkPageOver(&third), Change::ClosePanel) << c.Label;
    }
}

TEST(UserCheckQueue, TheLastPageGoneWhileShownStillClosesThePanel)
{
    UserCheckQueue queue;
    auto page = std::make_unique<QObject>();
    QObject other;
    ASSERT_EQ(queue.queueCheckPage(page.get()), Change::OpenPanel);
    page.reset();
    // Whichever check ends next, the panel no longer shows a live page: it closes.
    EXPECT_EQ(queue.checkPageOver(&other), Change::ClosePanel);
    EXPECT_EQ(queue.queueCheckPage(&other), Change::OpenPanel);
}

} // namespace

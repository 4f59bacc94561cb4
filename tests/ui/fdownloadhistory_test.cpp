// The history window binds its search box, table and buttons to its
// controller: typing searches, a header click sorts, the buttons act on the
// selected rows.

#include "dialogfixture.h"

#include "history/downloadhistory.h"
#include "support/recordingshell.h"
#include "ui/fdownloadhistory.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(DownloadHistoryWindow, TypingSearchesHeaderClicksSortAndButtonsTakeTheSelection)
{
    // The fixture's temp folder holds both the SQLite history and the PDFs it records. The
    // recording shell collects open calls and clipboard text instead of acting on them.
    DialogFixture f;
    RecordingShell shell;
    DownloadHistory history(f.prompts);
    ASSERT_TRUE(history.open(f.temp.filePath(u"history.sqlite"_s)));
    const QStringList titles{u"Beta lactam"_s, u"Alpha helix"_s, u"Gamma ray"_s};
    // Titles are recorded out of alphabetical order so that the sort below has something to
    // reorder; each DOI ends in its index, so w2 is Gamma ray.
    for (int i = 0; i < titles.size(); ++i) {
        HistoryArrival a;
        a.Doi = u"10.1021/w"_s + QString::number(i);
        a.Title = titles.at(i);
        a.Path = f.temp.writeFile(u"w"_s + QString::number(i) + u".pdf"_s, "%PDF-1.7");
        a.Size = 8;
        history.recordArrival(a);
    }
    // Beta lactam stays in the history with its file gone; after the ascending sort it is row 1,
    // which the file-state check reads.
    QFile::remove(f.temp.filePath(u"w0.pdf"_s)); // one row whose file is gone
    fDownloadHistory window(history, f.prompts, shell);
    window.show();
    auto* view = control<QTableView>(window, u"ListView1"_s);
    auto* search = control<QLineEdit>(window, u"Text1"_s);
    EXPECT_EQ(window.windowTitle(), u"下载历史"_s);
    EXPECT_EQ(view->model()->rowCount(), 3);
    EXPECT_EQ(control<QLabel>(window, u"Label1"_s)->text(), u"3 条"_s);

    // Upper-case typing still finds Alpha helix, so the search ignores case, and the count label
    // follows the filtered rows.
    QTest::keyClicks(search, u"ALPHA"_s);
    ASSERT_EQ(view->model()->rowCount(), 1);
    EXPECT_EQ(control<QLabel>(window, u"Label1"_s)->text(), u"1 条"_s);
    EXPECT_EQ(view->model()->index(0, 0).data().toString(), u"Alpha helix"_s);
    search->clear();

    // Setting the header's sort indicator sorts the view just as a click would.
    view->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    QStringList shown;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        shown.append(view->model()->index(row, 0).data().toString());
    EXPECT_EQ(shown, (QStringList{u"Alpha helix"_s, u"Beta lactam"_s, u"Gamma ray"_s}));
    EXPECT_EQ(view->model()->index(1, HistoryTableModel::FileState).data().toString(), u"文件已移动或删除"_s);

    // After the sort, row 2 is Gamma ray, so the copy and open buttons must use w2's DOI and file.
    view->selectRow(2);
    click(window, u"Command3"_s);
    EXPECT_EQ(shell.clipboard, u"10.1021/w2"_s);
    click(window, u"Command1"_s);
    EXPECT_EQ(shell.calls, QStringList{u"openFile "_s + f.temp.filePath(u"w2.pdf"_s)});

    // What the user sees, written into the build folder to be looked at.
    window.resize(960, 360);
    // The short wait lets the resize be laid out and painted before the grab.
    QTest::qWait(50);
    const QString folder = QStringLiteral(PAPERPULL_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    EXPECT_TRUE(window.grab().toImage().save(folder + u"/fdownloadhistory.png"_s));
}

} // namespace

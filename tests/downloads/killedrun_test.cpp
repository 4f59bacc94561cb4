// A run of real transfers ended by a kill, then started again: nothing under
// a paper's name is ever less than the paper, and every paper the kill cut
// off is fetched again, whatever the killed run or an earlier version left.

#include "downloads/list/downloadlistfile.h"
#include "downloads/list/downloadtablemodel.h"
#include "downloads/list/taskoutcome.h"
#include "history/downloadhistory.h"
#include "support/recordingprompts.h"
#include "support/tempfolder.h"
#include "support/testhttpserver.h"

#include <QCryptographicHash>
#include <QDir>
#include <QSqlQuery>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using Route = TestHttpServer::Route;

namespace {

constexpr qint64 kPaperBytes = 400000;

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

qint64 partBytes(const QString& folder)
{
    qint64 bytes = 0;
    for (const QFileInfo& info : QDir(folder).entryInfoList({u".paperpull-*"_s}, QDir::Files | QDir::Hidden))
        bytes += info.size();
    return bytes;
}

int timesAsked(const TestHttpServer& server, const QByteArray& target)
{
    return static_cast<int>(std::count_if(server.requests.begin(), server.requests.end(),
                                          [&](const TestHttpServer::Request& r) { return r.Target == target; }));
}

TEST(KilledRunTest, NoPaperIsShortUnderItsNameAndEveryCutOffPaperIsFetchedAgain)
{
    const struct {
        const char* Label;
        const char* Method;
        int Papers;
    } cases[] = {{"parallel", "2", 6}, {"single_transfer", "1", 2}};
    for (const auto& c : cases) {
        TestHttpServer server;
        ASSERT_TRUE(server.listen());
        TempFolder temp;
        const QString folder = temp.makeFolder(u"papers"_s);
        const QString listFile = temp.filePath(u"downloads.dat"_s);
        QStringList urls;
        QList<QByteArray> bodies;
        for (int i = 0; i < c.Papers; ++i) {
            bodies.append(PdfBody(kPaperBytes, i + 1));
            const QByteArray target = "/paper" + QByteArray::number(i) + ".pdf";
            // Slow enough that the kill comes in the middle of the bodies.
            server.route(target, Route{.Body = bodies.back(), .DripBytes = 2000, .DripMs = 20});
            urls.append(server.url(QString::fromLatin1(target)));
        }
        const QStringList options{u"--list"_s, listFile, u"--folder"_s, folder, u"--method"_s,
                                  QString::fromLatin1(c.Method), u"--policy"_s, u"skip"_s};

        QProcess run;
        run.start(QStringLiteral(KEPTRUN_PROGRAM), options + urls);
        ASSERT_TRUE(run.waitForStarted()) << c.Label;
        // Bodies well on their way, and the list kept with them downloading.
        ASSERT_TRUE(QTest::qWaitFor([&] { return partBytes(folder) >= 40000 && QFile::exists(listFile); }, 20000))
            << c.Label;
        QTest::qWait(400);
        run.kill();
        ASSERT_TRUE(run.waitForFinished()) << c.Label;
        // The list as the kill left it loads, and what was running waits again.
        {
            DownloadList left;
            DownloadTableModel leftModel(left);
            RecordingPrompts leftPrompts;
            ASSERT_TRUE(downloadlistfile::Restore(listFile, leftModel, leftPrompts)) << c.Label;
            EXPECT_TRUE(leftPrompts.messages().isEmpty()) << c.Label << ": the list was not damaged";
            for (const DownloadTask& task : left.tasks()) {
                EXPECT_NE(task.State, TaskState::Downloading) << c.Label << " " << qPrintable(task.Name);
            }
        }
        const QStringList cutOff = [&] {
            QStringList asked;
            for (int i = 0; i < c.Papers; ++i) {
                // A paper that was whole before the kill (a slow machine) is
                // kept, not fetched again.
                const QString name = u"paper"_s + QString::number(i) + u".pdf"_s;
                if (timesAsked(server, "/" + name.toLatin1()) > 0 && !QFile::exists(folder + u'/' + name))
                    asked.append(name);
            }
            return asked;
        }();
        ASSERT_FALSE(cutOff.isEmpty()) << c.Label;
        for (int i = 0; i < c.Papers; ++i) {
            const QString path = folder + u"/paper"_s + QString::number(i) + u".pdf"_s;
            if (QFile::exists(path)) {
                EXPECT_EQ(contents(path), bodies[i]) << c.Label << " " << qPrintable(path); // whole, or not there
            }
        }
        // What an earlier version left of a download a kill cut off: its
        // claim of the name, two bytes, which "跳过" must not take for the paper.
        const QString claimed = folder + u"/paper"_s + QString::number(c.Papers - 1) + u".pdf"_s;
        if (!QFile::exists(claimed))
            temp.writeFile(u"papers/paper"_s + QString::number(c.Papers - 1) + u".pdf"_s, QByteArray("\x01\x00", 2));

        for (int i = 0; i < c.Papers; ++i)
            server.route("/paper" + QByteArray::number(i) + ".pdf", Route{.Body = bodies[i]});
        QProcess again;
        again.start(QStringLiteral(KEPTRUN_PROGRAM), options);
        ASSERT_TRUE(again.waitForStarted()) << c.Label;
        ASSERT_TRUE(QTest::qWaitFor([&] { return again.state() == QProcess::NotRunning; }, 60000)) << c.Label;
        EXPECT_EQ(again.exitCode(), 0) << c.Label << again.readAllStandardError().toStdString();
        EXPECT_EQ(again.readAllStandardOutput().trimmed(),
                  "completed=" + QByteArray::number(c.Papers) + " failed=0") << c.Label;

        for (int i = 0; i < c.Papers; ++i) {
            const QString name = u"paper"_s + QString::number(i) + u".pdf"_s;
            EXPECT_EQ(contents(folder + u'/' + name), bodies[i]) << c.Label << " " << qPrintable(name);
            if (cutOff.contains(name)) {
                EXPECT_EQ(timesAsked(server, "/" + name.toLatin1()), 2) << c.Label << " " << qPrintable(name);
            }
        }
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), c.Papers)
            << c.Label << ": no part file or claim is left";
        DownloadList kept;
        DownloadTableModel model(kept);
        RecordingPrompts prompts;
        ASSERT_TRUE(downloadlistfile::Restore(listFile, model, prompts)) << c.Label;
        ASSERT_EQ(kept.count(), c.Papers) << c.Label;
        for (const DownloadTask& task : kept.tasks()) {
            EXPECT_EQ(task.State, TaskState::Completed) << c.Label << " " << qPrintable(task.Name);
            EXPECT_NE(task.Outcome, TaskOutcome::AlreadyThere) << c.Label << " " << qPrintable(task.Name);
        }
    }
}

// The history file as it is on disk now: path, size and SHA-256 of each row.
struct HistoryRow {
    QString Path;
    qint64 Size;
    QByteArray Sha256;
};
QList<HistoryRow> historyRows(const QString& path)
{
    RecordingPrompts prompts;
    DownloadHistory history(prompts);
    QList<HistoryRow> rows;
    if (!history.open(path))
        return rows;
    QSqlQuery q(history.database());
    q.exec(u"SELECT path, size, sha256 FROM arrivals"_s);
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toLongLong(), q.value(2).toByteArray()});
    return rows;
}

// The files in folder that are a whole paper: bytes equal to one of bodies.
QStringList wholePapers(const QString& folder, const QList<QByteArray>& bodies)
{
    QStringList papers;
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files)) {
        if (bodies.contains(contents(info.filePath())))
            papers.append(info.absoluteFilePath());
    }
    return papers;
}

// Every row names a whole paper that is there, byte for byte as recorded, and
// every whole paper in the folder has its row.
void expectHistoryAgreesWithFolder(const QString& historyFile, const QString& folder, const QList<QByteArray>& bodies,
                                   const char* when)
{
    const QList<HistoryRow> rows = historyRows(historyFile);
    QStringList named;
    for (const HistoryRow& row : rows) {
        const QByteArray bytes = contents(row.Path);
        EXPECT_TRUE(bodies.contains(bytes)) << when << ": " << qPrintable(row.Path) << " is no whole paper";
        EXPECT_EQ(bytes.size(), row.Size) << when << ": " << qPrintable(row.Path);
        EXPECT_EQ(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256), row.Sha256)
            << when << ": " << qPrintable(row.Path);
        named.append(row.Path);
    }
    for (const QString& paper : wholePapers(folder, bodies))
        EXPECT_TRUE(named.contains(paper)) << when << ": " << qPrintable(paper) << " is not in the history";
}

TEST(KilledRunTest, TheHistoryAgreesWithTheFolderAfterAKillAndNoPaperIsFetchedTwice)
{
    constexpr int kPapers = 6;
    TestHttpServer server;
    ASSERT_TRUE(server.listen());
    TempFolder temp;
    const QString folder = temp.makeFolder(u"papers"_s);
    const QString historyFile = temp.filePath(u"data/history.sqlite"_s);
    QStringList urls;
    QList<QByteArray> bodies;
    QList<QByteArray> targets;
    for (int i = 0; i < kPapers; ++i) {
        bodies.append(PdfBody(kPaperBytes, i + 11));
        targets.append("/doi/pdf/10.1021/paper" + QByteArray::number(i));
        // Two arrive at once; the others are on their way when the kill comes.
        server.route(targets.back(), i < 2 ? Route{.Body = bodies.back()}
                                           : Route{.Body = bodies.back(), .DripBytes = 2000, .DripMs = 20});
        urls.append(server.url(QString::fromLatin1(targets.back())));
    }
    const auto options = [&](const QString& list, const QString& into) {
        return QStringList{u"--list"_s, list, u"--folder"_s, into, u"--history"_s, historyFile,
                           u"--method"_s, u"2"_s, u"--policy"_s, u"skip"_s};
    };
    const auto runToTheEnd = [&](const QStringList& arguments) {
        QProcess run;
        run.start(QStringLiteral(KEPTRUN_PROGRAM), arguments);
        EXPECT_TRUE(run.waitForStarted());
        EXPECT_TRUE(QTest::qWaitFor([&] { return run.state() == QProcess::NotRunning; }, 60000));
        EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
        return run.readAllStandardOutput().trimmed();
    };

    QProcess killed;
    killed.start(QStringLiteral(KEPTRUN_PROGRAM), options(temp.filePath(u"first.dat"_s), folder) + urls);
    ASSERT_TRUE(killed.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return wholePapers(folder, bodies).size() >= 2 && partBytes(folder) >= 40000; }, 20000));
    QTest::qWait(200);
    killed.kill();
    ASSERT_TRUE(killed.waitForFinished());
    ASSERT_LT(wholePapers(folder, bodies).size(), kPapers) << "the kill came after the run";
    expectHistoryAgreesWithFolder(historyFile, folder, bodies, "after the kill");
    EXPECT_GE(historyRows(historyFile).size(), 2);

    // The next start finishes the run; every paper is in the history once.
    for (int i = 0; i < kPapers; ++i)
        server.route(targets[i], Route{.Body = bodies[i]});
    EXPECT_EQ(runToTheEnd(options(temp.filePath(u"first.dat"_s), folder)),
              "completed=" + QByteArray::number(kPapers) + " failed=0");
    expectHistoryAgreesWithFolder(historyFile, folder, bodies, "after the next run");
    EXPECT_EQ(historyRows(historyFile).size(), kPapers);

    // Another list, another folder, the same papers: none is asked for again.
    QList<int> asked;
    for (const QByteArray& target : targets)
        asked.append(timesAsked(server, target));
    const QString elsewhere = temp.makeFolder(u"elsewhere"_s);
    const QString secondList = temp.filePath(u"second.dat"_s);
    EXPECT_EQ(runToTheEnd(options(secondList, elsewhere) + urls),
              "completed=" + QByteArray::number(kPapers) + " failed=0");
    for (int i = 0; i < kPapers; ++i)
        EXPECT_EQ(timesAsked(server, targets[i]), asked[i]) << qPrintable(QString::fromLatin1(targets[i]));
    EXPECT_TRUE(QDir(elsewhere).entryList(QDir::Files | QDir::Hidden).isEmpty());
    DownloadList kept;
    DownloadTableModel model(kept);
    RecordingPrompts prompts;
    ASSERT_TRUE(downloadlistfile::Restore(secondList, model, prompts));
    for (const DownloadTask& task : kept.tasks()) {
        EXPECT_EQ(task.Outcome, TaskOutcome::AlreadyThere) << qPrintable(task.Url);
        EXPECT_EQ(task.Progress, u"已有"_s) << qPrintable(task.Url);
        EXPECT_EQ(QFileInfo(TaskFilePath(task)).absolutePath(), QFileInfo(folder).absoluteFilePath());
    }
}

} // namespace

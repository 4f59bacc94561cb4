// Faults of the disk under a running list, with the real transfers against
// a local server: a full disk, a save folder that goes away or may not be
// written. Each fails the tasks it hits with its reason and keeps nothing of
// their bodies; everything else goes on.

#include "listfixture.h"

#include "core/listfile.h"
#include "core/programvalues.h"
#include "downloads/engine/downloadscontroller.h"
#include "downloads/engine/soundclips.h"
#include "downloads/list/downloadlistfile.h"
#include "downloads/list/taskoutcome.h"
#include "support/testhttpserver.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using Route = TestHttpServer::Route;

namespace {

// Overrides the sound call with an empty body, so the engine's notify sounds do nothing during
// these runs.
struct Silence final : SoundPlayer {
    void PlayNotifySound(int) override {}
};

// Returns an empty array for a file that cannot be opened, so a missing file and an empty one
// compare alike.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Part file names start with a dot, so QDir::Hidden is needed for them to be listed on Unix; an
// empty result means every part file was removed.
QStringList partFiles(const QString& folder)
{
    return QDir(folder).entryList({u".paperpull-*"_s}, QDir::Files | QDir::Hidden);
}

// A disk with little room, made one of two ways: a small tmpfs mounted on the
// folder where the test may mount, or else a limit on the size of any file
// the process writes. Either way the kernel refuses the write that goes past
// it, and the program meets the refusal where it writes a body.
class LittleRoom final {
public:
    enum class Way { SmallFileSystem, FileSizeLimit };

    // bytes is the tmpfs size for SmallFileSystem and the soft file-size limit for FileSizeLimit;
    // ready() reports whether that took effect.
    LittleRoom(Way way, const QString& folder, qint64 bytes)
        : m_way(way)
        , m_folder(QFile::encodeName(folder))
    {
        if (way == Way::SmallFileSystem) {
            const QByteArray options = "size=" + QByteArray::number(bytes);
            // Mounting needs privileges; without them m_ready stays false and the caller falls
            // back to the other way.
            m_ready = ::mount("tmpfs", m_folder.constData(), "tmpfs", 0, options.constData()) == 0;
            return;
        }
        // By default a write past RLIMIT_FSIZE raises SIGXFSZ, which ends the process; with the
        // signal ignored, the write fails with EFBIG and the program sees an ordinary write error.
        std::signal(SIGXFSZ, SIG_IGN); // a refused write, not the end of the process
        // The old limits are kept in m_saved so makeRoom can put them back. Only the soft limit is
        // lowered and the hard one stays, so raising it back is allowed.
        m_ready = ::getrlimit(RLIMIT_FSIZE, &m_saved) == 0;
        rlimit limited = m_saved;
        limited.rlim_cur = static_cast<rlim_t>(bytes);
        m_ready = m_ready && ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~LittleRoom() { makeRoom(); }

    bool ready() const { return m_ready; }
    // The user made room.
    void makeRoom()
    {
        // m_ready doubles as the undo flag: the test calls makeRoom itself and the destructor
        // calls it again, and that second call returns here.
        if (!m_ready)
            return;
        m_ready = false;
        // MNT_DETACH unmounts lazily, so files still open on the tmpfs do not keep the folder
        // mounted.
        if (m_way == Way::SmallFileSystem)
            ::umount2(m_folder.constData(), MNT_DETACH);
        else
            ::setrlimit(RLIMIT_FSIZE, &m_saved);
    }

private:
    Way m_way;
    QByteArray m_folder;
    rlimit m_saved{};
    bool m_ready = false;
};

// The engine with the real transfers, one per case: a fresh list, server and folder.
struct Rig {
    Rig()
    {
        // The server is bound before any route or task address is made from it.
        EXPECT_TRUE(server.listen());
        // With no pause between starts to the same host, every task can go to the one local server
        // without waiting.
        values.SecondsBetweenHostStarts = 0;
    }

    // Serves a PdfBody of the given size and seed at "/<name>.pdf" and adds a task for it. A
    // positive dripMs sends the body in 4000-byte pieces with that delay, so the transfer lasts
    // long enough for the test to act during it. Returns the list count, which is the new task's
    // 1-based position.
    int addPaper(const QString& folder, const QString& name, qint64 bytes, int seed, int dripMs = 0)
    {
        const QByteArray target = "/" + name.toLatin1() + ".pdf";
        server.route(target, Route{.Body = PdfBody(bytes, seed), .DripBytes = dripMs > 0 ? 4000 : 0, .DripMs = dripMs});
        engine.model().AddTask(server.url(QString::fromLatin1(target)), name, u"pdf"_s, folder, {});
        return engine.list().count();
    }

    bool runUntilOver(int waitMs = 20000)
    {
        // Runs the event loop until the scheduler reports its run over; returns false after
        // waitMs.
        return QTest::qWaitFor([&] { return engine.scheduler().RunOver(); }, waitMs);
    }

    const DownloadTask& task(int position) { return *engine.list().TaskAt(position); }

    TestHttpServer server;
    ProgramValues values;
    ListFixture f;
    Silence sounds;
    // Declared last, so values, the fixture's prompts and shell, and sounds all exist before the
    // engine is built from them.
    DownloadsController engine{values, f.prompts, f.shell, sounds, {.UserAgent = u"PaperpullTest"_s}};
};

TEST(SaveFaults, FullDiskFailsItsTaskKeepsTheOldFileAndHoldsOnlyItsFolder)
{
    // The same checks run under each way of filling the disk, each with a fresh Rig and its own
    // folders.
    for (const LittleRoom::Way way : {LittleRoom::Way::SmallFileSystem, LittleRoom::Way::FileSizeLimit}) {
        const char* label = way == LittleRoom::Way::SmallFileSystem ? "small file system" : "file-size limit";
        Rig r;
        const QString full = r.f.temp.makeFolder(QString::fromLatin1(label).replace(u' ', u'-') + u"-full"_s);
        const QString roomy = r.f.temp.makeFolder(QString::fromLatin1(label).replace(u' ', u'-') + u"-roomy"_s);
        // 128 KiB of room; big is three times that, small a third of it.
        const qint64 room = 128 * 1024;
        LittleRoom little(way, full, room);
        // Only the mount may be refused; the file-size limit must always take effect.
        if (!little.ready()) {
            // Not allowed to mount here: the file-size limit of the next row
            // meets the same write.
            ASSERT_EQ(way, LittleRoom::Way::SmallFileSystem) << label;
            std::printf("[ note     ] no mount allowed: the full disk is tried with a file-size limit only\n");
            continue;
        }
        // Written after the limit is set, and small enough to fit under it.
        const QByteArray old = "%PDF-1.4 the paper as it was";
        const QString keptPath = full + u"/Kept.pdf"_s;
        {
            QFile kept(keptPath);
            ASSERT_TRUE(kept.open(QIODevice::WriteOnly) && kept.write(old) == old.size()) << label;
        }
        const qint64 big = 3 * room;
        const qint64 small = room / 3; // under the file-size limit as well
        // Kept targets the existing Kept.pdf under Overwrite and drips, so it is the body that
        // runs into the full disk.
        const int overwritten = r.addPaper(full, u"Kept"_s, big, 1, 5);
        const int roomy1 = r.addPaper(roomy, u"Roomy1"_s, small, 2);
        const int held1 = r.addPaper(full, u"Held1"_s, small, 3);
        const int roomy2 = r.addPaper(roomy, u"Roomy2"_s, small, 4);
        const int held2 = r.addPaper(full, u"Held2"_s, small, 5);
        const int roomy3 = r.addPaper(roomy, u"Roomy3"_s, small, 6);
        // One thread runs the tasks one at a time in list order. Kept fails first; after that both
        // Held tasks in the same folder stay waiting while the roomy ones complete.
        r.engine.scheduler().switches().Policy = DuplicatePolicy::Overwrite;
        r.engine.scheduler().switches().ThreadCount = 1;
        r.engine.scheduler().StartDownloads();
        ASSERT_TRUE(r.runUntilOver()) << label;

        EXPECT_EQ(r.task(overwritten).State, TaskState::Failed) << label;
        EXPECT_EQ(r.task(overwritten).Outcome, TaskOutcome::DiskFull) << label;
        EXPECT_EQ(r.task(overwritten).Progress, u"磁盘空间不足"_s) << label;
        // The body went into a part file, so the refused write left Kept.pdf as it was.
        EXPECT_EQ(contents(keptPath), old) << label << ": the overwrite never touched the old file";
        EXPECT_EQ(partFiles(full), QStringList()) << label << ": the part file is gone";
        for (const int p : {held1, held2}) {
            EXPECT_EQ(r.task(p).State, TaskState::Waiting) << label << " " << qPrintable(r.task(p).Name);
        }
        for (const int p : {roomy1, roomy2, roomy3}) {
            EXPECT_EQ(r.task(p).State, TaskState::Completed) << label << " " << qPrintable(r.task(p).Name);
        }
        // Two tasks were held, yet the folder is reported once, with its native path.
        ASSERT_EQ(r.f.prompts.messages().size(), 1) << label << ": one message for the folder";
        EXPECT_TRUE(r.f.prompts.messages().front().startsWith(u"磁盘空间不足："_s)) << label;
        EXPECT_TRUE(r.f.prompts.messages().front().contains(QDir::toNativeSeparators(full))) << label;

        // The user makes room and starts again: the held tasks go on.
        little.makeRoom();
        // A second start after room is made runs the held tasks, and no further message comes.
        r.engine.scheduler().StartDownloads();
        ASSERT_TRUE(r.runUntilOver()) << label;
        for (const int p : {held1, held2}) {
            EXPECT_EQ(r.task(p).State, TaskState::Completed) << label << " " << qPrintable(r.task(p).Name);
        }
        EXPECT_EQ(r.f.prompts.messages().size(), 1) << label;
    }
}

TEST(SaveFaults, TheListIsKeptWithTheFullDisksReason)
{
    Rig r;
    const QString full = r.f.temp.makeFolder(u"full"_s);
    // A 64 KiB file-size limit: the list file stays under it, while the 256 KiB body does not.
    LittleRoom little(LittleRoom::Way::FileSizeLimit, full, 64 * 1024);
    ASSERT_TRUE(little.ready());
    const QString listPath = r.f.temp.filePath(u"downloads.dat"_s);
    // The list is kept in this file from now on, so the failed task's outcome is written there.
    ASSERT_TRUE(r.engine.keepListIn(listPath));
    const int failed = r.addPaper(full, u"Big"_s, 256 * 1024, 1);
    r.engine.scheduler().StartDownloads();
    ASSERT_TRUE(r.runUntilOver());
    ASSERT_EQ(r.task(failed).Outcome, TaskOutcome::DiskFull);
    // Room is made before reading back, so neither the read nor a later save is limited.
    little.makeRoom();
    // Kept a moment after the change, as every change of the list.
    DownloadList kept;
    DownloadTableModel model(kept);
    RecordingPrompts prompts;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // Cleared before each try, so each restore is counted on an empty list.
            kept.clear();
            // Succeeds only once the saved list holds the one task with the disk-full outcome.
            return downloadlistfile::Restore(listPath, model, prompts) && kept.count() == 1
                && kept.TaskAt(1)->Outcome == TaskOutcome::DiskFull;
        },
        5000));
}

TEST(SaveFaults, AFolderThatGoesAwayOrMayNotBeWrittenFailsOnlyItsTasks)
{
    enum class Fault { RemovedWhileBodiesArrive, ReadOnly };
    const struct {
        const char* Label;
        Fault What;
        const char16_t* Reason;
    } cases[] = {
        {"removed while bodies arrive", Fault::RemovedWhileBodiesArrive, u"保存文件夹不存在"},
        {"read-only", Fault::ReadOnly, u"保存文件夹不可写入"},
    };
    for (const auto& c : cases) {
        Rig r;
        const QString doomed = r.f.temp.makeFolder(QString::fromLatin1(c.Label).replace(u' ', u'-'));
        const QString other = r.f.temp.makeFolder(QString::fromLatin1(c.Label).replace(u' ', u'-') + u"-other"_s);
        bool boundReadOnly = false;
        if (c.What == Fault::ReadOnly) {
            // A normal user's folder loses its write bit; root ignores permission bits, hence the
            // read-only bind mount below.
            if (::geteuid() != 0) {
                QFile::setPermissions(doomed, QFile::ReadOwner | QFile::ExeOwner);
            } else {
                // Root writes anywhere permissions say no: only a read-only mount stops it.
                const QByteArray path = QFile::encodeName(doomed);
                // The folder is bind-mounted onto itself and then remounted read-only; both steps
                // must succeed.
                boundReadOnly = ::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) == 0
                    && ::mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
                // On failure, any half-made bind is detached and the case is skipped.
                if (!boundReadOnly) {
                    ::umount2(path.constData(), MNT_DETACH);
                    std::printf("[ note     ] no mount allowed: the read-only folder is not tried as root\n");
                    continue;
                }
            }
        }
        // 200 KiB sent in 4000-byte pieces every 20 ms takes about a second per task, so all four
        // run together under four threads.
        const qint64 bytes = 200 * 1024;
        const int a = r.addPaper(doomed, u"A1"_s, bytes, 1, 20);
        const int b = r.addPaper(other, u"B1"_s, bytes, 2, 20);
        const int a2 = r.addPaper(doomed, u"A2"_s, bytes, 3, 20);
        const int b2 = r.addPaper(other, u"B2"_s, bytes, 4, 20);
        r.engine.scheduler().switches().ThreadCount = 4;
        r.engine.scheduler().StartDownloads();
        if (c.What == Fault::RemovedWhileBodiesArrive) {
            // Both doomed tasks have part files, so their bodies are arriving when the folder is
            // removed.
            ASSERT_TRUE(QTest::qWaitFor([&] { return partFiles(doomed).size() == 2; }, 10000)) << c.Label;
            ASSERT_TRUE(QDir(doomed).removeRecursively()) << c.Label;
        }
        ASSERT_TRUE(r.runUntilOver());
        // The bind mount is undone once the run is over, before the files are checked.
        if (boundReadOnly)
            ::umount2(QFile::encodeName(doomed).constData(), MNT_DETACH);
        for (const int p : {a, a2}) {
            EXPECT_EQ(r.task(p).State, TaskState::Failed) << c.Label << " " << qPrintable(r.task(p).Name);
            EXPECT_EQ(r.task(p).Progress, QString::fromUtf16(c.Reason)) << c.Label << " " << qPrintable(r.task(p).Name);
            // Neither failed task left a file under its name.
            EXPECT_FALSE(QFile::exists(TaskFilePath(r.task(p)))) << c.Label;
        }
        for (const int p : {b, b2}) {
            EXPECT_EQ(r.task(p).State, TaskState::Completed) << c.Label << " " << qPrintable(r.task(p).Name);
            // The seeds follow the addPaper calls: B1 was given 2 and B2 was given 4.
            EXPECT_EQ(contents(TaskFilePath(r.task(p))), PdfBody(bytes, p == b ? 2 : 4)) << c.Label;
        }
        // The completed tasks left no part files behind in their folder.
        EXPECT_EQ(partFiles(other), QStringList()) << c.Label;
        EXPECT_TRUE(r.f.prompts.messages().isEmpty()) << c.Label << ": only a full disk holds a folder";
    }
}

} // namespace

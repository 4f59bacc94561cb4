#include "listfixture.h"

#include "core/citationreaders.h"
#include "core/legacytext.h"
#include "downloads/list/listcommands.h"
#include "downloads/list/requeue.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Base classes are built before members, so the fixture's model, activity, prompts and shell
// already exist when `commands` is constructed from them.
class ListCommandsTest : public ::testing::Test, public ListFixture {
protected:
    DownloadListCommands commands{model, activity, prompts, shell};
};

// `RequeueTask` on a completed web page resets it to Waiting with type "xxx" and untouched fields.
// It deletes both the page file and a stale "t0.xxx" left from an earlier attempt.
TEST_F(ListCommandsTest, RequeueTurnsWebPagesIntoXxxAndRemovesBothFiles)
{
    add({{Completed, u"HTML"_s, u"10"_s, u"10"_s, u"100%"_s, true}});
    temp.writeFile(u"t0.xxx"_s, "left by an earlier try");
    RequeueTask(*list.TaskAt(1));
    const DownloadTask& t = *list.TaskAt(1);
    EXPECT_EQ(t.State, Waiting);
    EXPECT_EQ(t.Type, u"xxx"_s);
    EXPECT_TRUE(IsUntouched(t));
    EXPECT_FALSE(QFile::exists(temp.filePath(u"t0.HTML"_s)));
    EXPECT_FALSE(QFile::exists(temp.filePath(u"t0.xxx"_s)));
}

// A table of commands is run against the same seven rows. Each case builds a fresh fixture, so one
// command's re-queuing cannot leak into the next case.
TEST_F(ListCommandsTest, RedownloadCommandsPickTheirTasks)
{
    using Command = void (DownloadListCommands::*)();
    struct Case {
        const char* Label;
        // A pointer to a member function lets one loop run each command through `(cmd.*c.Run)()`.
        Command Run;
        std::vector<QString> Expected; // types after the command; "W" marks re-queued
    };
    // Rows: failed pdf, completed htm, completed xml, waiting htm, downloading pdf,
    // selected completed pdf, failed html.
    const std::vector<Row> rows = {
        {Failed, u"pdf"_s, u"5"_s},
        {Completed, u"htm"_s, u"5"_s},
        {Completed, u"xml"_s, u"5"_s},
        {Waiting, u"htm"_s},
        {Downloading, u"pdf"_s, u"5"_s},
        {Completed, u"pdf"_s, u"5"_s, {}, {}, false, true},
        {Failed, u"html"_s, u"5"_s},
    };
    // A failed "html" comes back as "xxx", but a failed "pdf" keeps its type. The combined command
    // skips the completed "xml" that the web-page command takes. Only row 6 is selected.
    const Case cases[] = {
        {"failed", &DownloadListCommands::RedownloadFailedTasks,
         {u"W pdf"_s, u"htm"_s, u"xml"_s, u"htm"_s, u"pdf"_s, u"pdf"_s, u"W xxx"_s}},
        {"web_pages_xml_too", &DownloadListCommands::RedownloadWebPageTasks,
         {u"pdf"_s, u"W xxx"_s, u"W xxx"_s, u"htm"_s, u"pdf"_s, u"pdf"_s, u"W xxx"_s}},
        {"failed_and_web_pages_not_xml", &DownloadListCommands::RedownloadFailedAndWebPageTasks,
         {u"W pdf"_s, u"W xxx"_s, u"xml"_s, u"htm"_s, u"pdf"_s, u"pdf"_s, u"W xxx"_s}},
        {"selected", &DownloadListCommands::RedownloadSelectedTasks,
         {u"pdf"_s, u"htm"_s, u"xml"_s, u"htm"_s, u"pdf"_s, u"W pdf"_s, u"html"_s}},
    };
    for (const Case& c : cases) {
        ListFixture f;
        f.add(rows);
        DownloadListCommands cmd(f.model, f.activity, f.prompts, f.shell);
        f.activity.active = true; // re-download never refuses
        (cmd.*c.Run)();
        for (int p = 1; p <= f.list.count(); ++p) {
            const DownloadTask& t = *f.list.TaskAt(p);
            // A row counts as re-queued when it is now Waiting with an empty Size but was not
            // Waiting before. The third condition keeps row 4, which was seeded as Waiting, from
            // matching.
            const bool requeued = t.State == Waiting && t.Size.isEmpty() && rows[size_t(p - 1)].State != Waiting;
            EXPECT_EQ((requeued ? u"W "_s : QString()) + t.Type, c.Expected[size_t(p - 1)]) << c.Label << " row " << p;
        }
        // Row 5 is Downloading and must survive every command untouched.
        EXPECT_EQ(f.list.TaskAt(5)->State, Downloading) << c.Label;
    }
}

TEST_F(ListCommandsTest, RedownloadSmallTasks)
{
    // The six rows exercise the size threshold: equal sizes below it, a size written with a comma,
    // a size equal to it, a failed row whose two size columns differ, an unreadable size, and a
    // download in progress.
    add({
        {Completed, u"pdf"_s, u"30000"_s, u"30000"_s},
        {Failed, u"pdf"_s, u"30,000"_s, u"30000"_s},
        {Completed, u"pdf"_s, u"50000"_s, u"50000"_s},
        {Failed, u"pdf"_s, u"30000"_s, u"20000"_s},
        {Completed, u"pdf"_s, u"未知"_s, u"100"_s},
        {Downloading, u"pdf"_s, u"100"_s, u"100"_s},
    });
    // The answer is padded with spaces, and the command still reads it as 50000.
    prompts.textAnswers = {u" 50000 "_s};
    commands.RedownloadSmallTasks();
    EXPECT_EQ(prompts.shown.front().Text, u"请输入数字："_s);
    // With 50000 as the answer, rows 1 and 2 (30000) are re-queued. Row 3 (50000) stays, so only
    // sizes below the answer qualify. Rows 4, 5 and 6 keep their states.
    const std::vector<TaskState> expected = {Waiting, Waiting, Completed, Failed, Completed, Downloading};
    for (int p = 1; p <= list.count(); ++p)
        EXPECT_EQ(list.TaskAt(p)->State, expected[size_t(p - 1)]) << p;

    // An empty answer, a non-numeric answer and a null answer (a cancelled prompt) must each leave
    // a 1-byte completed task alone.
    for (const QString& answer : {u""_s, u"abc"_s, QString()}) {
        ListFixture f;
        f.add({{Completed, u"pdf"_s, u"1"_s, u"1"_s}});
        DownloadListCommands cmd(f.model, f.activity, f.prompts, f.shell);
        f.prompts.textAnswers = {answer};
        cmd.RedownloadSmallTasks();
        EXPECT_EQ(f.list.TaskAt(1)->State, Completed);
    }
}

TEST_F(ListCommandsTest, ClearFailedKeepsOthersAndUpdatesLabelWithOneReset)
{
    add({{Failed}, {Failed}, {Completed}, {Failed}});
    // The spy counts model resets, so three removals must still produce a single reset.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    commands.ClearFailedTasks();
    EXPECT_EQ(names(), QStringList{u"t2"_s});
    EXPECT_EQ(resets.count(), 1); // the reset the label follows
    EXPECT_EQ(commands.TaskCountLabelText(), u"1条"_s);
}

TEST_F(ListCommandsTest, ClearCommandsRefuseWhileDownloadsActive)
{
    // Row 2 is selected, so the selected-clear command has something it would remove if it were
    // allowed to run.
    add({{Failed}, {Completed, u"pdf"_s, {}, {}, {}, false, true}});
    activity.active = true;
    // A yes answer is queued, yet the clear-all command must still refuse while downloads are
    // active, and the list keeps both rows.
    prompts.yesNoAnswers = {true};
    commands.ClearFailedTasks();
    commands.ClearCompletedTasks();
    commands.ClearSelectedTasks();
    commands.ClearAllTasks();
    EXPECT_EQ(list.count(), 2);
    // All four clear commands show the same information message and remove nothing.
    EXPECT_EQ(prompts.messages(), QStringList(4, u"停止下载以后，才能执行此操作！"_s));
    EXPECT_EQ(prompts.shown[0].Icon, MessageIcon::Information);
}

TEST_F(ListCommandsTest, ClearSelectedAndCompleted)
{
    // Only row 2 is selected. Clearing completed tasks afterwards removes t0 and t3, leaving only
    // the failed t2.
    add({{Completed}, {Waiting, u"pdf"_s, {}, {}, {}, false, true}, {Failed}, {Completed}});
    commands.ClearSelectedTasks();
    EXPECT_EQ(names(), (QStringList{u"t0"_s, u"t2"_s, u"t3"_s}));
    commands.ClearCompletedTasks();
    EXPECT_EQ(names(), QStringList{u"t2"_s});
}

TEST_F(ListCommandsTest, ClearAllAsksFirst)
{
    add({{Completed}, {Waiting}});
    // The first no keeps the list. The second call consumes the yes and empties it.
    prompts.yesNoAnswers = {false, true};
    commands.ClearAllTasks();
    EXPECT_EQ(list.count(), 2);
    commands.ClearAllTasks();
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(prompts.shown[0].Text, u"您确定要清空列表的所有信息吗？"_s);
    EXPECT_EQ(commands.TaskCountLabelText(), u"0条"_s);
}

TEST_F(ListCommandsTest, DeleteFileCommandsKeepTasks)
{
    // Each row is seeded with its file present, so `fileOf` can show which deletions happened.
    add({{Failed, u"pdf"_s, {}, {}, {}, true},
         {Completed, u"xml"_s, {}, {}, {}, true},
         {Completed, u"pdf"_s, {}, {}, {}, true},
         {Waiting, u"htm"_s, {}, {}, {}, true}});
    commands.DeleteWebPageFiles();
    // Only the completed "xml" file goes. The Waiting "htm" file is kept.
    EXPECT_EQ((std::vector<bool>{fileOf(1), fileOf(2), fileOf(3), fileOf(4)}),
              (std::vector<bool>{true, false, true, true}));
    commands.DeleteFailedFiles();
    EXPECT_FALSE(fileOf(1));
    EXPECT_TRUE(fileOf(3));
    // Deleting files keeps all four tasks, and their states are unchanged.
    EXPECT_EQ(list.count(), 4);
    EXPECT_EQ(list.TaskAt(2)->State, Completed);
}

TEST_F(ListCommandsTest, CancelFailsOnlySelectedWaitingTasks)
{
    // Rows 1 and 2 are selected. Only the selected Waiting row becomes Failed. The selected
    // Completed row and the unselected Waiting row are left as they were.
    add({{Waiting, u"pdf"_s, {}, {}, {}, false, true}, {Completed, u"pdf"_s, {}, {}, {}, false, true}, {Waiting}});
    commands.CancelSelectedTasks();
    EXPECT_EQ(list.TaskAt(1)->State, Failed);
    EXPECT_EQ(list.TaskAt(2)->State, Completed);
    EXPECT_EQ(list.TaskAt(3)->State, Waiting);

    // The `busy` flag, not `active`, makes cancelling refuse with an error icon, even for a
    // selected Waiting task.
    activity.busy = true;
    list.TaskAt(3)->Selected = true;
    commands.CancelSelectedTasks();
    EXPECT_EQ(list.TaskAt(3)->State, Waiting);
    EXPECT_EQ(prompts.shown.back().Text, u"停止下载后方可设置！"_s);
    EXPECT_EQ(prompts.shown.back().Icon, MessageIcon::Error);
}

TEST_F(ListCommandsTest, SelectAllAndNone)
{
    add({{Waiting}, {Failed}});
    commands.SelectAllTasks();
    EXPECT_TRUE(list.TaskAt(1)->Selected && list.TaskAt(2)->Selected);
    commands.SelectNoTasks();
    EXPECT_FALSE(list.TaskAt(1)->Selected || list.TaskAt(2)->Selected);
}

TEST_F(ListCommandsTest, OpenCommandsOnTheCurrentTask)
{
    add({{Completed, u"pdf"_s, {}, {}, {}, true}, {Completed, u""_s}});
    // No current position has been set yet, so the command neither calls the shell nor prompts.
    commands.OpenTaskFile(); // no current row: nothing
    EXPECT_TRUE(shell.calls.isEmpty());
    EXPECT_TRUE(prompts.shown.isEmpty());

    list.setCurrentPosition(1);
    commands.OpenTaskFile();
    commands.OpenTaskFolder();
    commands.OpenTaskInNotepad();
    commands.CopyTaskName();
    const QString path = temp.filePath(u"t0.pdf"_s);
    EXPECT_EQ(shell.calls, (QStringList{u"openFile "_s + path, u"showInFolder "_s + path,
                                        u"startTextEditor "_s + path}));
    EXPECT_EQ(shell.clipboard, u"t0"_s);

    // With `accepts` false, the shell reports failure, and the folder command turns that into a
    // message.
    shell.accepts = false;
    commands.OpenTaskFolder();
    EXPECT_EQ(prompts.messages(), QStringList{u"打开失败！"_s});
}

TEST_F(ListCommandsTest, OpenCommandsReportMissingFilesAndFolders)
{
    add({{Completed, u""_s}});
    // The task's type is empty, so the file it looks for starts with "t0."; a file named "t0"
    // alone is not found.
    temp.writeFile(u"t0"_s, "a file without the dot"); // the open commands look for "t0."
    list.setCurrentPosition(1);
    commands.OpenTaskFile();
    commands.OpenTaskInNotepad();
    commands.OpenTaskFolder();
    EXPECT_EQ(prompts.messages(), (QStringList{u"该文件不存在！"_s, u"该文件不存在！"_s}));
    // Only the folder command reaches the shell, opening the task's folder itself with a trailing
    // slash because no file was found.
    EXPECT_EQ(shell.calls, QStringList{u"openFolder "_s + temp.path() + u'/'});

    // Pointing `Folder` at a path that does not exist makes the folder command report the missing
    // folder instead.
    list.TaskAt(1)->Folder = temp.filePath(u"gone/"_s);
    commands.OpenTaskFolder();
    EXPECT_EQ(prompts.messages().back(), u"文件夹不存在！"_s);
}

TEST_F(ListCommandsTest, EditorAcceptsUpTo2048KB)
{
    add({{Completed, u"txt"_s}});
    list.setCurrentPosition(1);
    // 2097152 bytes is 2048 × 1024, the largest size still handed to the editor. One more byte is
    // refused with a message, and no new shell call is made.
    const QString path = temp.writeFile(u"t0.txt"_s, QByteArray(2097152, 'a'));
    commands.OpenTaskInNotepad();
    EXPECT_EQ(shell.calls.size(), 1);
    temp.writeFile(u"t0.txt"_s, QByteArray(2097153, 'a'));
    commands.OpenTaskInNotepad();
    EXPECT_EQ(shell.calls.size(), 1);
    EXPECT_EQ(prompts.messages(), QStringList{u"该文件太大，超过了2M，不便于用记事本打开！"_s});
}

TEST_F(ListCommandsTest, ExportNames)
{
    add({{Completed}, {Failed}, {Waiting}});
    list.TaskAt(2)->Name = u"中文名"_s;
    const QString all = temp.filePath(u"all.txt"_s);
    const QString unfinished = temp.filePath(u"unfinished.txt"_s);
    // Three file answers are queued: one for the full list, one for unfinished tasks, and a null
    // one that cancels the third export.
    prompts.fileAnswers = {all, unfinished, QString()};
    commands.ExportTaskNames(false);
    commands.ExportTaskNames(true);
    commands.ExportTaskNames(true); // cancelled: nothing written
    QFile a(all), u(unfinished);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && u.open(QIODevice::ReadOnly));
    // The names are written in the legacy encoding with CRLF line ends. The unfinished export
    // leaves out the Completed t0.
    EXPECT_EQ(a.readAll(), legacytext::encode(u"t0\r\n中文名\r\nt2\r\n"_s));
    EXPECT_EQ(u.readAll(), legacytext::encode(u"中文名\r\nt2\r\n"_s));
    // The save dialog's filter string is recorded as the text of the first prompt.
    EXPECT_EQ(prompts.shown[0].Text, u"|*.txt|*.txt|*.ris|*.ris|*.bib|*.bib|*.json|*.json"_s);
}

TEST_F(ListCommandsTest, ExportCitationsOfTheTasksFromResultPages)
{
    add({{Completed}, {Failed}, {Waiting}, {Waiting}});
    // The lambda attaches a `CitedArticle` to a task, tying its `Url` to the task's own. It varies
    // the DOI by position so records can be told apart.
    const auto cite = [this](int position, const QString& title, const QString& author, const QString& year) {
        CitedArticle article;
        article.Title = title;
        article.Url = list.TaskAt(position)->Url;
        article.Meta.Authors = {author};
        article.Meta.Year = year;
        article.Meta.Doi = u"10.1021/x"_s + QString::number(position);
        list.TaskAt(position)->Cited = article;
    };
    cite(1, u"Done {braced}"_s, u"Zoë Müller"_s, u"2024"_s);
    cite(2, u"Failed one"_s, u"Müller, Z."_s, u"2024"_s);
    cite(4, u"Waiting one"_s, u"Li Hua"_s, u"2023"_s); // task 3 was typed in: nothing to cite
    // The upper-case ".RIS" extension still selects RIS output.
    const QString ris = temp.filePath(u"all.RIS"_s);
    const QString bib = temp.filePath(u"unfinished.bib"_s);
    prompts.fileAnswers = {ris, bib};
    commands.ExportTaskNames(false);
    commands.ExportTaskNames(true);
    EXPECT_TRUE(prompts.messages().isEmpty());

    QFile r(ris), b(bib);
    ASSERT_TRUE(r.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    const std::optional<std::vector<RisRecord>> records = ReadRis(QString::fromUtf8(r.readAll()));
    ASSERT_TRUE(records);
    // Three RIS records are expected: tasks 1, 2 and 4, since task 3 has no citation.
    ASSERT_EQ(records->size(), 3u);
    EXPECT_EQ((*records)[0].value(u"TI"_s), QStringList{u"Done {braced}"_s});
    // The third record is task 4, whose DOI ends in "x4".
    EXPECT_EQ((*records)[2].value(u"DO"_s), QStringList{u"10.1021/x4"_s});
    const std::optional<std::vector<BibEntry>> entries = ReadBibTex(QString::fromUtf8(b.readAll()));
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 2u); // the completed task left out
    EXPECT_EQ((*entries)[0].Fields.value(u"title"_s), u"Failed one"_s);
    // The author "Li Hua" is written family-name first. The two entries still get distinct keys.
    EXPECT_EQ((*entries)[1].Fields.value(u"author"_s), u"Hua, Li"_s);
    EXPECT_NE((*entries)[0].Key, (*entries)[1].Key);
}

// A downloaded paper's citation brings its file: RIS links it as a local
// address, BibTeX as the field reference managers attach; a paper not yet
// downloaded links its address at the site. A ".json" name is CSL-JSON.
TEST_F(ListCommandsTest, ExportAttachesTheDownloadedFileAndWritesCslJson)
{
    // Only row 1 has its file on disk. Row 3 is Completed but has no file.
    add({{Completed, u"pdf"_s, {}, {}, {}, true}, {Waiting}, {Completed}});
    for (int p = 1; p <= 3; ++p) {
        CitedArticle article;
        article.Title = u"Paper %1"_s.arg(p);
        article.Url = list.TaskAt(p)->Url;
        article.Meta.Authors = {u"Ana García"_s};
        article.Meta.Doi = u"10.1021/x"_s + QString::number(p);
        article.Meta.TitleMarkup = u"Paper CO<sub>2</sub> %1"_s.arg(p);
        list.TaskAt(p)->Cited = article;
    }
    // The absolute path is taken so it can be compared with the RIS and BibTeX links, which use
    // absolute paths.
    const QString file = QFileInfo(TaskFilePath(*list.TaskAt(1))).absoluteFilePath();
    prompts.fileAnswers = {temp.filePath(u"all.ris"_s), temp.filePath(u"all.bib"_s), temp.filePath(u"all.json"_s)};
    commands.ExportTaskNames(false);
    commands.ExportTaskNames(false);
    commands.ExportTaskNames(false);
    EXPECT_TRUE(prompts.messages().isEmpty());

    QFile r(temp.filePath(u"all.ris"_s)), b(temp.filePath(u"all.bib"_s)), j(temp.filePath(u"all.json"_s));
    ASSERT_TRUE(r.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && j.open(QIODevice::ReadOnly));
    const std::optional<std::vector<RisRecord>> records = ReadRis(QString::fromUtf8(r.readAll()));
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 3u);
    // A file that exists is linked in L1 as a fully encoded file URL. UR carries an address built
    // from the DOI.
    EXPECT_EQ((*records)[0].value(u"L1"_s), QStringList{QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)});
    EXPECT_EQ((*records)[0].value(u"UR"_s), QStringList{u"https://pubs.acs.org/doi/10.1021/x1"_s});
    // The title comes from `TitleMarkup` rather than `Title`, with its markup kept.
    EXPECT_EQ((*records)[0].value(u"TI"_s), QStringList{u"Paper CO<sub>2</sub> 1"_s});
    EXPECT_EQ((*records)[0].value(u"AU"_s), QStringList{u"García, Ana"_s});
    EXPECT_EQ((*records)[1].value(u"L1"_s), QStringList{list.TaskAt(2)->Url});
    // Completed, but its file is gone: nothing to attach.
    EXPECT_EQ((*records)[2].value(u"L1"_s), QStringList{list.TaskAt(3)->Url});
    const QString bibText = QString::fromUtf8(b.readAll());
    // Only the one file that exists produces a BibTeX file field, in the ":path:PDF" form.
    EXPECT_EQ(bibText.count(u"  file = {"_s), 1) << bibText.toStdString();
    EXPECT_TRUE(bibText.contains(u"  file = {:"_s + file + u":PDF},\n"_s)) << bibText.toStdString();
    const QJsonArray items = QJsonDocument::fromJson(j.readAll()).array();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0][u"title"_s].toString(), u"Paper CO<sub>2</sub> 1"_s);
    // The CSL-JSON author is split so that "García" becomes the family name.
    EXPECT_EQ(items[0][u"author"_s][0][u"family"_s].toString(), u"García"_s);
}

// An article's supporting files that arrived are further attachments of its
// one citation; they are not cited on their own, and the page read for them
// is no name of the user's.
TEST_F(ListCommandsTest, ExportAttachesAnArticlesSupportingFilesToItsCitation)
{
    // Row 4 has an empty type and no file. It is marked as the article's page below.
    add({{Completed, u"pdf"_s, {}, {}, {}, true}, {Completed, u"cif"_s, {}, {}, {}, true}, {Waiting, u"zip"_s},
         {Completed, u""_s}});
    CitedArticle article;
    article.Title = u"Vinigrol"_s;
    article.Url = list.TaskAt(1)->Url;
    article.Meta.Doi = u"10.1021/vin"_s;
    for (int p = 1; p <= 4; ++p) {
        DownloadTask& task = *list.TaskAt(p);
        task.Cited = article;
        if (p > 1) {
            // Rows 2 to 4 point back to row 1's name as their article: row 4 as the article page,
            // the others as supporting files.
            task.Kind = p == 4 ? TaskKind::ArticlePage : TaskKind::SupportingFile;
            task.ArticleName = list.TaskAt(1)->Name;
        }
    }
    const QString paper = QFileInfo(TaskFilePath(*list.TaskAt(1))).absoluteFilePath();
    const QString cif = QFileInfo(TaskFilePath(*list.TaskAt(2))).absoluteFilePath();
    prompts.fileAnswers = {temp.filePath(u"a.ris"_s), temp.filePath(u"a.bib"_s), temp.filePath(u"names.txt"_s)};
    commands.ExportTaskNames(false);
    commands.ExportTaskNames(false);
    commands.ExportTaskNames(false);

    QFile r(temp.filePath(u"a.ris"_s)), b(temp.filePath(u"a.bib"_s)), n(temp.filePath(u"names.txt"_s));
    ASSERT_TRUE(r.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && n.open(QIODevice::ReadOnly));
    const std::optional<std::vector<RisRecord>> records = ReadRis(QString::fromUtf8(r.readAll()));
    ASSERT_TRUE(records);
    // All four tasks share one citation, so a single record results.
    ASSERT_EQ(records->size(), 1u);
    // L1 holds the paper and then the supporting file that exists. The Waiting "zip" has no file
    // and is not listed.
    EXPECT_EQ((*records)[0].value(u"L1"_s), (QStringList{QUrl::fromLocalFile(paper).toString(QUrl::FullyEncoded),
                                                         QUrl::fromLocalFile(cif).toString(QUrl::FullyEncoded)}));
    const QString bibText = QString::fromUtf8(b.readAll());
    // The "cif" attachment carries an empty type between its colons.
    EXPECT_TRUE(bibText.contains(u"  file = {:"_s + paper + u":PDF;:"_s + cif + u":},\n"_s)) << bibText.toStdString();
    // Three names are written for four tasks, because the article page is left out.
    EXPECT_EQ(QString::fromUtf8(n.readAll()).split(u'\n', Qt::SkipEmptyParts).size(), 3);
}

TEST_F(ListCommandsTest, ExportCitationsWithNothingToCiteSaysSoAndWritesNothing)
{
    add({{Waiting}});
    const QString ris = temp.filePath(u"none.ris"_s);
    prompts.fileAnswers = {ris};
    commands.ExportTaskNames(false);
    // With nothing citable, no file is created and one information message is shown.
    EXPECT_FALSE(QFileInfo::exists(ris));
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(prompts.shown.back().Icon, MessageIcon::Information);
}

TEST_F(ListCommandsTest, ExportEdgeCases)
{
    // An empty list returns before any dialog is shown.
    commands.ExportTaskNames(false); // empty list: no dialog
    EXPECT_TRUE(prompts.shown.isEmpty());

    add({{Completed}});
    const QString empty = temp.filePath(u"empty.txt"_s);
    // The second answer points into a folder that does not exist, so writing there must fail.
    prompts.fileAnswers = {empty, temp.filePath(u"no/such/folder/x.txt"_s)};
    commands.ExportTaskNames(true);
    // An unfinished-only export of a list holding only a completed task still creates the file,
    // with zero bytes.
    EXPECT_EQ(QFileInfo(empty).size(), 0);
    EXPECT_TRUE(QFileInfo::exists(empty));
    commands.ExportTaskNames(false);
    ASSERT_EQ(prompts.messages().size(), 1);
    // The write failure surfaces as one message with an error icon.
    EXPECT_EQ(prompts.shown.back().Icon, MessageIcon::Error);
}

TEST_F(ListCommandsTest, MarkMissingFilesWritesProgressOnly)
{
    add({{Completed, u"pdf"_s, u"5"_s, u"5"_s, u"100%"_s, true}, {Completed, u""_s, u"5"_s, u"5"_s, u"100%"_s}});
    // Task 2 has no type, so its file "t1" counts as present even without a dot.
    temp.writeFile(u"t1"_s); // found without a dot
    // The mark is set by hand while the file exists, to show that the command does not clear an
    // earlier mark.
    list.TaskAt(1)->Progress = u"不存在"_s;
    commands.MarkMissingFiles();
    EXPECT_EQ(list.TaskAt(1)->Progress, u"不存在"_s); // an earlier mark stays
    EXPECT_EQ(list.TaskAt(2)->Progress, u"100%"_s);
    QFile::remove(temp.filePath(u"t1"_s));
    commands.MarkMissingFiles();
    // Once the file is removed, only Progress is changed. The state stays Completed.
    EXPECT_EQ(list.TaskAt(2)->Progress, u"不存在"_s);
    EXPECT_EQ(list.TaskAt(2)->State, Completed);
    // An article's page that linked no file never had one to miss.
    add({{Completed, u""_s, {}, {}, u"无支持信息"_s}});
    list.TaskAt(3)->Kind = TaskKind::ArticlePage;
    commands.MarkMissingFiles();
    EXPECT_EQ(list.TaskAt(3)->Progress, u"无支持信息"_s);
}

TEST_F(ListCommandsTest, DoubleClick)
{
    // The four rows are a completed task with a file, a completed task without one, a failed "htm"
    // with its file, and a Waiting task.
    add({{Completed, u"pdf"_s, {}, {}, {}, true}, {Completed}, {Failed, u"htm"_s, u"9"_s, u"9"_s, u"100%"_s, true},
         {Waiting}});
    list.setCurrentPosition(1);
    commands.OpenOrRequeueCurrentTask();
    EXPECT_EQ(shell.calls, QStringList{u"openFile "_s + temp.filePath(u"t0.pdf"_s)});

    list.setCurrentPosition(2);
    commands.OpenOrRequeueCurrentTask();
    // A completed task without its file reports a message instead of re-queuing.
    EXPECT_EQ(prompts.messages(), QStringList{u"文件不存在！"_s});

    // A failed task is re-queued. It keeps type "htm", is reset to untouched, and its file is
    // deleted.
    list.setCurrentPosition(3);
    commands.OpenOrRequeueCurrentTask();
    const DownloadTask& t = *list.TaskAt(3);
    EXPECT_EQ(t.State, Waiting);
    EXPECT_EQ(t.Type, u"htm"_s);
    EXPECT_TRUE(IsUntouched(t));
    EXPECT_FALSE(fileOf(3));

    list.setCurrentPosition(4);
    commands.OpenOrRequeueCurrentTask();
    EXPECT_EQ(list.TaskAt(4)->State, Waiting);
    // A Waiting task is left as it is, and the shell still has only the first call.
    EXPECT_EQ(shell.calls.size(), 1);
}

TEST_F(ListCommandsTest, AClickedTaskBecomesCurrentAndShowsItsFileOnlyWhenThere)
{
    add({{Completed, u""_s}, {Completed}});
    // The file has no dot, matching task 1's empty type.
    temp.writeFile(u"t0"_s);
    // The clicked position becomes current, and the file path is returned only when the file
    // exists.
    EXPECT_EQ(commands.MakeTaskCurrent(1), temp.filePath(u"t0"_s));
    EXPECT_EQ(list.currentPosition(), 1);
    EXPECT_EQ(commands.MakeTaskCurrent(2), u""_s);
    // A position past the end gives an empty string.
    EXPECT_EQ(commands.MakeTaskCurrent(9), u""_s);
}

TEST_F(ListCommandsTest, CorrectDiskFileTypes)
{
    add({{Completed, u"pdf"_s}, {Failed, u"pdf"_s}, {Completed, u"pdf"_s}});
    temp.writeFile(u"t0.pdf"_s, "<html ><head></head><body>sign in</body></html>");
    // The second file holds header bytes that the command reads as "docx"; task 3 has no file at
    // all.
    temp.writeFile(u"t1.pdf"_s, QByteArray("PK\x03\x04\x14\x00\x06\x00\x08\x00", 10) + QByteArray(100, 'x'));
    activity.active = true;
    commands.CorrectDiskFileTypes();
    // While downloads are active, the command refuses with the same stop-first message the clear
    // commands use.
    EXPECT_EQ(prompts.messages(), QStringList{u"停止下载以后，才能执行此操作！"_s});
    activity.active = false;
    commands.CorrectDiskFileTypes();
    // Two types are corrected, and the count is reported. The Failed task's state is unchanged.
    EXPECT_EQ(prompts.messages().back(), u"纠正文件类型：2个."_s);
    EXPECT_EQ(list.TaskAt(1)->Type, u"htm"_s);
    EXPECT_EQ(list.TaskAt(2)->Type, u"docx"_s);
    EXPECT_EQ(list.TaskAt(2)->State, Failed);
}

TEST_F(ListCommandsTest, DetectChosenFileType)
{
    // The first file starts with a PDF header and the second is plain text. The third answer is
    // null, meaning the dialog was cancelled.
    prompts.fileAnswers = {temp.writeFile(u"x"_s, "%PDF-1.4 and more"), temp.writeFile(u"y"_s, "plain words here"),
                           QString()};
    commands.DetectChosenFileType();
    commands.DetectChosenFileType();
    commands.DetectChosenFileType();
    // The cancelled third call adds no message. The dialog filter accepts any file.
    EXPECT_EQ(prompts.messages(), (QStringList{u"文件类型为：pdf"_s, u"目前还无法判断。"_s}));
    EXPECT_EQ(prompts.shown[0].Text, u"|*.*|*.*"_s);
}

TEST_F(ListCommandsTest, EmptyListAndFilesDeletedOutsideNeverCrash)
{
    // Each command runs on an empty list and must neither crash nor add tasks.
    commands.RedownloadFailedTasks();
    commands.ClearFailedTasks();
    commands.DeleteFailedFiles();
    commands.CancelSelectedTasks();
    commands.OpenTaskFile();
    commands.MarkMissingFiles();
    commands.OpenOrRequeueCurrentTask();
    prompts.textAnswers = {u"5"_s};
    commands.RedownloadSmallTasks();
    EXPECT_TRUE(list.isEmpty());

    // Every character a Linux file name may hold, apart from '/' and NUL.
    QString oddName;
    // The loop covers codes 1 to 127, so spaces, quotes, backslashes and control characters all
    // appear in one name.
    for (char16_t c = 1; c < 128; ++c) {
        if (c != u'/')
            oddName.append(QChar(c));
    }
    // The file flag is false here, so the file on disk comes only from the `writeFile` call below.
    add({{Failed, u"pdf"_s, {}, {}, {}, false}});
    list.TaskAt(1)->Name = oddName;
    temp.writeFile(oddName + u".pdf"_s, "x");
    commands.DeleteFailedFiles();
    EXPECT_FALSE(QFile::exists(temp.filePath(oddName + u".pdf"_s)));
    commands.RedownloadFailedTasks();
    // The odd name does not stop re-queuing either.
    EXPECT_EQ(list.TaskAt(1)->State, Waiting);
}

} // namespace

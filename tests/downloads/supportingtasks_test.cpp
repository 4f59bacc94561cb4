#include "listfixture.h"
#include "schedulerfakes.h"

#include "downloads/list/downloadlistfile.h"
#include "downloads/list/requeue.h"
#include "downloads/list/supportingnaming.h"
#include "downloads/list/supportingtasks.h"

#include "core/programvalues.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr char kDoi[] = "10.1021/jacs.5c01001";

// A paper with its citation, as a hand-off lists it.
void addPaper(ListFixture& f, const QString& name = u"Vinigrol"_s)
{
    const int n = f.list.count();
    const QString url = u"https://pubs.example.org/doi/pdf/10.1021/jacs.5c0100"_s + QString::number(n + 1);
    f.list.AddTask(url, name, u"pdf"_s, f.temp.path() + u'/', u"https://pubs.example.org/action/doSearch?q=x"_s);
    CitedArticle& cited = f.list.TaskAt(n + 1)->Cited.emplace();
    cited.Title = u"Total Synthesis of Vinigrol"_s;
    cited.Meta.Doi = url.sliced(url.indexOf(u"10.1021"_s));
}

SupportingFile file(const QString& name)
{
    return {u"https://pubs.example.org/doi/suppl/10.1021/jacs.5c01001/suppl_file/"_s + name, name,
            SupportingFileType(name)};
}

class SupportingFilesTest : public ::testing::Test, public ListFixture {
protected:
    SupportingFilesTest()
    {
        values.SecondsBetweenHostStarts = 0;
        values.SupportingFiles = true;
        scheduler.setAutoLogin(&login);
        scheduler.setArticlePageReader([this](const QByteArray& html, const QString& url, const QString& doi) {
            readPages.append({QString::fromUtf8(html), url, doi});
            return pageReading;
        });
    }

    // Starts what may start and lets the transfer at position deliver body whole.
    void deliver(int position, const QByteArray& body)
    {
        now += 10;
        scheduler.ScheduleTick();
        FakeTransfer* transfer = RunningTransferOf(scheduler, position);
        ASSERT_NE(transfer, nullptr) << position;
        QFile out(transfer->SaveFile);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(body);
        out.close();
        emit transfer->DownloadComplete(body.size(), body.size(), transfer->SaveFile);
    }

    double now = 5000;
    ProgramValues values;
    FakeTransfers transfers;
    FakeSounds sounds;
    FakeLogin login;
    ArticlePageReading pageReading;
    QList<QStringList> readPages; // html, address, DOI
    DownloadScheduler scheduler{model, values, transfers, sounds, prompts, [this] { return now; }};
};

TEST_F(SupportingFilesTest, APaperThatArrivesHasItsPageReadAndThePageRowBecomesItsFiles)
{
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    addPaper(*this);
    deliver(1, "%PDF-1.4 the paper");
    ASSERT_EQ(list.count(), 2);
    const DownloadTask page = *list.TaskAt(2);
    EXPECT_EQ(page.Kind, TaskKind::ArticlePage);
    EXPECT_EQ(page.Url, u"https://pubs.example.org/doi/10.1021/jacs.5c01001"_s);
    EXPECT_EQ(page.Name, u"Vinigrol 支持信息"_s);
    EXPECT_EQ(page.Referer, list.TaskAt(1)->Referer);
    EXPECT_EQ(page.State, Waiting);

    pageReading.Files = {file(u"ja5c01001_si_001.pdf"_s), file(u"ja5c01001_si_002.cif"_s),
                         file(u"ja5c01001_si_003.zip"_s)};
    deliver(2, "<html><body>the article's page</body></html>");
    // The page was read into a file of the run's own, never into the user's folder.
    ASSERT_EQ(readPages.size(), 1);
    EXPECT_EQ(readPages[0], (QStringList{u"<html><body>the article's page</body></html>"_s, page.Url,
                                         QString::fromLatin1(kDoi)}));
    ASSERT_EQ(transfers.started.size(), 2);
    const QString pageFile = transfers.started[1]->SaveFile;
    EXPECT_FALSE(pageFile.startsWith(temp.path())) << pageFile.toStdString();
    EXPECT_FALSE(QFile::exists(pageFile));
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files), QStringList{u"Vinigrol.pdf"_s});

    ASSERT_EQ(list.count(), 4);
    const QStringList expected = {u"Vinigrol SI 1.pdf"_s, u"Vinigrol SI 2.cif"_s, u"Vinigrol SI 3.zip"_s};
    for (int p = 2; p <= 4; ++p) {
        const DownloadTask& si = *list.TaskAt(p);
        EXPECT_EQ(si.Kind, TaskKind::SupportingFile) << p;
        EXPECT_EQ(si.State, Waiting) << p;
        EXPECT_EQ(QFileInfo(TaskFilePath(si)).fileName(), expected[p - 2]);
        EXPECT_EQ(si.Folder, list.TaskAt(1)->Folder);
        EXPECT_EQ(si.Referer, page.Url);
        EXPECT_EQ(si.Cited, list.TaskAt(1)->Cited) << "the article's citation";
        EXPECT_TRUE(TaskNameToolTip(si).contains(u"Total Synthesis of Vinigrol"_s));
    }
    EXPECT_EQ(SupportingTasksOf(list, *list.TaskAt(1)).size(), 3U);

    // A supporting file that arrives asks for no page of its own and gets no
    // citation beside it: the article's citation attaches it.
    values.CitationBesideFile = true;
    deliver(2, "%PDF-1.4 supporting information");
    EXPECT_EQ(list.TaskAt(2)->State, Completed);
    EXPECT_EQ(list.count(), 4);
    EXPECT_FALSE(QFile::exists(temp.filePath(u"Vinigrol SI 1.ris"_s)));
    QFile ris(temp.filePath(u"Vinigrol.ris"_s));
    ASSERT_TRUE(ris.open(QIODevice::ReadOnly));
    const QByteArray citation = ris.readAll();
    EXPECT_EQ(citation.count("L1  - file://"), 2) << citation.constData();
    EXPECT_TRUE(citation.contains("Vinigrol%20SI%201.pdf")) << citation.constData();
}

TEST_F(SupportingFilesTest, InAFolderNamedAfterTheArticleWhenAsked)
{
    values.SupportingInSubFolder = true;
    addPaper(*this);
    deliver(1, "%PDF-1.4 the paper");
    pageReading.Files = {file(u"ja5c01001_si_001.cif"_s)};
    deliver(2, "<html></html>");
    EXPECT_EQ(TaskFilePath(*list.TaskAt(2)), temp.path() + u"/Vinigrol/ja5c01001_si_001.cif"_s);
    // The folder is made when the file starts.
    deliver(2, "data_vinigrol\n_cell_length_a 5.0\n");
    EXPECT_TRUE(QFile::exists(temp.path() + u"/Vinigrol/ja5c01001_si_001.cif"_s));
    EXPECT_EQ(list.TaskAt(2)->Type, u"cif"_s);
}

TEST_F(SupportingFilesTest, WhatThePageSaidDecidesTheRow)
{
    const struct {
        const char* Label;
        bool SignIn;
        bool Whole;
        TaskState State;
        QString Type;
        TaskOutcome Outcome;
        int Logins;
    } cases[] = {
        {"no files: done, says so", false, true, Completed, u""_s, TaskOutcome::NoSupportingFiles, 0},
        {"sign-in page: a web page result", true, true, Completed, u"htm"_s, TaskOutcome::Completed, 1},
        {"cut short: failed", false, false, Failed, u""_s, TaskOutcome::Failed, 0},
    };
    for (const auto& c : cases) {
        ListFixture f;
        FakeTransfers t;
        FakeLogin signIn;
        DownloadScheduler s(f.model, values, t, sounds, f.prompts, [this] { return now; });
        s.setAutoLogin(&signIn);
        s.switches().AutoLogin = true;
        s.setArticlePageReader([&](const QByteArray&, const QString&, const QString&) {
            return ArticlePageReading{c.SignIn, {}};
        });
        addPaper(f);
        s.ScheduleTick();
        f.temp.writeFile(u"Vinigrol.pdf"_s, "%PDF-1.4 x");
        emit t.started[0]->DownloadComplete(10, 10, {});
        ASSERT_EQ(f.list.count(), 2) << c.Label;
        now += 10;
        s.ScheduleTick();
        ASSERT_EQ(t.started.size(), 2) << c.Label;
        QFile page(t.started[1]->SaveFile);
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("<html>page</html>");
        page.close();
        emit t.started[1]->DownloadComplete(c.Whole ? 17 : 5, 17, {});
        const DownloadTask& row = *f.list.TaskAt(2);
        EXPECT_EQ(row.State, c.State) << c.Label;
        EXPECT_EQ(row.Type, c.Type) << c.Label;
        EXPECT_EQ(row.Outcome, c.Outcome) << c.Label;
        EXPECT_EQ(signIn.calls.size(), c.Logins) << c.Label;
        EXPECT_EQ(f.list.count(), 2) << c.Label;
        EXPECT_TRUE(f.prompts.messages().isEmpty()) << c.Label;
    }
}

// The page is a start like any: a site that asks to slow down holds it back.
TEST_F(SupportingFilesTest, APageAskedToSlowDownWaitsForItsSite)
{
    addPaper(*this);
    deliver(1, "%PDF-1.4 the paper");
    now += 10;
    scheduler.ScheduleTick();
    FakeTransfer* page = RunningTransferOf(scheduler, 2);
    ASSERT_NE(page, nullptr);
    page->Answer = {429, u"120"_s};
    emit page->DownloadError(u"网站要求放慢"_s, {});
    EXPECT_EQ(list.TaskAt(2)->State, Waiting);
    EXPECT_EQ(list.TaskAt(2)->Outcome, TaskOutcome::WaitingForHost);
    EXPECT_EQ(list.TaskAt(2)->Kind, TaskKind::ArticlePage);
    now += 60;
    scheduler.ScheduleTick();
    EXPECT_EQ(RunningTransferOf(scheduler, 2), nullptr);
    now += 61;
    scheduler.ScheduleTick();
    EXPECT_NE(RunningTransferOf(scheduler, 2), nullptr);
}

TEST_F(SupportingFilesTest, NoPageIsAskedForWithoutTheOptionOrAPaper)
{
    const struct {
        const char* Label;
        bool Option;
        QByteArray Body;
        bool Doi;
    } cases[] = {
        {"option off", false, "%PDF-1.4 x", true},
        {"a sign-in page came", true, "<html><head><title>Sign in</title></head><body><input type=password></body></html>", true},
        {"no DOI", true, "%PDF-1.4 x", false},
    };
    for (const auto& c : cases) {
        ListFixture f;
        FakeTransfers t;
        values.SupportingFiles = c.Option;
        DownloadScheduler s(f.model, values, t, sounds, f.prompts, [this] { return now; });
        f.list.AddTask(c.Doi ? u"https://pubs.example.org/doi/pdf/10.1021/ja1"_s : u"https://pubs.example.org/x.pdf"_s,
                       u"n"_s, u"pdf"_s, f.temp.path() + u'/', {});
        s.ScheduleTick();
        f.temp.writeFile(u"n.pdf"_s, c.Body);
        emit t.started[0]->DownloadComplete(c.Body.size(), c.Body.size(), {});
        EXPECT_EQ(f.list.count(), 1) << c.Label;
    }
}

TEST_F(SupportingFilesTest, APageIsReadOnceAndItsFilesAreListedOnce)
{
    addPaper(*this);
    deliver(1, "%PDF-1.4 the paper");
    // The same paper fetched again asks for no second page.
    RequeueTask(*list.TaskAt(1));
    deliver(1, "%PDF-1.4 the paper");
    ASSERT_EQ(list.count(), 2);
    // A file listed already (by hand, or twice on the page) is listed once.
    list.AddTask(file(u"b.cif"_s).Address, u"b"_s, u"cif"_s, temp.path() + u'/', {});
    pageReading.Files = {file(u"a.pdf"_s), file(u"b.cif"_s), file(u"a.pdf"_s), file(u"c.xyz"_s)};
    deliver(2, "<html></html>");
    QStringList urls;
    for (const DownloadTask& t : list.tasks())
        urls.append(t.Url.section(u'/', -1));
    EXPECT_EQ(urls, (QStringList{u"jacs.5c01001"_s, u"a.pdf"_s, u"b.cif"_s, u"c.xyz"_s}));
}

TEST_F(SupportingFilesTest, UnderSkipASupportingFileIsNotTakenForItsArticle)
{
    // The article is there, with its citation naming its DOI: under "跳过" the
    // supporting file, which carries the article's DOI, still starts.
    scheduler.switches().Policy = DuplicatePolicy::Skip;
    values.CitationBesideFile = true;
    addPaper(*this);
    deliver(1, "%PDF-1.4 the paper");
    ASSERT_TRUE(QFile::exists(temp.filePath(u"Vinigrol.ris"_s)));
    pageReading.Files = {file(u"a.pdf"_s)};
    deliver(2, "<html></html>");
    now += 10;
    scheduler.ScheduleTick();
    EXPECT_NE(RunningTransferOf(scheduler, 2), nullptr);
    EXPECT_EQ(list.TaskAt(2)->Outcome, TaskOutcome::None);
}

// The single-transfer method names the file at the headers: the page goes to
// the run's own file, and a supporting file keeps its extension whatever
// type the server gives it.
TEST_F(SupportingFilesTest, TheSingleTransferMethodKeepsThePageAwayAndTheFilesTypes)
{
    values.DownloadMethod = 1;
    scheduler.setSingleTransferFactory(&transfers);
    addPaper(*this);
    const auto run = [&](int position, const QString& contentType, const QByteArray& body) {
        now += 10;
        scheduler.ScheduleTick();
        FakeTransfer* t = RunningTransferOf(scheduler, position);
        ASSERT_NE(t, nullptr) << position;
        emit t->HeadersReceived({body.size(), contentType, {}});
        QFile out(t->SavedInto);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << t->SavedInto.toStdString();
        out.write(body);
        out.close();
        emit t->DownloadComplete(body.size(), body.size(), t->SavedInto);
    };
    run(1, u"application/pdf"_s, "%PDF-1.4 the paper");
    pageReading.Files = {file(u"ja5c01001_si_001.cif"_s)};
    run(2, u"text/html"_s, "<html><head><title>Vinigrol</title></head><body></body></html>");
    EXPECT_FALSE(transfers.started[1]->SavedInto.startsWith(temp.path()));
    ASSERT_EQ(list.TaskAt(2)->Kind, TaskKind::SupportingFile);
    run(2, u"text/plain"_s, "data_vinigrol\n_cell_length_a 5.0\n");
    EXPECT_EQ(list.TaskAt(2)->Type, u"cif"_s);
    EXPECT_TRUE(QFile::exists(temp.filePath(u"Vinigrol SI 1.cif"_s)));
}

TEST(SupportingTasks, TheStoredListKeepsWhatATaskBelongsTo)
{
    ListFixture f;
    addPaper(f);
    std::optional<DownloadTask> page = ArticlePageTaskFor(*f.list.TaskAt(1));
    ASSERT_TRUE(page);
    const std::vector<DownloadTask> files = SupportingFileTasks(*page, {file(u"a.pdf"_s)}, false);
    ASSERT_EQ(files.size(), 1U);
    f.model.replaceTask(1, files);
    const std::optional<DownloadList> back = downloadlistfile::Decode(downloadlistfile::Encode(f.list));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->TaskAt(1)->Kind, TaskKind::SupportingFile);
    EXPECT_EQ(back->TaskAt(1)->ArticleName, u"Vinigrol"_s);
}

TEST(SupportingTasks, APageAddressKeepsTheDoisOwnCharacters)
{
    DownloadTask paper;
    paper.Url = u"https://pubs.example.org/doi/pdf/10.1021/ab%23c?download=true"_s;
    paper.Name = u"n"_s;
    paper.Cited.emplace().Meta.Doi = u"10.1021/ab#c"_s;
    const std::optional<DownloadTask> page = ArticlePageTaskFor(paper);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->Url, u"https://pubs.example.org/doi/10.1021/ab%23c"_s);
    paper.Kind = TaskKind::SupportingFile;
    EXPECT_FALSE(ArticlePageTaskFor(paper));
}

} // namespace

// The history window's logic: a table on the database that searches as the
// user types and sorts by any column, and the commands on its rows.

#include "historyfixture.h"

#include "history/historyexport.h"
#include "history/historytexts.h"
#include "history/historywindowcontroller.h"
#include "support/recordingshell.h"

#include <QAbstractItemModelTester>

#include "core/citationfile.h"
#include "core/citationreaders.h"

#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Adds a recording shell to the history fixture; the tests read its calls and clipboard to see
// what the controller asked of the desktop.
struct WindowFixture : HistoryFixture {
    RecordingShell shell;

    // n papers with authors, journals and years that differ from row to row.
    void generate(int n)
    {
        // Paper i gets a body of 10 + i bytes, one of seven authors (i mod 7), a journal that
        // alternates with i, and year 2000 + i mod 20. With n = 60, "Author3" matches i = 3, 10,
        // 17 … 59 (nine rows) and "2005" matches i = 5, 25, 45.
        for (int i = 0; i < n; ++i) {
            HistoryArrival a = arrive(u"10.1021/gen."_s + QString::number(i), u"Title "_s + QString::number(i),
                                      u"gen/"_s + QString::number(i) + u".pdf"_s, QByteArray(10 + i, 'p'));
            // The citation rides on the arrival, so the window has author, journal, year, volume
            // and pages to search, sort and export.
            CitedArticle c{a.Title, a.Url, {}};
            c.Meta.Doi = a.Doi;
            c.Meta.Authors = {u"Author"_s + QString::number(i % 7) + u", A."_s};
            c.Meta.Journal = i % 2 == 0 ? u"J. Am. Chem. Soc."_s : u"Org. Lett."_s;
            c.Meta.Year = QString::number(2000 + i % 20);
            c.Meta.Volume = QString::number(100 + i);
            c.Meta.Pages = u"1-9"_s;
            a.Cited = c;
            history.recordArrival(a);
        }
    }
    // Reads the text each row shows in one column, top to bottom, so orders are checked as the
    // user would see them.
    QStringList column(const HistoryTableModel& m, int column) const
    {
        QStringList values;
        for (int row = 0; row < m.rowCount(); ++row)
            values.append(m.index(row, column).data().toString());
        return values;
    }
};

TEST(HistoryWindowTest, SearchAndSortOverAGeneratedHistoryKeepTheModelSound)
{
    WindowFixture f;
    ASSERT_TRUE(f.open());
    f.generate(60);
    HistoryWindowController c(f.history, f.prompts, f.shell);
    HistoryTableModel& m = c.model();
    // In fatal mode, any break of the model's rules during a reset, search or sort ends the test
    // at once.
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(m.rowCount(), 60);
    // Newest first.
    EXPECT_EQ(m.index(0, HistoryTableModel::Title).data().toString(), u"Title 59"_s);

    // "%" expects no rows: were it passed on as a pattern sign it would match every row.
    const struct {
        const char* Label;
        QString Text;
        int Rows;
    } searches[] = {
        {"title", u"title 1"_s, 11},                // 1, 10..19
        {"doi", u"gen.42"_s, 1},
        {"author", u"author3"_s, 9},               // 3, 10, 17, ...
        {"journal", u"org. lett"_s, 30},
        {"year", u"2005"_s, 3},
        {"pattern signs are text", u"%"_s, 0},
        {"no match", u"nothing like it"_s, 0},
        {"empty shows all", QString(), 60},
    };
    // Each search replaces the one before, and the last is empty, so the sorts below run over all
    // 60 rows.
    for (const auto& s : searches) {
        c.search(s.Text);
        EXPECT_EQ(m.rowCount(), s.Rows) << s.Label;
    }

    const struct {
        const char* Label;
        int Column;
        Qt::SortOrder Order;
    } sorts[] = {
        {"title up", HistoryTableModel::Title, Qt::AscendingOrder},
        {"journal down", HistoryTableModel::Journal, Qt::DescendingOrder},
        {"year up", HistoryTableModel::Year, Qt::AscendingOrder},
        {"doi down", HistoryTableModel::Doi, Qt::DescendingOrder},
    };
    // The expected order is the column's own shown strings sorted. Ties, such as the two journals,
    // cannot make the check fail, because only the values are compared.
    for (const auto& s : sorts) {
        m.sort(s.Column, s.Order);
        const QStringList values = f.column(m, s.Column);
        QStringList sorted = values;
        std::stable_sort(sorted.begin(), sorted.end());
        if (s.Order == Qt::DescendingOrder)
            std::reverse(sorted.begin(), sorted.end());
        EXPECT_EQ(values, sorted) << s.Label;
    }
    // Sizes run from 10 bytes (i = 0) to 69 (i = 59), so the first and last rows show the order.
    m.sort(HistoryTableModel::Size, Qt::AscendingOrder);
    EXPECT_EQ(m.index(0, HistoryTableModel::Size).data().toString(), u"10"_s);
    EXPECT_EQ(m.index(59, HistoryTableModel::Size).data().toString(), u"69"_s);

    // A gone file shows the mark, and sorts to the top when asked.
    QFile::remove(f.temp.filePath(u"gen/33.pdf"_s));
    // In descending order the gone mark comes before the empty state of files still present, so
    // the one missing file, gen.33, is row 0.
    m.sort(HistoryTableModel::FileState, Qt::DescendingOrder);
    EXPECT_EQ(m.index(0, HistoryTableModel::FileState).data().toString(), QString::fromUtf16(historytexts::kFileGone));
    EXPECT_EQ(m.index(0, HistoryTableModel::Doi).data().toString(), u"10.1021/gen.33"_s);
    EXPECT_EQ(m.index(1, HistoryTableModel::FileState).data().toString(), QString());

    // A search while sorted keeps the order; a new arrival shows at once.
    c.search(u"author3"_s);
    // The rows are still in file-state order. Only the nine "Author3" papers remain.
    EXPECT_EQ(m.rowCount(), 9);
    HistoryArrival fresh = f.arrive(u"10.1021/fresh"_s, u"Fresh"_s, u"fresh.pdf"_s);
    fresh.Cited = CitedArticle{fresh.Title, fresh.Url, {}};
    fresh.Cited->Meta.Authors = {u"Author3, B."_s};
    f.history.recordArrival(fresh);
    // The fresh paper's author matches the live search, so the count goes from 9 to 10 without
    // another search call.
    EXPECT_EQ(m.rowCount(), 10);
}

TEST(HistoryWindowTest, OpenShowCopyAndRemoveActOnTheRowsTheUserChose)
{
    WindowFixture f;
    ASSERT_TRUE(f.open());
    f.generate(3);
    HistoryWindowController c(f.history, f.prompts, f.shell);
    HistoryTableModel& m = c.model();
    // Newest first puts gen.2, and so gen/2.pdf, in row 0.
    const QString newest = f.temp.filePath(u"gen/2.pdf"_s);
    EXPECT_TRUE(c.openFile(0));
    EXPECT_TRUE(c.showInFolder(0));
    EXPECT_EQ(f.shell.calls, (QStringList{u"openFile "_s + newest, u"showInFolder "_s + newest}));
    // The rows are given as 2 then 0. The DOIs come out in table order, row 0 (gen.2) first,
    // joined by a newline.
    EXPECT_TRUE(c.copyDois({2, 0}));
    EXPECT_EQ(f.shell.clipboard, u"10.1021/gen.2\n10.1021/gen.0"_s);

    // A gone file is said, not opened.
    QFile::remove(newest);
    EXPECT_FALSE(c.openFile(0));
    EXPECT_EQ(f.prompts.messages(), QStringList{QString::fromUtf16(historytexts::kFileGone)});

    // The first answer refuses and the row stays. The second agrees, and only the history row
    // goes.
    f.prompts.yesNoAnswers = {false, true};
    EXPECT_FALSE(c.removeRows({1}));
    EXPECT_EQ(m.rowCount(), 3);
    EXPECT_TRUE(c.removeRows({1}));
    EXPECT_EQ(m.rowCount(), 2);
    EXPECT_TRUE(f.history.recordedFiles(u"10.1021/gen.1"_s).isEmpty());
    EXPECT_TRUE(QFile::exists(f.temp.filePath(u"gen/1.pdf"_s))); // the file stays
}

TEST(HistoryWindowTest, AMovedFileIsFoundAgainByItsBytesNotItsName)
{
    WindowFixture f;
    ASSERT_TRUE(f.open());
    f.generate(3);
    HistoryWindowController c(f.history, f.prompts, f.shell);
    HistoryTableModel& m = c.model();
    // gen/1.pdf was written by generate as 10 + 1 bytes of 'p'.
    const QByteArray bytes = QByteArray(10 + 1, 'p'); // gen/1.pdf
    ASSERT_TRUE(QFile::rename(f.temp.filePath(u"gen/1.pdf"_s), f.temp.filePath(u"gen/old.pdf"_s)));
    // Elsewhere: a file of the same size but other bytes, and the paper under another name.
    f.temp.writeFile(u"moved/deep/decoy.pdf"_s, QByteArray(11, 'q'));
    const QString moved = f.temp.writeFile(u"moved/deep/renamed.pdf"_s, bytes);
    // The paper now exists only as moved/deep/renamed.pdf.
    QFile::remove(f.temp.filePath(u"gen/old.pdf"_s));
    f.prompts.folderAnswers = {f.temp.filePath(u"moved"_s)};
    // Only gen.1's file is missing. The decoy has the same 11 bytes of size but other content, so
    // it is not taken, and one file is found.
    EXPECT_EQ(c.findMovedFiles({0, 1, 2}), 1);
    EXPECT_EQ(f.prompts.messages().back(), u"找到 1 个文件，未找到 0 个。"_s);
    const std::optional<HistoryFile> there = FileStillThere(f.history, u"10.1021/gen.1"_s);
    ASSERT_TRUE(there);
    EXPECT_EQ(there->Path, moved);
    // gen.1 is row 1 in newest-first order. Its state clears once the new path is recorded.
    EXPECT_EQ(m.index(1, HistoryTableModel::FileState).data().toString(), QString());
}

// Gives the fully encoded file URL that RIS L1 lines hold; the space in "Vinigrol SI 1.cif"
// becomes %20.
QString fileAddress(const QString& path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

// With two papers, rows 0 and 1 are gen.1 and gen.0. gen.1 (i = 1) brings Org. Lett., volume 101,
// year 2001 and Author1, and its pages 1-9 split into SP 1 and EP 9.
TEST(HistoryWindowTest, AnExportCarriesTheCitationsWithTheirFiles)
{
    WindowFixture f;
    ASSERT_TRUE(f.open());
    f.generate(2);
    HistoryWindowController c(f.history, f.prompts, f.shell);
    const struct {
        QString Name;
        QStringList Expected;
    } cases[] = {
        {u"out.ris"_s,
         {u"DO  - 10.1021/gen.1"_s, u"L1  - "_s + fileAddress(f.temp.filePath(u"gen/1.pdf"_s)),
          u"L1  - "_s + fileAddress(f.temp.filePath(u"gen/0.pdf"_s)), u"JO  - Org. Lett."_s, u"VL  - 101"_s,
          u"AU  - Author1, A."_s, u"SP  - 1"_s, u"EP  - 9"_s, u"PY  - 2001"_s}},
        {u"out.bib"_s,
         {u"doi = {10.1021/gen.0}"_s, u"file = {:"_s + f.temp.filePath(u"gen/1.pdf"_s) + u":PDF}"_s,
          u"file = {:"_s + f.temp.filePath(u"gen/0.pdf"_s) + u":PDF}"_s}},
        {u"out.json"_s, {u"\"DOI\": \"10.1021/gen.0\""_s, u"\"DOI\": \"10.1021/gen.1\""_s}},
    };
    for (const auto& k : cases) {
        // Each case answers the save dialog with a file name that differs only by its extension.
        f.prompts.fileAnswers = {f.temp.filePath(k.Name)};
        ASSERT_TRUE(c.exportRows({0, 1})) << qPrintable(k.Name);
        QFile file(f.temp.filePath(k.Name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        for (const QString& line : k.Expected)
            EXPECT_TRUE(text.contains(line)) << qPrintable(k.Name) << " lacks " << qPrintable(line) << "\n"
                                             << qPrintable(text);
    }
    // Each RIS record ends after its own file.
    QFile ris(f.temp.filePath(u"out.ris"_s));
    ASSERT_TRUE(ris.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(ris.readAll());
    // gen/1.pdf appears before the first record's end and gen/0.pdf after it, so each file sits in
    // its own record.
    EXPECT_LT(text.indexOf(u"gen/1.pdf"_s), text.indexOf(u"ER  - "_s));
    EXPECT_GT(text.indexOf(u"gen/0.pdf"_s), text.indexOf(u"ER  - "_s));
    EXPECT_EQ(text.count(u"L1  - "_s), 2);
    EXPECT_EQ(text.count(u"ER  - "_s), 2);
}

// A paper and its supporting files are one work: one citation carrying every file.
TEST(HistoryExportTest, OneCitationADoiWithEveryFileOfIt)
{
    // Builds an entry with a shared title; only its DOI and path vary.
    const auto entry = [](const QString& doi, const QString& path) {
        HistoryEntry e;
        e.Doi = doi;
        e.Title = u"Vinigrol"_s;
        e.Path = path;
        return e;
    };
    // The first and third DOIs differ only in case, so they count as one work. Both files go to
    // its citation, giving two records, in the order first seen.
    const std::vector<HistoryEntry> entries{entry(u"10.1021/vin"_s, u"/p/Vinigrol.pdf"_s),
                                            entry(u"10.1021/other"_s, u"/p/Other.pdf"_s),
                                            entry(u"10.1021/VIN"_s, u"/p/Vinigrol SI 1.cif"_s)};
    // The RIS text is read back so records can be compared tag by tag.
    const std::optional<std::vector<RisRecord>> records =
        ReadRis(CitationText(HistoryCitations(entries), CitationFormat::Ris));
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 2u);
    EXPECT_EQ((*records)[0].value(u"L1"_s),
              (QStringList{fileAddress(u"/p/Vinigrol.pdf"_s), fileAddress(u"/p/Vinigrol SI 1.cif"_s)}));
    EXPECT_EQ((*records)[1].value(u"L1"_s), QStringList{fileAddress(u"/p/Other.pdf"_s)});
}

} // namespace

// The download history at 100,000 rows: the check before a start, the marks
// of a result list, the history window's opening and search, one arrival,
// and the file's size. Targets in bench/README.md.

#include "downloads/engine/headlessservices.h"
#include "history/downloadhistory.h"
#include "history/historywindowcontroller.h"
#include "history/storedcitation.h"
#include "search/analysislist.h"
#include "search/downloadedmarks.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Every benchmark runs against this many generated rows; doiOf's row numbers are mostly taken
// modulo it.
constexpr int kRows = 100000;

// Services that show nothing and answer every question no, so no benchmark ever waits on a prompt.
struct Quiet final : HeadlessServices {
    void showMessage(const QString&, MessageIcon, const QString&) override {}
    bool askYesNo(const QString&, MessageIcon, const QString&) override { return false; }
};

QString doiOf(int i)
{
    // Zero-padding to six digits keeps every DOI the same length: row 42 gives
    // 10.1021/jacs.9b000042.
    return u"10.1021/jacs.9b"_s + QString::number(i).rightJustified(6, u'0');
}

// A history of kRows papers as a busy group would have after some years:
// titles of a dozen words, five authors, a citation each. Generated once.
struct History {
    QTemporaryDir dir;
    Quiet quiet;
    // Members are initialized in declaration order, so quiet exists before the history that takes
    // it.
    DownloadHistory history{quiet};
    QString paper; // one real file; every 100th row names it

    History()
    {
        // The one real file holds 250,000 bytes, the same size the rows that name it record.
        paper = dir.filePath(u"paper.pdf"_s);
        QFile file(paper);
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray(250000, 'p'));
        file.close();
        // The rows are written with SQL straight into the arrivals table that open prepares, so
        // the generation runs in one transaction instead of 100,000 arrivals.
        history.open(dir.filePath(u"history.sqlite"_s));
        QSqlDatabase db = history.database();
        // Without the transaction, SQLite would commit each insert on its own, which would make
        // generation far slower.
        db.transaction();
        QSqlQuery q(db);
        q.prepare(u"INSERT INTO arrivals (doi_key, doi, title, authors, journal, year, path, size, sha256,"
                  " arrived_ms, url, method, citation) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s);
        const QStringList words{u"Total"_s, u"Synthesis"_s, u"of"_s, u"Catalytic"_s, u"Asymmetric"_s,
                                u"Radical"_s, u"Cyclization"_s, u"Ligand"_s, u"Palladium"_s, u"Enantioselective"_s,
                                u"Natural"_s, u"Product"_s, u"Copper"_s, u"Photoredox"_s};
        for (int i = 0; i < kRows; ++i) {
            CitedArticle c;
            for (int w = 0; w < 12; ++w)
                c.Title += words.at((i * 7 + w * 3) % words.size()) + u' ';
            c.Title += QString::number(i);
            c.Meta.Doi = doiOf(i);
            for (int a = 0; a < 5; ++a)
                c.Meta.Authors.append(u"Author"_s + QString::number((i + a) % 5000) + u", Q."_s);
            c.Meta.Journal = i % 3 == 0 ? u"J. Am. Chem. Soc."_s : u"Org. Lett."_s;
            // i % 35 gives years 1990 through 2024.
            c.Meta.Year = QString::number(1990 + i % 35);
            c.Meta.Volume = QString::number(100 + i % 50);
            c.Meta.Pages = QString::number(i % 9000) + u'-' + QString::number(i % 9000 + 8);
            c.Url = u"https://pubs.acs.org/doi/pdf/"_s + c.Meta.Doi;
            // Rows 0, 100, 200 and so on name the real file; the others name files that do not
            // exist, in one folder for every 500 rows, for example "Group meeting 3" for rows 1500
            // to 1999.
            const QString path = i % 100 == 0 ? paper
                                              : u"/home/reader/Papers/Group meeting "_s + QString::number(i / 500)
                    + u'/' + c.Title + u".pdf"_s;
            // doi_key holds the lowercased DOI; the start check below asks with uppercased DOIs,
            // so it tests a query whose case differs from the stored key.
            q.addBindValue(c.Meta.Doi.toLower());
            q.addBindValue(c.Meta.Doi);
            q.addBindValue(c.Title);
            q.addBindValue(StoredAuthorsText(c.Meta.Authors));
            q.addBindValue(c.Meta.Journal);
            q.addBindValue(c.Meta.Year);
            q.addBindValue(path);
            q.addBindValue(i % 100 == 0 ? qint64(250000) : qint64(1000000 + i));
            // The hash is of the row number, which gives each row a distinct value; it is not the
            // hash of any file's contents.
            q.addBindValue(QCryptographicHash::hash(QByteArray::number(i), QCryptographicHash::Sha256));
            // Arrivals are one minute apart, in milliseconds from a fixed base.
            q.addBindValue(qint64(1700000000000) + i * 60000LL);
            q.addBindValue(c.Url);
            q.addBindValue(u"2"_s);
            q.addBindValue(StoredCitationText(c));
            q.exec();
        }
        db.commit();
        // TRUNCATE moves the WAL into the main file and empties the WAL, so the size and open
        // benchmarks see every row in the main file.
        QSqlQuery(db).exec(u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
    }
};

History& history()
{
    // The history is built on the first call, before that benchmark's timed loop, and is shared
    // until exit. Benchmarks that run after BM_RecordOneArrival therefore see the rows it added.
    static History h;
    return h;
}

void BM_DoiCheckBeforeAStart(benchmark::State& state)
{
    History& h = history();
    int i = 0;
    for (auto _ : state) {
        // Every 100th DOI's file is there: half the checks find a file, half do not.
        const int row = (i++ % 2 == 0) ? (i * 100) % kRows : (i * 37 + 1) % kRows;
        benchmark::DoNotOptimize(FileStillThere(h.history, doiOf(row).toUpper()));
    }
    state.counters["rows"] = kRows;
}
BENCHMARK(BM_DoiCheckBeforeAStart)->Unit(benchmark::kMicrosecond);

void BM_MarkThousandSearchRecords(benchmark::State& state)
{
    History& h = history();
    AnalysisList list;
    for (int i = 0; i < 1000; ++i) {
        Citation meta;
        meta.Doi = doiOf(i * 97 % (kRows * 2)); // half of them in the history
        list.AddAnalysisRecord(u"t"_s, u"https://pubs.acs.org/doi/"_s + meta.Doi, {}, u"pdf"_s, {}, u"ACS"_s, meta);
    }
    for (auto _ : state) {
        // A new DownloadedMarks is built each round, so nothing it keeps from one round can serve
        // the next.
        DownloadedMarks marks;
        marks.setHistory(&h.history);
        int marked = 0;
        for (const AnalysisRecord& r : list.records())
            marked += marks.markOf(r).has_value() ? 1 : 0;
        benchmark::DoNotOptimize(marked);
    }
}
BENCHMARK(BM_MarkThousandSearchRecords)->Unit(benchmark::kMillisecond);

void BM_HistoryWindowOpens(benchmark::State& state)
{
    History& h = history();
    for (auto _ : state) {
        // The controller is built inside the loop, so each round pays for opening the window plus
        // reading every column of 40 rows.
        HistoryWindowController c(h.history, h.quiet, h.quiet);
        // What a view shows at first: a screen of rows.
        for (int row = 0; row < 40; ++row)
            for (int column = 0; column < HistoryTableModel::ColumnCount; ++column)
                benchmark::DoNotOptimize(c.model().index(row, column).data());
    }
}
BENCHMARK(BM_HistoryWindowOpens)->Unit(benchmark::kMillisecond);

void BM_HistorySearchKeystroke(benchmark::State& state)
{
    History& h = history();
    // Built once: only the search and reading the first column of 40 rows are timed.
    HistoryWindowController c(h.history, h.quiet, h.quiet);
    const QString typed = u"photoredox copper"_s;
    int n = 0;
    for (auto _ : state) {
        // The text as it grows keystroke by keystroke, and back.
        const int length = 1 + n++ % typed.size();
        c.search(typed.left(length));
        for (int row = 0; row < 40; ++row)
            benchmark::DoNotOptimize(c.model().index(row, 0).data());
    }
}
BENCHMARK(BM_HistorySearchKeystroke)->Unit(benchmark::kMillisecond);

void BM_RecordOneArrival(benchmark::State& state)
{
    History& h = history();
    HistoryArrival a;
    a.Title = u"A new paper"_s;
    a.Size = 250000;
    a.Sha256 = QCryptographicHash::hash("new", QCryptographicHash::Sha256);
    a.Method = u"2"_s;
    int i = 0;
    for (auto _ : state) {
        // A new DOI and path each round make every call record a new paper, and the rows build up
        // in the shared history.
        a.Doi = u"10.1021/new."_s + QString::number(i);
        a.Path = u"/home/reader/Papers/new/"_s + QString::number(i++) + u".pdf"_s;
        h.history.recordArrival(a);
    }
}
BENCHMARK(BM_RecordOneArrival)->Unit(benchmark::kMillisecond);

void BM_OpenAtStart(benchmark::State& state)
{
    History& h = history();
    for (auto _ : state) {
        // What the program's start pays: the file's check, its version, WAL.
        DownloadHistory again(h.quiet);
        benchmark::DoNotOptimize(again.open(h.history.path()));
    }
}
BENCHMARK(BM_OpenAtStart)->Unit(benchmark::kMillisecond);

void BM_DatabaseSize(benchmark::State& state)
{
    History& h = history();
    for (auto _ : state)
        benchmark::DoNotOptimize(QFileInfo(h.history.path()).size());
    // Bytes divided by 1,048,576 give megabytes.
    state.counters["MB"] = static_cast<double>(QFileInfo(h.history.path()).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_DatabaseSize)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // The application object exists for the whole run, before any benchmark builds the shared
    // history.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

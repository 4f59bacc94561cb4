// A reference manager's whole library imported at once: 10,000 entries read
// from the file's bytes and made into tasks, in each format the import reads,
// into a list that already holds 1,000 tasks.
#include "downloads/list/downloadtablemodel.h"
#include "downloads/list/referenceintake.h"

#include "core/legacytext.h"
#include "core/programvalues.h"
#include "core/referencefile.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The number of entries each generator writes; the import fails the benchmark unless it reads
// exactly this many.
constexpr int kEntries = 10'000;

// One in ten entries is another registrant's, one in twenty appears twice.
QString doiOf(int i)
{
    return (i % 10 == 9 ? u"10.1016/j.cell.2019."_s : u"10.1021/jacs.9b"_s) + QString::number(i % 20 == 19 ? i - 1 : i);
}

QString risLibrary()
{
    // The RIS text uses CRLF line ends, gives the DOI as a doi.org address, and has non-ASCII
    // authors and an en dash in the title. Those characters matter when the same text is encoded
    // another way.
    QString text;
    for (int i = 0; i < kEntries; ++i) {
        const QString n = QString::number(i);
        text += u"TY  - JOUR\r\nTI  - Selective C–H Activation of Arenes by Cooperative Palladium Catalysis, Part "_s
            + n + u"\r\nAU  - Smith, Jane Q.\r\nAU  - 李, 华\r\nAU  - Müller, Zoë\r\n"
                  "T2  - Journal of the American Chemical Society\r\nJ2  - J. Am. Chem. Soc.\r\n"
                  "PY  - 2019\r\nDA  - 2019/03/04/\r\nVL  - 141\r\nIS  - 12\r\nSP  - 4870\r\nEP  - 4878\r\n"
                  "DO  - https://doi.org/"_s
            + doiOf(i) + u"\r\nUR  - https://pubs.acs.org/doi/"_s + doiOf(i)
            + u"\r\nL1  - internal-pdf://0123456789/Smith-2019.pdf\r\n"
              "AB  - A long abstract that a reader rarely wants in the list but every export carries along.\r\n"
              "ER  - \r\n\r\n"_s;
    }
    return text;
}

QString bibtexLibrary()
{
    // The BibTeX text defines an @string macro that every entry's unbraced journal field uses. It
    // also has LaTeX accent escapes and braces inside the title.
    QString text = u"% Encoding: UTF-8\n@string{jacs = {Journal of the American Chemical Society}}\n\n"_s;
    for (int i = 0; i < kEntries; ++i) {
        const QString n = QString::number(i);
        text += u"@article{smith2019"_s + n + u",\n  author = {Smith, Jane Q. and M{\\\"u}ller, Zo{\\\"e} and Li, Hua},\n"
                "  title = {Selective {C}--{H} Activation of Arenes by Cooperative {Pd} Catalysis, Part "_s
            + n + u"},\n  journal = jacs,\n  year = {2019},\n  volume = {141},\n  number = {12},\n"
                  "  pages = {4870--4878},\n  doi = {"_s
            + doiOf(i) + u"},\n  url = {https://pubs.acs.org/doi/"_s + doiOf(i)
            + u"},\n  file = {:Smith2019.pdf:PDF},\n}\n\n"_s;
    }
    return text;
}

QString cslJsonLibrary()
{
    // A CSL-JSON array of objects joined by commas, with the date given as date-parts.
    QStringList items;
    for (int i = 0; i < kEntries; ++i) {
        items.append(u"{\"type\": \"article-journal\", \"title\": \"Selective C–H Activation, Part "_s
                     + QString::number(i) + u"\", \"DOI\": \""_s + doiOf(i)
                     + u"\", \"author\": [{\"family\": \"Smith\", \"given\": \"Jane Q.\"}, {\"family\": \"Müller\", "
                       "\"given\": \"Zoë\"}], \"container-title\": \"Journal of the American Chemical Society\", "
                       "\"issued\": {\"date-parts\": [[2019, 3, 4]]}, \"volume\": \"141\", \"issue\": \"12\", "
                       "\"page\": \"4870-4878\"}"_s);
    }
    return u"["_s + items.join(u",\n"_s) + u"]"_s;
}

void import(benchmark::State& state, const QByteArray& bytes)
{
    ProgramValues values;
    // A save folder with non-ASCII characters, used by the 1,000 listed tasks and the intake.
    values.SaveFolder = u"/home/chemist/文献/2026/"_s;
    for (auto _ : state) {
        // Building the 1,000 existing tasks and the model is left out of the timing, so only
        // reading the bytes and making tasks are measured.
        state.PauseTiming();
        DownloadList list;
        for (int i = 0; i < 1'000; ++i)
            list.AddTask(u"https://pubs.acs.org/doi/pdf/10.1021/listed."_s + QString::number(i), u"listed"_s,
                         u"pdf"_s, values.SaveFolder, {});
        DownloadTableModel model(list);
        state.ResumeTiming();

        // Reading and intake both run inside the timed part, on the same bytes every round.
        const ReferenceFileReading file = ReadReferenceFile(bytes);
        const ReferenceIntakeOutcome outcome = ReferenceIntake(model, values).AddEntries(file.Entries);
        // A wrong entry count, or no task added, marks the benchmark as failed instead of
        // reporting a time.
        if (file.Entries.size() != kEntries || outcome.Added == 0)
            state.SkipWithError("not imported");
    }
}

// The two halves of an import apart: reading the file, and making tasks.
void BM_ReadRis10k(benchmark::State& state)
{
    // The bytes are built once, outside the loop, so only the reading is timed.
    const QByteArray bytes = risLibrary().toUtf8();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadReferenceFile(bytes));
}
BENCHMARK(BM_ReadRis10k)->Unit(benchmark::kMillisecond);

void BM_TasksFromEntries10k(benchmark::State& state)
{
    // The file is read once; each round times only AddEntries into a new, empty list.
    const ReferenceFileReading file = ReadReferenceFile(risLibrary().toUtf8());
    ProgramValues values;
    for (auto _ : state) {
        state.PauseTiming();
        DownloadList list;
        DownloadTableModel model(list);
        state.ResumeTiming();
        benchmark::DoNotOptimize(ReferenceIntake(model, values).AddEntries(file.Entries));
    }
}
BENCHMARK(BM_TasksFromEntries10k)->Unit(benchmark::kMillisecond);

void BM_ImportRis10k(benchmark::State& state)
{
    import(state, risLibrary().toUtf8());
}
BENCHMARK(BM_ImportRis10k)->Unit(benchmark::kMillisecond);

// The same RIS library, but encoded by legacytext::encode instead of UTF-8, so the import must
// read a file that is not UTF-8 and still find all 10,000 entries.
void BM_ImportGb18030Ris10k(benchmark::State& state)
{
    import(state, legacytext::encode(risLibrary()));
}
BENCHMARK(BM_ImportGb18030Ris10k)->Unit(benchmark::kMillisecond);

void BM_ImportBibTex10k(benchmark::State& state)
{
    import(state, bibtexLibrary().toUtf8());
}
BENCHMARK(BM_ImportBibTex10k)->Unit(benchmark::kMillisecond);

void BM_ImportCslJson10k(benchmark::State& state)
{
    import(state, cslJsonLibrary().toUtf8());
}
BENCHMARK(BM_ImportCslJson10k)->Unit(benchmark::kMillisecond);

} // namespace

// The table model holds a timer, which wants an application object.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

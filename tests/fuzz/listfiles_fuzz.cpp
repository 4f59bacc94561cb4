// The lists kept between runs: the file envelope, the field reader under it,
// and the download and analysis lists in it.
#include "fuzzsupport.h"

#include "support/tempfolder.h"

#include "core/listfile.h"
#include "core/listreader.h"
#include "core/listwriter.h"
#include "downloads/list/downloadlistfile.h"
#include "search/analysislistfile.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// One citation shared by both lists' seeds, with a non-Latin author so that text fields carry more
// than ASCII.
const Citation kCitation{u"10.1021/jacs.3c01234"_s, {u"Smith, J."_s, u"李 雷"_s}, u"J. Am. Chem. Soc."_s, u"2024"_s,
                         u"146"_s, u"3"_s, u"123-130"_s, u"January 3, 2024"_s, u"Article"_s, true, false};

// Three tasks at positions 1 to 3, as TaskAt and SetState number them, each put in a different
// state.
DownloadList downloadList()
{
    DownloadList list;
    list.AddTask(u"https://pubs.example.org/doi/pdf/10.1021/a"_s, u"a"_s, u"pdf"_s, u"/tmp/x/"_s, u"https://r/"_s);
    list.AddTask(u"https://pubs.example.org/doi/pdf/10.1021/b"_s, u"名字"_s, {}, {}, {});
    list.AddTask(u"https://pubs.example.org/doi/pdf/10.1021/c"_s, u"c"_s, u"htm"_s, u"/tmp/"_s, {});
    // Task 1 has its bytes set and is left downloading, so a seed exists for the rule in
    // DownloadList that no decoded task is Downloading.
    SetTaskBytes(*list.TaskAt(1), 10, 100);
    list.SetState(1, TaskState::Downloading);
    list.SetState(2, TaskState::Failed);
    list.SetState(3, TaskState::Completed);
    // Only task 2 is given a citation and only task 3 is selected, so the seed mixes tasks with
    // and without these fields.
    list.TaskAt(2)->Cited = CitedArticle{u"Title"_s, u"https://pubs.example.org/doi/10.1021/b"_s, kCitation};
    list.TaskAt(3)->Selected = true;
    list.setCurrentPosition(2);
    return list;
}

// Two records: the first with a citation, the second without one, selected and marked failed.
AnalysisList analysisList()
{
    AnalysisList list;
    list.AddAnalysisRecord(u"First"_s, u"https://pubs.example.org/doi/10.1021/a"_s, u"https://p/1"_s, u"pdf"_s,
                           u"/tmp/a"_s, u"ACS"_s, kCitation);
    list.AddAnalysisRecord(u"第二"_s, u"https://pubs.example.org/doi/10.1021/b"_s, u"https://p/1"_s, u"htm"_s, {},
                           u"ACSbook"_s);
    list.at(1)->Selected = true;
    list.at(1)->AnalysisState = QString::fromUtf16(kAnalysisFailed);
    return list;
}

// A count of 1 UTF-16 unit, a count past the end, the flags: the places
// where a kept list's fields can be damaged.
const std::vector<QByteArray> kFieldTokens = {QByteArray("\x01\0\0\0", 4), QByteArray("\xff\xff\xff\x7f", 4),
                                              QByteArray("\xff\xff\xff\xff", 4), QByteArray("\0\0\0\0", 4),
                                              QByteArray("\x02", 1), QByteArray("\x01", 1)};

// Reads fields in an order the input's own bytes choose, until the reader
// fails or the input ends; the fields read, written again, must be the bytes
// they came from.
QString listReaderProblem(const QByteArray& input)
{
    ListReader reader(input);
    // The last byte starts the choice of fields; a last byte of 7 gives 7 % 5 = 2, so an int64 is
    // read first.
    quint32 choice = input.isEmpty() ? 0 : static_cast<quint8>(input.back());
    while (!reader.atEnd()) {
        const qsizetype before = reader.remaining();
        ListWriter field;
        switch (choice % 5) {
        case 0: field.write(reader.text()); break;
        case 1: field.write(reader.texts()); break;
        case 2: field.write(reader.int64()); break;
        case 3: field.write(reader.int32()); break;
        default: field.write(reader.flag()); break;
        }
        // The next choice mixes the rest of the old one with the bytes left: choice 7 with 20
        // bytes left gives 1 + 140 = 141, and 141 % 5 = 1 reads a string list next.
        choice = choice / 5 + 7 * static_cast<quint32>(before);
        // After a failure the position checks mean nothing, so the loop stops and the failed
        // reader is checked below.
        if (!reader.ok())
            break;
        // Each read that succeeds must take at least one byte, which also keeps the loop finite.
        if (reader.remaining() >= before || reader.remaining() < 0)
            return u"a field read without taking bytes"_s;
        // The field's bytes start where the reader stood: with 10 bytes of input, before at 10 and
        // 6 left, the writer must give exactly input.mid(0, 4).
        if (field.bytes() != input.mid(input.size() - before, before - reader.remaining()))
            return u"a field that is not the bytes it came from (%1 bytes left)"_s.arg(before);
    }
    // Once failed, the reader must hand out empty text and lists, zero and false.
    if (!reader.ok() && (!reader.text().isEmpty() || reader.int64() != 0 || reader.flag() || !reader.texts().isEmpty()))
        return u"a failed reader still gives values"_s;
    return {};
}

TEST(FuzzListFiles, FieldReader)
{
    ListWriter writer;
    writer.write(u"text 文字"_s);
    writer.write(QStringList{u"a"_s, {}, u"ccc"_s});
    writer.write(qint64(-5));
    writer.write(qint32(7));
    writer.write(true);
    // The seeds are the kept corpus, one field of each kind written by ListWriter, and a whole
    // encoded download list.
    std::vector<QByteArray> seeds = FixtureInputs(u"fuzz/listreader"_s);
    seeds.push_back(writer.bytes());
    seeds.push_back(downloadlistfile::Encode(downloadList()));
    Mutator mutator(FuzzSeed(20240608), std::move(seeds));
    mutator.addTokens(kFieldTokens);
    RunFuzz(u"listreader"_s, mutator, FuzzCount(4000), listReaderProblem);
}

TEST(FuzzListFiles, Envelope)
{
    const TempFolder folder;
    const QString written = folder.filePath(u"written.dat"_s);
    std::vector<QByteArray> seeds = FixtureInputs(u"fuzz/listfile"_s);
    // Seeds go through listfile::Write with tag TEST and format 2 and are read back as bytes, so
    // they carry whatever envelope Write makes, empty contents included.
    for (const QByteArray& contents : {QByteArray("contents"), QByteArray(), downloadlistfile::Encode(downloadList())}) {
        listfile::Write(written, "TEST", 2, contents);
        QFile file(written);
        if (file.open(QIODevice::ReadOnly))
            seeds.push_back(file.readAll());
    }
    Mutator mutator(FuzzSeed(20240609), std::move(seeds));
    // The tokens add the test's tag, a second tag and two four-byte values.
    mutator.addTokens({"TEST", "DLST", QByteArray("\x03\0\0\0", 4), QByteArray("\xff\xff\xff\xff", 4)});
    const QString path = folder.filePath(u"list.dat"_s);
    RunFuzz(u"listfile"_s, mutator, FuzzCount(1000), [&](const QByteArray& input) -> QString {
        QFile file(path);
        // listfile::Read takes a path, so each input is written to disk first; Truncate drops the
        // tail of a longer earlier input.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(input) != input.size())
            return u"could not write the list file"_s;
        file.close();
        const listfile::ReadResult first = listfile::Read(path, "TEST", 2);
        const listfile::ReadResult second = listfile::Read(path, "TEST", 2);
        if (first.Status != second.Status || first.Format != second.Format || first.Contents != second.Contents)
            return u"read two ways"_s;
        // A file that is not loaded must come with no contents.
        if (first.Status != listfile::ReadStatus::Loaded)
            return first.Contents.isEmpty() ? QString() : u"contents of a file not loaded"_s;
        // Read was asked for format 2, so a loaded format above it fails.
        if (first.Format > 2)
            return u"loaded format %1"_s.arg(first.Format);
        // What was loaded, saved again, loads the same.
        if (!listfile::Write(written, "TEST", first.Format, first.Contents))
            return u"could not write it again"_s;
        const listfile::ReadResult again = listfile::Read(written, "TEST", 2);
        if (again.Status != listfile::ReadStatus::Loaded || again.Contents != first.Contents)
            return u"loaded, saved and not loaded again"_s;
        return {};
    });
}

TEST(FuzzListFiles, DownloadList)
{
    std::vector<QByteArray> seeds = FixtureInputs(u"fuzz/downloadlist"_s);
    seeds.push_back(downloadlistfile::Encode(downloadList()));
    seeds.push_back(downloadlistfile::Encode({}));
    Mutator mutator(FuzzSeed(20240610), std::move(seeds));
    mutator.addTokens(kFieldTokens);
    // Counts the inputs that decode; the expectation after the run asks for more than 100, so the
    // checks past decoding are reached.
    int accepted = 0;
    RunFuzz(u"downloadlist"_s, mutator, FuzzCount(3000), [&accepted](const QByteArray& input) -> QString {
        const std::optional<DownloadList> first = downloadlistfile::Decode(input);
        const std::optional<DownloadList> second = downloadlistfile::Decode(input);
        if (first.has_value() != second.has_value() || (first && first->tasks() != second->tasks()))
            return u"read two ways"_s;
        if (!first)
            return {};
        ++accepted;
        // Positions run from 1 to count; since positionOfUrl gives one position per address, two
        // tasks with the same Url make one of them fail here.
        for (int i = 1; i <= first->count(); ++i) {
            if (first->positionOfUrl(first->TaskAt(i)->Url) != i)
                return u"task %1 not found by its address"_s.arg(i);
            if (first->TaskAt(i)->State == TaskState::Downloading)
                return u"a task came back downloading"_s;
        }
        // Encoding and decoding again must give the same tasks and the same current position.
        const std::optional<DownloadList> again = downloadlistfile::Decode(downloadlistfile::Encode(*first));
        if (!again || again->tasks() != first->tasks() || again->currentPosition() != first->currentPosition())
            return u"read, saved and read as another list"_s;
        return {};
    });
    EXPECT_GT(accepted, 100);
}

TEST(FuzzListFiles, AnalysisList)
{
    std::vector<QByteArray> seeds = FixtureInputs(u"fuzz/analysislist"_s);
    seeds.push_back(analysislistfile::Encode(analysisList()));
    seeds.push_back(analysislistfile::Encode({}));
    Mutator mutator(FuzzSeed(20240611), std::move(seeds));
    mutator.addTokens(kFieldTokens);
    int accepted = 0;
    RunFuzz(u"analysislist"_s, mutator, FuzzCount(3000), [&accepted](const QByteArray& input) -> QString {
        const std::optional<AnalysisList> first = analysislistfile::Decode(input);
        const std::optional<AnalysisList> second = analysislistfile::Decode(input);
        if (first.has_value() != second.has_value() || (first && first->records() != second->records()))
            return u"read two ways"_s;
        if (!first)
            return {};
        ++accepted;
        // Every record must be found by its ArticleUrl through contains.
        for (const AnalysisRecord& record : first->records()) {
            if (!first->contains(record.ArticleUrl))
                return u"a record not found by its address"_s;
        }
        // Only the records are compared after the round trip.
        const std::optional<AnalysisList> again = analysislistfile::Decode(analysislistfile::Encode(*first));
        if (!again || again->records() != first->records())
            return u"read, saved and read as another list"_s;
        return {};
    });
    EXPECT_GT(accepted, 100);
}

} // namespace

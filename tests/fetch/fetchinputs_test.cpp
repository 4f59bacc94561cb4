/*
 * Tests AddFetchInputs, which turns each fetch input into download tasks added through a
 * DownloadTableModel over a DownloadList. An input can be a DOI, an address, a reference file, a
 * saved result page, or "-" for standard input. Tasks take their folder and site address from
 * ProgramValues. The returned outcome counts added tasks and duplicates and lists problems, each
 * with the input and a reason. Standard input is read through a function passed in, so each test
 * supplies its bytes. The fixture gives each test a temporary folder, values pointing at a local
 * site and an empty list.
 */
#include "fetch/fetchinputs.h"

#include "core/programvalues.h"
#include "downloads/list/downloadlist.h"
#include "downloads/list/downloadtablemodel.h"
#include "support/tempfolder.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

struct InputsFixture : ::testing::Test {
    InputsFixture()
    {
        // The tasks are expected to carry this folder, as the end of the first test checks.
        values.SaveFolder = temp.path() + u"/papers/"_s;
        values.SiteAddress = u"http://127.0.0.1:8080"_s;
    }

    // Writes the bytes into the temporary folder and returns the path. A failed open fails the
    // test, but the path is still returned.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = temp.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Returns the task addresses in list order, so they can be compared with an expected order.
    QStringList urls() const
    {
        QStringList all;
        for (const DownloadTask& t : list.tasks())
            all.append(t.Url);
        return all;
    }

    TempFolder temp;
    ProgramValues values;
    DownloadList list;
    // Members are built in declaration order, so list already exists when the model is built over
    // it.
    DownloadTableModel model{list};
};

TEST_F(InputsFixture, DoisAddressesFilesAndStandardInputBecomeTasksOnce)
{
    // The file mixes a bare DOI, a DOI inside a doi.org address, a DOI with another prefix, a
    // title line and an upper-case form of a DOI already given. In a file, lines holding nothing
    // to fetch are passed over.
    const QString refs = write(u"refs.txt"_s, "see 10.1021/b1 and https://doi.org/10.1021/b2.\n"
                                              "10.1016/j.other.3\n"
                                              "TI  - A title line, passed over\n"
                                              "10.1021/A1\n");
    const QString prose = write(u"prose.txt"_s, "no reference here\n");
    const QString pdf = u"http://127.0.0.1:8080/doi/pdf/"_s;
    // The inputs are a typed DOI, an outside address, the file, standard input, a missing file and
    // a file with no reference.
    const FetchInputsOutcome outcome = AddFetchInputs(
        {u"10.1021/a1"_s, u"https://files.example.org/data/set.zip"_s, refs, u"-"_s, u"no-such-file.ris"_s, prose},
        model, values, [] { return QByteArray("doi:10.1021/c1\n10.1021/b1\nnot a doi\n"); });

    // A DOI becomes the site's /doi/pdf/ address followed by the DOI, while an address off the
    // site is kept as given. 10.1021/A1 matches the earlier a1, so it is not added again.
    EXPECT_EQ(urls(), (QStringList{pdf + u"10.1021/a1"_s, u"https://files.example.org/data/set.zip"_s,
                                   pdf + u"10.1021/b1"_s, pdf + u"10.1021/b2"_s, pdf + u"10.1021/c1"_s}));
    EXPECT_EQ(outcome.Added, 5);
    EXPECT_EQ(outcome.Duplicates, 2); // A1 in the file, b1 on standard input
    ASSERT_EQ(outcome.Problems.size(), 4);
    // A problem found in a file names the file, the line number and the line's text.
    EXPECT_EQ(outcome.Problems[0].Input, refs + u":2: 10.1016/j.other.3"_s);
    EXPECT_EQ(outcome.Problems[0].Reason, u"不是本网站的文献 (DOI 前缀 10.1016)"_s);
    EXPECT_EQ(outcome.Problems[1].Input, u"stdin:3: not a doi"_s); // typed input: every line counts
    EXPECT_EQ(outcome.Problems[2].Input, u"no-such-file.ris"_s);
    EXPECT_EQ(outcome.Problems[2].Reason, u"no such file, DOI or address"_s);
    EXPECT_EQ(outcome.Problems[3].Input, prose);
    EXPECT_EQ(outcome.Problems[3].Reason, u"no DOI or address in the file"_s);
    // Every task goes to the save folder set in values.
    for (const DownloadTask& t : list.tasks())
        EXPECT_EQ(t.Folder, values.SaveFolder);
}

// A list of DOIs is decoded as the import menu decodes it; a PDF is no list.
TEST_F(InputsFixture, AListInUtf16IsReadAndAPdfIsNoList)
{
    // The file gets an FF FE mark and then each char16_t's two bytes in memory order. The loop
    // drops the literal's terminating zero.
    QByteArray utf16("\xff\xfe", 2);
    for (const char16_t c : u"10.1021/u1\n")
        if (c != 0)
            utf16.append(QByteArray(reinterpret_cast<const char*>(&c), 2));
    const QString wide = write(u"wide.txt"_s, utf16);
    // The PDF's text holds a DOI, yet it must give one problem and no task.
    const QString pdf = write(u"paper.pdf"_s, "%PDF-1.7\n<< /Subject (doi:10.1021/p1) >>\n");
    const FetchInputsOutcome outcome = AddFetchInputs({wide, pdf}, model, values, [] { return QByteArray(); });
    EXPECT_EQ(urls(), QStringList{u"http://127.0.0.1:8080/doi/pdf/10.1021/u1"_s});
    ASSERT_EQ(outcome.Problems.size(), 1);
    EXPECT_EQ(outcome.Problems[0].Input, pdf);
}

// A reference manager's export gives its entries with their citations, named
// as the save folder dialog names records.
TEST_F(InputsFixture, AReferenceManagersExportGivesItsEntriesWithTheirCitations)
{
    // With naming by pattern on, the task's name comes from the entry's year and title.
    values.NameByPattern = true;
    values.NamePattern = u"{year} {title}"_s;
    // The file has two entries with CRLF line ends. The first entry's DO field is a doi.org
    // address. The second has another DOI prefix and should become a problem named by its title.
    const QString ris = write(u"library.ris"_s, "TY  - JOUR\r\nTI  - Ring Closure\r\nAU  - Smith, Jane\r\n"
                                                "PY  - 2021\r\nDO  - https://doi.org/10.1021/jacs.1c00001\r\nER  - \r\n"
                                                "TY  - JOUR\r\nTI  - Elsewhere\r\nDO  - 10.1016/j.x.2\r\nER  - \r\n");
    // An empty function stands for standard input, since no "-" input is given here.
    const FetchInputsOutcome outcome = AddFetchInputs({ris}, model, values, {});
    EXPECT_EQ(outcome.Added, 1);
    ASSERT_EQ(list.count(), 1);
    const DownloadTask& task = *list.TaskAt(1);
    EXPECT_EQ(task.Url, u"http://127.0.0.1:8080/doi/pdf/10.1021/jacs.1c00001"_s);
    EXPECT_EQ(task.Name, u"2021 Ring Closure"_s);
    // The entry's citation travels with the task, authors included.
    ASSERT_TRUE(task.Cited.has_value());
    EXPECT_EQ(task.Cited->Meta.Authors, QStringList{u"Smith, Jane"_s});
    ASSERT_EQ(outcome.Problems.size(), 1);
    EXPECT_EQ(outcome.Problems[0].Input, ris + u": Elsewhere"_s);
}

// A saved result page gives its records as the search window's hand-off
// gives them: named by title, the page's relative links on the site.
TEST_F(InputsFixture, ASavedResultPageGivesItsArticles)
{
    // The path of the fixture folder comes from a build-time macro.
    const FetchInputsOutcome outcome
        = AddFetchInputs({QStringLiteral(PAPERPULL_FIXTURES "/pages/articlebox.html")}, model, values, {});
    EXPECT_EQ(outcome.Added, 2);
    EXPECT_TRUE(outcome.Problems.isEmpty());
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.TaskAt(1)->Url, u"http://127.0.0.1:8080/doi/pdf/10.1021/ja0001"_s);
    EXPECT_EQ(list.TaskAt(1)->Name, u"Total Synthesis of Vinigrol"_s);

    // A page with no article records gives one problem with its own reason.
    const QString empty = write(u"empty.html"_s, "<!DOCTYPE html><html><body><p>nothing</p></body></html>");
    const FetchInputsOutcome none = AddFetchInputs({empty}, model, values, {});
    ASSERT_EQ(none.Problems.size(), 1);
    EXPECT_EQ(none.Problems[0].Reason, u"no articles found on the saved page"_s);
}

} // namespace

/*
 * Tests how pasted text becomes download tasks. AddressProblem gives the reason a single line is
 * refused, and gives empty text for a usable address. AddressIntake.AddAddresses splits a block
 * into lines and turns valid addresses and DOIs into tasks in the DownloadList behind its
 * DownloadTableModel. It returns an AddressListOutcome that counts additions and duplicates and
 * keeps each refused line with its line number and reason. AddressFixture starts each test with
 * one task already listed, so duplicates against existing tasks can be checked.
 */
#include "downloads/list/addressintake.h"
#include "downloads/list/downloadlist.h"
#include "downloads/list/downloadtablemodel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The site in force for the first two address tests; the DOI test passes its own origin instead.
const QString kSite = u"https://pubs.acs.org"_s;

TEST(AddressProblem, OnlyHttpAddressesWithAHost)
{
    // An empty problem means the line is accepted. The scheme is matched without regard to case,
    // and a space anywhere, the host included, is refused. A line that does not parse, such as an
    // unclosed bracket in the host, is reported as not an address rather than as a missing host.
    const struct {
        QString line;
        QString problem;
    } cases[] = {
        {u"https://pubs.acs.org/doi/pdf/10.1021/ja00001"_s, u""_s},
        {u"HTTP://host/a.pdf?x=1"_s, u""_s},
        {u"ftp://host/a.pdf"_s, u"只支持 http 和 https 网址"_s},
        {u"host/a.pdf"_s, u"不是网址"_s},
        {u"https:///a.pdf"_s, u"网址缺少主机名"_s},
        {u"https://host/a b.pdf"_s, u"网址中含有空格"_s},
        {u"https://ho st/"_s, u"网址中含有空格"_s},
        {u"javascript:alert(1)"_s, u"只支持 http 和 https 网址"_s},
        {u"https://[bad/"_s, u"不是网址"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AddressProblem(c.line), c.problem) << c.line.toStdString();
}

struct AddressFixture {
    AddressFixture() : model(list) { list.AddTask(u"https://h/listed.pdf"_s, u"listed"_s, u"pdf"_s, u"/f/"_s, {}); }

    DownloadList list;
    DownloadTableModel model;
};

TEST(AddressList, ValidLinesBecomeTasksDuplicatesAreCountedInvalidOnesComeBack)
{
    AddressFixture f;
    // The folder is given without a trailing slash; tasks get it with one, as doi.Folder below
    // shows.
    AddressIntake controller(f.model, u"/papers"_s, kSite);
    // Counts model resets: one batch is expected to reset the model once, however many tasks it
    // adds.
    QSignalSpy resets(&f.model, &QAbstractItemModel::modelReset);
    const AddressListOutcome outcome = controller.AddAddresses(
        u"https://pubs.acs.org/doi/pdf/10.1021/acs.jmc.0c01234\r\n"
        "\n"
        "  http://h/files/Report.ZIP  \n"
        "ftp://h/x\n"
        "https://h/listed.pdf\n"
        "http://h/files/Report.ZIP\n"
        "not an address"_s);

    // Of the seven lines, the DOI address and the trimmed Report.ZIP are added. The listed.pdf
    // line and the second Report.ZIP, a repeat within the same paste, are the two duplicates. The
    // blank line is skipped without being counted, and the ftp line and the sentence are rejected.
    EXPECT_EQ(outcome.Added, 2);
    EXPECT_EQ(outcome.Duplicates, 2);
    ASSERT_EQ(outcome.Rejected.size(), 2);
    EXPECT_EQ(outcome.rejectedText(), u"ftp://h/x\nnot an address"_s);
    EXPECT_EQ(outcome.rejectedReport(),
              u"第4行：ftp://h/x — 只支持 http 和 https 网址\n第7行：not an address — 网址中含有空格"_s);
    EXPECT_EQ(outcome.summary(), u"加入 2 个任务，重复 2 个，无效 2 行。"_s);
    EXPECT_EQ(resets.size(), 1);

    ASSERT_EQ(f.list.count(), 3);
    // TaskAt counts from 1 and the fixture's task holds position 1, so the new tasks are 2 and 3
    // in paste order.
    const DownloadTask& doi = *f.list.TaskAt(2);
    EXPECT_EQ(doi.Url, u"https://pubs.acs.org/doi/pdf/10.1021/acs.jmc.0c01234"_s);
    // For a DOI address the name is the whole suffix after the prefix, and the type comes out as
    // pdf even though the address has no file extension.
    EXPECT_EQ(doi.Name, u"acs.jmc.0c01234"_s); // the DOI's dots are no extension
    EXPECT_EQ(doi.Type, u"pdf"_s);
    EXPECT_EQ(doi.Folder, u"/papers/"_s);
    EXPECT_EQ(doi.State, TaskState::Waiting);
    const DownloadTask& zip = *f.list.TaskAt(3);
    EXPECT_EQ(zip.Url, u"http://h/files/Report.ZIP"_s);
    // Name is the last path segment without its extension, and Type is that extension in lower
    // case: Report.ZIP gives Report and zip.
    EXPECT_EQ(zip.Name, u"Report"_s);
    EXPECT_EQ(zip.Type, u"zip"_s);
}

TEST(AddressList, NothingValidChangesNothing)
{
    AddressFixture f;
    AddressIntake controller(f.model, u"/papers/"_s, kSite);
    QSignalSpy resets(&f.model, &QAbstractItemModel::modelReset);
    // Blank and whitespace-only lines are neither added nor rejected. With nothing added the model
    // is not reset at all.
    const AddressListOutcome outcome = controller.AddAddresses(u"\n  \nhttps://h/listed.pdf"_s);
    EXPECT_EQ(outcome.Added, 0);
    EXPECT_EQ(outcome.Duplicates, 1);
    EXPECT_TRUE(outcome.Rejected.isEmpty());
    EXPECT_EQ(resets.size(), 0);
    EXPECT_EQ(f.list.count(), 1);
}

// Every form of a DOI a reader copies becomes the site's PDF address for
// it; one DOI is one task however it was written.
TEST(AddressList, DoisInEveryFormBecomeTheSitesPdfOnce)
{
    AddressFixture f;
    f.list.AddTask(u"https://pubs.acs.org/doi/pdf/10.1021/listed.1"_s, u"listed.1"_s, u"pdf"_s, u"/f/"_s, {});
    AddressIntake controller(f.model, u"/papers"_s, u"http://127.0.0.1:8080/"_s);
    const AddressListOutcome outcome = controller.AddAddresses(
        u"10.1021/jacs.3c00001\n"
        "doi:10.1021/jacs.3c00002\n"
        "DOI: 10.1021/jacs.3c00003.\n"
        "https://doi.org/10.1021%2Fjacs.3c00004\n"
        "http://dx.doi.org/10.1021/JACS.3C00001\n"             // the first again, in capitals
        "http://127.0.0.1:8080/doi/abs/10.1021/jacs.3c00005?ref=pdf\n"
        "[6] A. Author, Org. Lett. 2020, 22, 1 (10.1021/ol.6); [7] B. Author, 10.1016/j.tet.7\n"
        "https://doi.org/10.1016/j.tet.8\n"
        "doi:10.1021/LISTED.1\n"                                  // listed already, on another origin of the site
        "https://pubs.acs.org/doi/pdf/10.1021/jacs.3c00009\n"   // not the site in force: an address as it is
        "10.1021/\n"_s);

    const QString pdf = u"http://127.0.0.1:8080/doi/pdf/"_s;
    QStringList added;
    // Positions 1 and 2 hold the fixture's task and listed.1, so new tasks start at 3.
    for (int p = 3; p <= f.list.count(); ++p)
        added.append(f.list.TaskAt(p)->Url);
    EXPECT_EQ(added, (QStringList{pdf + u"10.1021/jacs.3c00001"_s, pdf + u"10.1021/jacs.3c00002"_s,
                                  pdf + u"10.1021/jacs.3c00003"_s, pdf + u"10.1021/jacs.3c00004"_s,
                                  pdf + u"10.1021/jacs.3c00005"_s, pdf + u"10.1021/ol.6"_s,
                                  u"https://pubs.acs.org/doi/pdf/10.1021/jacs.3c00009"_s}));
    // Seven are added: the five 10.1021 DOIs written plain, after doi:, with a trailing full stop,
    // percent-encoded, and as the site's abs page with a query; ol.6 picked out of the reference
    // line; and the other origin's address kept as it is. The capitalised repeat and LISTED.1 are
    // the two duplicates, so DOIs compare without regard to case or origin.
    EXPECT_EQ(outcome.Added, 7);
    EXPECT_EQ(outcome.Duplicates, 2);
    EXPECT_EQ(f.list.TaskAt(3)->Name, u"jacs.3c00001"_s);
    EXPECT_EQ(f.list.TaskAt(3)->Type, u"pdf"_s);
    // A DOI whose prefix differs from the site's is rejected with that prefix named, even when
    // another DOI on the same line is accepted. A bare prefix with nothing after it is not an
    // address.
    EXPECT_EQ(outcome.rejectedReport(),
              u"第7行：10.1016/j.tet.7 — 不是本网站的文献 (DOI 前缀 10.1016)\n"
              "第8行：https://doi.org/10.1016/j.tet.8 — 不是本网站的文献 (DOI 前缀 10.1016)\n"
              "第11行：10.1021/ — 不是网址"_s);
}

} // namespace

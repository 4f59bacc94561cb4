#include "search/domsnapshot.h"
#include "search/htmlsnapshot.h"
#include "search/supportingfiles.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

DomSnapshot fixturePage(const QString& name, const QString& pageUrl)
{
    QFile file(QStringLiteral(PAPERPULL_FIXTURES "/pages/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return SnapshotFromHtml(file.readAll(), pageUrl);
}

// "address | file name | type", one per file.
QStringList described(const std::vector<SupportingFile>& files)
{
    QStringList out;
    for (const SupportingFile& f : files)
        out.append(f.Address + u" | "_s + f.FileName + u" | "_s + f.Type);
    return out;
}

TEST(FindSupportingFiles, EachLayoutGivesTheArticlesOwnFilesOnceInPageOrder)
{
    const QString site = u"https://pubs.example.org"_s;
    const QString today = site + u"/doi/suppl/10.1021/jacs.5c01234/suppl_file/ja5c01234_si_00"_s;
    const struct {
        const char* Label;
        QString File;
        QString Doi;
        QStringList Files;
    } cases[] = {
        // Listed in the text and again in the side panel, there under another
        // letter case, a "%2F" slash and a query: each file once, as first linked.
        {"today_listed_twice", u"supporting-today.html"_s, u"10.1021/jacs.5c01234"_s,
         {today + u"1.pdf | ja5c01234_si_001.pdf | pdf"_s, today + u"2.zip | ja5c01234_si_002.zip | zip"_s,
          today + u"3.cif | ja5c01234_si_003.cif | cif"_s, today + u"4.xlsx | ja5c01234_si_004.xlsx | xlsx"_s,
          today + u"5.csv | ja5c01234_si_005.csv | csv"_s, today + u"6.txt | ja5c01234_si_006.txt | txt"_s,
          today + u"7.mp4 | ja5c01234_si_007.mp4 | mp4"_s}},
        {"doi_in_other_letter_case", u"supporting-today.html"_s, u"10.1021/JACS.5C01234"_s,
         {today + u"1.pdf | ja5c01234_si_001.pdf | pdf"_s, today + u"2.zip | ja5c01234_si_002.zip | zip"_s,
          today + u"3.cif | ja5c01234_si_003.cif | cif"_s, today + u"4.xlsx | ja5c01234_si_004.xlsx | xlsx"_s,
          today + u"5.csv | ja5c01234_si_005.csv | csv"_s, today + u"6.txt | ja5c01234_si_006.txt | txt"_s,
          today + u"7.mp4 | ja5c01234_si_007.mp4 | mp4"_s}},
        {"a_cited_papers_files_on_the_same_page", u"supporting-today.html"_s, u"10.1021/jacs.4c04321"_s,
         {site + u"/doi/suppl/10.1021/jacs.4c04321/suppl_file/ja4c04321_si_001.pdf | ja4c04321_si_001.pdf | pdf"_s}},
        // Percent-encoding decoded in the name, kept in the address.
        {"older_si_box", u"supporting-sibox.html"_s, u"10.1021/ja0012345"_s,
         {site + u"/doi/suppl/10.1021/ja0012345/suppl_file/ja0012345si20000101_012345.pdf"
                 u" | ja0012345si20000101_012345.pdf | pdf"_s,
          site + u"/doi/suppl/10.1021%2Fja0012345/suppl_file/ja0012345si20000101_012346.cif"
                 u" | ja0012345si20000101_012346.cif | cif"_s,
          site + u"/doi/suppl/10.1021/ja0012345/suppl_file/coordinates%20set%20A.xyz | coordinates set A.xyz | xyz"_s}},
        // Hidden links, another DOI (one that merely begins alike too), the SI
        // landing page, an empty name and a script link are left out.
        {"in_the_text", u"supporting-intext.html"_s, u"10.1021/ol0123456"_s,
         {site + u"/doi/suppl/10.1021/ol0123456/suppl_file/ol0123456_si_001.pdf | ol0123456_si_001.pdf | pdf"_s,
          site + u"/doi/suppl/10.1021/ol0123456/suppl_file/ol0123456_si_002.cif | ol0123456_si_002.cif | cif"_s,
          site + u"/doi/suppl/10.1021/ol0123456/suppl_file/ol0123456_si_006.sdf | ol0123456_si_006.sdf | sdf"_s}},
        {"none", u"supporting-none.html"_s, u"10.1021/acs.orglett.5c00001"_s, {}},
        {"another_articles_page", u"supporting-sibox.html"_s, u"10.1021/ja0099999"_s, {}},
        {"no_doi", u"supporting-today.html"_s, u""_s, {}},
    };
    for (const auto& c : cases) {
        const DomSnapshot page = fixturePage(c.File, site + u"/doi/"_s + c.Doi);
        EXPECT_EQ(described(FindSupportingFiles(page, c.Doi)), c.Files) << c.Label;
    }
}

// The browser's snapshot says what the markup cannot: a link drawn without
// width or height is no more seen than a hidden one. Its addresses may be
// relative to the page, when built by hand.
TEST(FindSupportingFiles, BrowserSnapshotLinksASizelessOrHiddenFileNot)
{
    const auto link = [](const QString& href, bool hidden, bool zeroSize) {
        DomElement a;
        a.Tag = u"A"_s;
        a.Href = href;
        a.Hidden = hidden;
        a.ZeroSize = zeroSize;
        a.End = 0;
        return a;
    };
    const QString path = u"/doi/suppl/10.1021/jacs.5c01234/suppl_file/"_s;
    std::vector<DomElement> elements{link(path + u"shown.pdf"_s, false, false), link(path + u"flat.pdf"_s, false, true),
                                     link(path + u"hidden.pdf"_s, true, false), link(path + u"data"_s, false, false),
                                     link(u"ftp://pubs.example.org"_s + path + u"ftp.pdf"_s, false, false)};
    for (int i = 0; i < static_cast<int>(elements.size()); ++i)
        elements[static_cast<size_t>(i)].End = i + 1;
    const DomSnapshot page(u"https://pubs.example.org/doi/10.1021/jacs.5c01234"_s, std::move(elements));
    const std::vector<SupportingFile> expected{
        {u"https://pubs.example.org"_s + path + u"shown.pdf"_s, u"shown.pdf"_s, u"pdf"_s},
        {u"https://pubs.example.org"_s + path + u"data"_s, u"data"_s, u""_s}};
    EXPECT_EQ(FindSupportingFiles(page, u"10.1021/jacs.5c01234"_s), expected);
}

// A page with a sign-in box of its own is still the article's page; a page
// that asks for a password and links nothing of the article is the sign-in.
TEST(ReadArticlePage, ASignInPageIsToldFromAnArticlePageWithASignInBox)
{
    const QString doi = u"10.1021/acs.orglett.5c00001"_s;
    const QString url = u"https://pubs.example.org/doi/"_s + doi;
    const QByteArray password = "<form><input name=u><input type=password name=p></form>";
    const QByteArray hiddenPassword = "<form style='display:none'><input type=password></form>";
    const QByteArray pdfLink = "<a href='/doi/pdf/10.1021/acs.orglett.5c00001'>PDF</a>";
    const QByteArray fileLink = "<a href='/doi/suppl/10.1021/acs.orglett.5c00001/suppl_file/ol5c00001_si_001.pdf'>SI</a>";
    const struct {
        const char* Label;
        QByteArray Body;
        bool SignIn;
        size_t Files;
    } cases[] = {
        {"sign_in_form_alone", "<html><body>" + password + "</body></html>", true, 0},
        {"article_with_a_sign_in_box", "<html><body>" + password + pdfLink + "</body></html>", false, 0},
        {"article_with_files_and_a_box", "<html><body>" + password + fileLink + "</body></html>", false, 1},
        {"box_hidden", "<html><body>" + hiddenPassword + "</body></html>", false, 0},
        {"plain_article", "<html><body>" + pdfLink + fileLink + "</body></html>", false, 1},
        {"empty", "", false, 0},
    };
    for (const auto& c : cases) {
        const ArticlePageReading reading = ReadArticlePage(c.Body, url, doi);
        EXPECT_EQ(reading.SignInPage, c.SignIn) << c.Label;
        EXPECT_EQ(reading.Files.size(), c.Files) << c.Label;
    }
    // The saved pages of every layout read as article pages.
    QFile today(QStringLiteral(PAPERPULL_FIXTURES "/pages/supporting-today.html"));
    ASSERT_TRUE(today.open(QIODevice::ReadOnly));
    const ArticlePageReading reading = ReadArticlePage(today.readAll(), url, u"10.1021/jacs.5c01234"_s);
    EXPECT_FALSE(reading.SignInPage);
    EXPECT_EQ(reading.Files.size(), 7U);
}

} // namespace

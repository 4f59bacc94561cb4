/*
 * Checks the doi module through tables of labelled cases, each failure printed with its label.
 * FindAll pulls every distinct DOI out of free text in order of appearance. OfAddress reads a DOI
 * from an address only when it is a resolver address or an article address on the origin passed
 * in. PdfAddress, IsSites and ForeignReason work from a site origin and a DOI's prefix, and
 * SiteAddressProblem and NormalizedSiteAddress check and tidy the origin a user sets.
 */
#include "core/doi.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The origin OfAddress is given, without a trailing slash; because the scheme is part of it, an
// http address on the same host names no DOI.
const QString kSite = u"https://pubs.acs.org"_s;

TEST(Doi, FindsEveryFormAReaderCopies)
{
    const struct {
        const char* Label;
        QString Text;
        QStringList Dois;
    } cases[] = {
        {"bare", u"10.1021/jacs.3c01234"_s, {u"10.1021/jacs.3c01234"_s}},
        {"doi_colon", u"doi:10.1021/jacs.3c01234"_s, {u"10.1021/jacs.3c01234"_s}},
        {"label", u"DOI: 10.1021/acs.jmc.0c01234."_s, {u"10.1021/acs.jmc.0c01234"_s}},
        {"resolver", u"https://doi.org/10.1021/jacs.3c01234"_s, {u"10.1021/jacs.3c01234"_s}},
        {"old_resolver", u"http://dx.doi.org/10.1021/ja00001a001"_s, {u"10.1021/ja00001a001"_s}},
        {"percent_encoded", u"https://doi.org/10.1021%2Fjacs.3c01234"_s, {u"10.1021/jacs.3c01234"_s}},
        {"site_article", u"https://pubs.acs.org/doi/abs/10.1021/jacs.3c01234?ref=x#sec1"_s,
         {u"10.1021/jacs.3c01234"_s}},
        {"in_brackets", u"(see 10.1021/jacs.3c01234), [10.1021/ol0000001]; <10.1021/cr000001>"_s,
         {u"10.1021/jacs.3c01234"_s, u"10.1021/ol0000001"_s, u"10.1021/cr000001"_s}},
        {"own_parentheses_kept", u"10.1016/0040-4039(95)00001-X,"_s, {u"10.1016/0040-4039(95)00001-X"_s}},
        {"reference_list_line",
         u"[1] Smith, J. J. Am. Chem. Soc. 2023, 145, 1. DOI: 10.1021/jacs.3c00001; "
         "[2] Lee, K. Org. Lett. 2022, 24, 2. https://doi.org/10.1021/acs.orglett.2c00002."_s,
         {u"10.1021/jacs.3c00001"_s, u"10.1021/acs.orglett.2c00002"_s}},
        {"case_does_not_make_two", u"10.1021/JACS.3C01234 10.1021/jacs.3c01234"_s, {u"10.1021/JACS.3C01234"_s}},
        {"foreign_taken_too", u"10.1016/j.tet.2020.131234"_s, {u"10.1016/j.tet.2020.131234"_s}},
        {"no_item", u"10.1021/ and 10.1021"_s, {}},
        {"not_a_doi", u"version 10.10 of the file/folder"_s, {}},
        {"prose", u"no reference here"_s, {}},
    };
    // Trailing sentence punctuation and enclosing brackets are left off, yet a DOI's own balanced
    // parentheses, as in (95)00001-X, stay. Two DOIs differing only in letter case count as one,
    // and the first spelling is kept. A prefix with no suffix, or a number like 10.10 followed by
    // words, yields nothing.
    for (const auto& c : cases)
        EXPECT_EQ(doi::FindAll(c.Text), c.Dois) << c.Label;
}

TEST(Doi, AnAddressNamesADoiOnlyOnAResolverOrTheSite)
{
    const struct {
        const char* Label;
        QString Address;
        QString Doi;
    } cases[] = {
        {"resolver", u"https://doi.org/10.1021/jacs.3c01234"_s, u"10.1021/jacs.3c01234"_s},
        {"site_pdf", u"https://pubs.acs.org/doi/pdf/10.1021/jacs.3c01234"_s, u"10.1021/jacs.3c01234"_s},
        {"site_epdf", u"https://PUBS.acs.org/doi/epdf/10.1021/jacs.3c01234?download=true"_s,
         u"10.1021/jacs.3c01234"_s},
        {"site_plain", u"https://pubs.acs.org/doi/10.1021/jacs.3c01234"_s, u"10.1021/jacs.3c01234"_s},
        {"site_full", u"https://pubs.acs.org/doi/full/10.1021/jacs.3c01234#abstract"_s, u"10.1021/jacs.3c01234"_s},
        {"site_other_page", u"https://pubs.acs.org/toc/jacsat/145/1"_s, u""_s},
        {"other_host", u"https://example.org/doi/pdf/10.1021/jacs.3c01234"_s, u""_s},
        {"other_scheme_is_another_origin", u"http://pubs.acs.org/doi/pdf/10.1021/jacs.3c01234"_s, u""_s},
    };
    // Host case does not matter, and query and fragment are dropped; any other page on the site,
    // another host or another scheme gives an empty string.
    for (const auto& c : cases)
        EXPECT_EQ(doi::OfAddress(c.Address, kSite), c.Doi) << c.Label;
}

TEST(Doi, PdfAddressOnTheSitesOriginAndForeignRegistrants)
{
    EXPECT_EQ(doi::PdfAddress(u"https://pubs.acs.org/"_s, u"10.1021/jacs.3c01234"_s),
              u"https://pubs.acs.org/doi/pdf/10.1021/jacs.3c01234"_s);
    // The origin may carry a port, and the DOI is percent-encoded in the path: the space becomes
    // %20 and # becomes %23 while the slash stays.
    EXPECT_EQ(doi::PdfAddress(u"http://127.0.0.1:8080"_s, u"10.1021/a b#c"_s),
              u"http://127.0.0.1:8080/doi/pdf/10.1021/a%20b%23c"_s);
    EXPECT_TRUE(doi::IsSites(u"10.1021/jacs.3c01234"_s));
    // 10.10210 begins with the characters of 10.1021 yet is another registrant, so the prefix must
    // match whole.
    EXPECT_FALSE(doi::IsSites(u"10.10210/x"_s));
    EXPECT_EQ(doi::ForeignReason(u"10.1016/j.tet.2020.131234"_s), u"不是本网站的文献 (DOI 前缀 10.1016)"_s);
}

TEST(Doi, SiteAddressIsAnHttpOrigin)
{
    const struct {
        QString Text;
        bool Good;
    } cases[] = {
        {u"https://pubs.acs.org"_s, true},
        {u"https://pubs.acs.org/"_s, true},
        {u"http://127.0.0.1:8080"_s, true},
        {u""_s, false},
        {u"pubs.acs.org"_s, false},
        {u"ftp://pubs.acs.org"_s, false},
        {u"https://pubs.acs.org/doi/"_s, false},
        {u"https://pubs.acs.org/?q=1"_s, false},
        {u"https://user@pubs.acs.org"_s, false},
    };
    // An empty problem string means the address is good; a missing or non-http scheme, any path
    // beyond a lone slash, a query or user info each give a problem.
    for (const auto& c : cases)
        EXPECT_EQ(doi::SiteAddressProblem(c.Text).isEmpty(), c.Good) << c.Text.toStdString();
    // Surrounding spaces are trimmed, scheme and host lowercased and the trailing slash dropped.
    EXPECT_EQ(doi::NormalizedSiteAddress(u" HTTPS://Pubs.ACS.org/ "_s), u"https://pubs.acs.org"_s);
}

} // namespace

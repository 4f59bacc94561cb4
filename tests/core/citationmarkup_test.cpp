/*
 * Table-driven checks of title markup and of person names, run over the kTitles and kNames tables.
 * A page title is cleaned to the tags that carry meaning, turned into TeX for BibTeX and read back
 * as plain text. A reference manager's title field is split into plain text and markup. Names are
 * split into family and given parts. SCOPED_TRACE names the failing row.
 */
#include "citationtables.h"

#include "core/bibtexformat.h"
#include "core/latextext.h"
#include "core/personname.h"
#include "core/referenceentry.h"
#include "core/titlemarkup.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(TitleMarkup, KeepsTheTagsThatMeanSomething)
{
    for (const TitleCase& c : kTitles) {
        SCOPED_TRACE(c.What);
        const QString kept = titlemarkup::clean(c.Page);
        EXPECT_EQ(kept, c.Kept);
        EXPECT_EQ(titlemarkup::plain(kept), c.Plain);
        // Cleaning what was kept changes nothing.
        EXPECT_EQ(titlemarkup::clean(kept), kept);
    }
}

TEST(TitleMarkup, BibTexWritesMathCommandsAndProtection)
{
    for (const TitleCase& c : kTitles) {
        SCOPED_TRACE(c.What);
        const QString tex = BibTexTitle(titlemarkup::clean(c.Page));
        EXPECT_EQ(tex, c.BibTex);
        // Braces pair up, and TeX reads it back to the plain title.
        EXPECT_EQ(tex.count(u'{') - tex.count(u"\\{"_s), tex.count(u'}') - tex.count(u"\\}"_s));
        QString plain = c.Plain;
        // Reading the TeX back gives an ASCII hyphen for the minus sign, so the expected plain
        // text has it replaced.
        EXPECT_EQ(PlainFromLatex(tex), plain.replace(u'−', u'-'));
    }
}

// A reference manager's title field: its tags are read, a "<" that opens no
// tag is text.
TEST(TitleMarkup, TitleFieldsOfReferenceManagers)
{
    const struct {
        QString Field;
        QString Plain;
        QString Markup;
    } cases[] = {
        {u"CO<sub>2</sub> Capture"_s, u"CO2 Capture"_s, u"CO<sub>2</sub> Capture"_s},
        {u"<I>E. coli</I> &amp; Friends"_s, u"E. coli & Friends"_s, u"<i>E. coli</i> &amp; Friends"_s},
        {u"a < b and c > d"_s, u"a < b and c > d"_s, QString()},
        {u"x<y or y>z & AT&T"_s, u"x<y or y>z & AT&T"_s, QString()},
        {u"  Plain   Title "_s, u"Plain Title"_s, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Field.toStdString());
        QString plain;
        // The markup starts non-empty to show that titleIn clears it when the field has no tags.
        QString markup = u"left over"_s;
        referencefields::titleIn(c.Field, plain, markup);
        EXPECT_EQ(plain, c.Plain);
        EXPECT_EQ(markup, c.Markup);
    }
}

TEST(PersonNames, FamilyFirstWithItsParticles)
{
    for (const NameCase& c : kNames) {
        SCOPED_TRACE(c.Written.toStdString());
        const PersonName split = SplitPersonName(c.Written);
        EXPECT_EQ(split.Family, c.Family);
        EXPECT_EQ(split.Given, c.Given);
        EXPECT_EQ(FamilyFirstName(c.Written), c.Ris);
        EXPECT_EQ(BibTexName(c.Written), c.BibTex);
        // The written form splits the same way again.
        EXPECT_EQ(SplitPersonName(FamilyFirstName(c.Written)), split);
    }
}

} // namespace

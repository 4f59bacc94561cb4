#include "citationtables.h"

#include "core/bibtexformat.h"
#include "core/latextext.h"
#include "core/personname.h"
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
        EXPECT_EQ(PlainFromLatex(tex), plain.replace(u'−', u'-'));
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

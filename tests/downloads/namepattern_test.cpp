/*
 * Checks how names are built from citation data and then saved. `NameFromPattern` replaces braced
 * fields in a pattern with values from a `Citation` plus a title. The table and the field-list
 * test show how empty fields, unsafe characters and line breaks are removed without leaving double
 * spaces. The last test passes a long name through `MakeSavePath` to check the byte limits and the
 * numbering of a name already in use.
 */
#include "downloads/list/namepattern.h"
#include "downloads/list/savenaming.h"

#include "core/legacytext.h"

#include "support/tempfolder.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The DOI contains slashes and the pages use an en dash, so both the replacement and the
// pass-through cases are covered.
Citation fullCitation()
{
    Citation c;
    c.Authors = {u"Jürgen Müller"_s, u"Smith, Ann"_s};
    c.Year = u"2024"_s;
    c.Journal = u"J. Ex. Chem."_s;
    c.Doi = u"10.1021/jacs.4c01234/suppl"_s;
    c.Volume = u"146"_s;
    c.Pages = u"1234–1240"_s;
    return c;
}

// `BookChapter` is set, so the book, series and volume fields apply and the journal stays empty.
Citation chapterCitation()
{
    Citation c;
    c.BookChapter = true;
    c.Authors = {u"Ann Lee"_s};
    c.Year = u"2015"_s;
    c.BookTitle = u"Process Chemistry: Green Solvents"_s;
    c.Series = u"Symposium Series"_s;
    c.Volume = u"1200"_s;
    return c;
}

// `{author}` gives the first author's family name ("Müller"), while `{authors}` joins every author
// with ", ". Slashes in a DOI become underscores, and a field the pattern does not know stays as
// typed.
TEST(NamePattern, Table)
{
    const Citation full = fullCitation();
    const Citation chapter = chapterCitation();
    const Citation none;
    // `Meta` is a reference, bound to the local citations, which outlive the array.
    const struct {
        const char* Label;
        QString Pattern;
        QString Title;
        const Citation& Meta;
        QString Name;
    } cases[] = {
        {"every_field", u"{year} {author} {title}"_s, u"Ring Expansion"_s, full, u"2024 Müller Ring Expansion"_s},
        {"all_authors_journal_volume_pages", u"{authors} - {journal} {volume}, {pages}"_s, u"t"_s, full,
         u"Jürgen Müller, Smith, Ann - J. Ex. Chem. 146, 1234–1240"_s},
        {"doi_slashes_made_safe", u"{doi}"_s, u"t"_s, full, u"10.1021_jacs.4c01234_suppl"_s},
        {"missing_fields_leave_no_double_spaces", u"{year} {author} {title}"_s, u"Only Title"_s, none,
         u"Only Title"_s},
        {"missing_in_the_middle", u"{title} {volume} {year}"_s, u"T"_s, none, u"T"_s},
        {"unknown_field_stays", u"{title} {issue}"_s, u"T"_s, full, u"T {issue}"_s},
        {"line_breaks_in_title", u"{title}"_s, u"Two\r\nLines"_s, none, u"TwoLines"_s},
        {"characters_a_name_cannot_hold", u"{title}"_s, u"a/b:c*?"_s, none, u"abc"_s},
        {"removed_characters_leave_no_double_spaces", u"{title} {year}"_s, u"a / b"_s, full, u"a b 2024"_s},
        {"nothing_at_all", u"{author} {year}"_s, u""_s, none, u""_s},
        {"book_of_a_chapter", u"{book} - {title}"_s, u"Flow"_s, chapter, u"Process Chemistry Green Solvents - Flow"_s},
        {"book_of_an_article_is_empty", u"{book} {journal} {title}"_s, u"Ring"_s, full, u"J. Ex. Chem. Ring"_s},
        {"journal_of_a_chapter_is_empty", u"{journal} {book} {volume}"_s, u"t"_s, chapter,
         u"Process Chemistry Green Solvents 1200"_s},
    };
    // The title "a / b" loses its slash, and the spaces it leaves are collapsed, giving "a b
    // 2024". The colon in the book title is dropped as well.
    for (const auto& c : cases)
        EXPECT_EQ(NameFromPattern(c.Pattern, c.Title, c.Meta), c.Name) << c.Label;
}

// What the save dialog lists is what a pattern fills: no listed field stays
// as typed for a record that has every field.
TEST(NamePattern, EveryListedFieldIsFilled)
{
    // Adding a book title to the full record gives every listed field a value.
    Citation every = fullCitation();
    every.BookTitle = chapterCitation().BookTitle;
    const QStringList fields = NamePatternFields();
    EXPECT_TRUE(fields.contains(u"{book}"_s));
    for (const QString& field : fields) {
        const QString name = NameFromPattern(field, u"Title"_s, every);
        // An empty result or a leftover brace means a listed field was not filled.
        EXPECT_FALSE(name.isEmpty() || name.contains(u'{')) << field.toStdString() << " gave " << name.toStdString();
    }
}

// A long title still fits the 8-bit limit of names, and the save step cuts the
// path to what the file system takes and numbers a name already taken.
TEST(NamePattern, LongNamesAndDuplicatesGoThroughTheSaveRules)
{
    // 400 copies of one wide character far exceed the limit, so the name must be cut to at most
    // 250 bytes in the legacy encoding.
    const QString longTitle = QString(u"長"_s).repeated(400);
    const QString name = NameFromPattern(u"{year} {title}"_s, longTitle, fullCitation());
    EXPECT_LE(legacytext::byteCount(name), 250);
    EXPECT_TRUE(name.startsWith(u"2024 長"_s));

    TempFolder folder;
    const SavePath first = MakeSavePath(folder.path(), name, u"pdf"_s, DuplicatePolicy::Rename);
    // The final file name is checked in UTF-8 bytes against 255.
    EXPECT_LE(QFileInfo(first.Path).fileName().toUtf8().size(), 255);
    QFile taken(first.Path);
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    // The same name with the first file now existing is renamed, ends in "[001]", and still fits
    // within 255 bytes.
    const SavePath second = MakeSavePath(folder.path(), name, u"pdf"_s, DuplicatePolicy::Rename);
    EXPECT_NE(second.Path, first.Path);
    EXPECT_TRUE(second.Name.endsWith(u"[001]"_s)) << second.Name.toStdString();
    EXPECT_LE(QFileInfo(second.Path).fileName().toUtf8().size(), 255);
}

} // namespace

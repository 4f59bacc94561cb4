/*
 * Exercises the platform helpers one at a time through their free functions: file dialog filters,
 * editor command lines, the suggestion mail link, folder browsing, striped lists, combo drop
 * widths, form lookup, row selection copying and opening files through the shell. Helpers that
 * would reach the desktop are handed a RecordingShell or RecordingPrompts, so each test reads back
 * the calls and messages those recorders kept. TempFolder supplies real files and folders where a
 * helper checks the disk. Most tests run a table of given and expected values in a loop and stream
 * the given text into any failure.
 */
#include "support/recordingprompts.h"
#include "support/recordingshell.h"
#include "support/tempfolder.h"
#include "ui/platform/browseforfolder.h"
#include "ui/platform/combodropwidth.h"
#include "ui/platform/editorcommand.h"
#include "ui/platform/filedialogfilter.h"
#include "ui/platform/isformloaded.h"
#include "ui/platform/liststripes.h"
#include "ui/platform/openfolderandselect.h"
#include "ui/platform/rowselection.h"
#include "ui/platform/shellopenfile.h"
#include "ui/platform/suggestionmail.h"

#include <QComboBox>
#include <QDir>
#include <QItemSelectionModel>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(FileDialogFilter, PairsBecomeQtFilters)
{
    // In each case a description|pattern text becomes Qt's filter form: a ';' list of patterns
    // turns space-separated inside the parentheses, several pairs join with ';;', a description
    // alone gets (*), and empty stays empty.
    const struct {
        QString given;
        QString expected;
    } cases[] = {
        {u"*.txt|*.txt"_s, u"*.txt (*.txt)"_s},
        {u"文本文件|*.txt|所有文件|*.*"_s, u"文本文件 (*.txt);;所有文件 (*.*)"_s},
        {u"网页|*.htm;*.html"_s, u"网页 (*.htm *.html)"_s},
        {u"文本文件(*.txt)|*.txt"_s, u"文本文件(*.txt) (*.txt)"_s},
        {u"只有说明"_s, u"只有说明 (*)"_s},
        {u""_s, u""_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QtFileDialogFilter(c.given), c.expected) << c.given.toStdString();
}

TEST(EditorCommand, VisualBeforeEditorWithArgumentsAndTheFileLast)
{
    const QString file = u"/tmp/a b.txt"_s;
    // The first command is used unless it is blank or splits into nothing ('' does). Commands
    // split shell-style, honouring single and double quotes and backslash escapes, and the file is
    // appended as a single argument despite its space. When both commands are empty the list is
    // empty.
    EXPECT_EQ(EditorCommandLine(u"gedit --new-window"_s, u"nano"_s, file),
              (QStringList{u"gedit"_s, u"--new-window"_s, file}));
    EXPECT_EQ(EditorCommandLine(u"  "_s, u"\"/opt/my editor/ed\" -w"_s, file),
              (QStringList{u"/opt/my editor/ed"_s, u"-w"_s, file}));
    EXPECT_EQ(EditorCommandLine({}, u"sh -c 'ed \"$0\"' x\\ y \"a \\\" b\""_s, file),
              (QStringList{u"sh"_s, u"-c"_s, u"ed \"$0\""_s, u"x y"_s, u"a \" b"_s, file}));
    EXPECT_EQ(EditorCommandLine(u"''"_s, u"nano"_s, file), (QStringList{u"nano"_s, file}));
    EXPECT_TRUE(EditorCommandLine({}, {}, file).isEmpty());
}

TEST(SuggestionMail, SubjectAndBodyAreQueryItemsOfTheMailbox)
{
    // The date is passed in so the body's date field is fixed, and it shows up as 2024-03-09.
    const QUrl link = SuggestionMailLink(QDate(2024, 3, 9));
    EXPECT_EQ(link.scheme(), u"mailto"_s);
    EXPECT_EQ(link.path(), QString::fromUtf16(kSuggestionMailbox));
    const QUrlQuery query(link);
    // Comparing fully decoded values keeps the check independent of how the query is
    // percent-encoded.
    EXPECT_EQ(query.queryItemValue(u"subject"_s, QUrl::FullyDecoded), u"我要对[Paperpull]提建议"_s);
    EXPECT_EQ(query.queryItemValue(u"body"_s, QUrl::FullyDecoded),
              u"软件名称：Paperpull 姓名：           Email：            联系地址：            邮编：               电话：                     日期：2024-03-09"_s);

    RecordingShell shell;
    EXPECT_TRUE(SendSuggestionMail(shell));
    ASSERT_EQ(shell.calls.size(), 1);
    // The recorder keeps each call as text, verb first; only the start is compared, since the
    // encoded query follows subject=.
    EXPECT_TRUE(shell.calls[0].startsWith(u"openAddress mailto:"_s + QString::fromUtf16(kSuggestionMailbox) + u"?subject="_s))
        << shell.calls[0].toStdString();
}

TEST(BrowseForFolder, StartsAtTheParentOrTheRoot)
{
    TempFolder temp;
    const QString a = temp.makeFolder(u"a"_s);
    // The start is the parent of the current path with a trailing separator, but only when that
    // parent exists. A trailing slash on the current path is ignored, so a/b/ still starts at a/.
    // Blank text, a missing parent or a path whose parent is no folder here all fall back to the
    // root.
    const struct {
        QString current;
        QString start;
    } cases[] = {
        {u""_s, QDir::rootPath()},
        {u"   "_s, QDir::rootPath()},
        {a + u"/b"_s, a + u'/'},
        {a + u"/b/"_s, a + u'/'},
        {temp.path() + u"/missing/b"_s, QDir::rootPath()},
        {u"C:\\12345"_s, QDir::rootPath()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BrowseStartFolder(c.current), c.start) << c.current.toStdString();
}

TEST(BrowseForFolder, AnswerEndsWithASeparatorAndCancelKeepsTheText)
{
    TempFolder temp;
    RecordingPrompts prompts;
    // Answers are used in order. An empty answer counts as cancel, and then the given text comes
    // back with a separator added only if it lacked one.
    prompts.folderAnswers = {temp.path() + u"/picked"_s, QString(), QString()};
    EXPECT_EQ(BrowseForFolder(prompts, temp.path() + u"/x"_s, u"请选择要浏览的文件夹:"_s), temp.path() + u"/picked/"_s);
    EXPECT_EQ(BrowseForFolder(prompts, u"/data/papers"_s, u"t"_s), u"/data/papers/"_s);
    EXPECT_EQ(BrowseForFolder(prompts, u"/data/papers/"_s, u"t"_s), u"/data/papers/"_s);
    // The prompt is shown for all three calls, cancelled ones included, and carries the caption it
    // was given.
    ASSERT_EQ(prompts.shown.size(), 3);
    EXPECT_EQ(prompts.shown[0].Text, u"请选择要浏览的文件夹:"_s);
}

TEST(ListStripes, RowHeight)
{
    // A positive requested height is used as is. Zero or less falls back to a height worked out
    // from the size 12: 13 when the flag is false, 17 when it is true.
    EXPECT_EQ(StripeRowHeight(12, false, 17), 17);
    EXPECT_EQ(StripeRowHeight(12, true, 13), 13);
    EXPECT_EQ(StripeRowHeight(12, false, 0), 13);
    EXPECT_EQ(StripeRowHeight(12, true, 0), 17);
    EXPECT_EQ(StripeRowHeight(12, false, -3), 13);
}

TEST(ListStripes, FirstRowGreenSecondWhiteAtTheGivenHeight)
{
    QStandardItemModel model(4, 2);
    QTableView view;
    view.setModel(&model);
    // Rows alternate between (231,248,237) and white at height 17, so the grab below samples
    // mid-row at y = 8 for row 0 and y = 25 for row 1.
    ApplyListStripes(&view, false, 17);
    EXPECT_TRUE(view.alternatingRowColors());
    EXPECT_EQ(view.palette().color(QPalette::Base), QColor(231, 248, 237));
    EXPECT_EQ(view.palette().color(QPalette::AlternateBase), QColor(Qt::white));
    EXPECT_EQ(view.rowHeight(0), 17);

    // The view has to be sized and shown before the grab paints any rows.
    view.resize(300, 200);
    view.show();
    const QImage image = view.viewport()->grab().toImage();
    EXPECT_EQ(image.pixelColor(150, 17 / 2), QColor(231, 248, 237));
    EXPECT_EQ(image.pixelColor(150, 17 + 17 / 2), QColor(Qt::white));
}

TEST(ComboDropWidth, ScrollBarFromNineEntriesAndNoWiderThanTheScreen)
{
    // The width is the text width plus 7. From nine entries a scroll bar width is added as well
    // (100 + 7 + 16 = 123), and a non-zero last argument caps the result (50). LongestEntry keeps
    // the first of equally long entries ("xyz" before "123") and returns empty for no entries.
    EXPECT_EQ(ComboDropWidth(100, 8, 16, 0), 107);
    EXPECT_EQ(ComboDropWidth(100, 9, 16, 0), 123);
    EXPECT_EQ(ComboDropWidth(100, 9, 16, 50), 50);
    EXPECT_EQ(LongestEntry({u"ab"_s, u"xyz"_s, u"123"_s, u"a"_s}), u"xyz"_s);
    EXPECT_EQ(LongestEntry({}), u""_s);
}

TEST(ComboDropWidth, ListGrowsForALongEntry)
{
    QComboBox combo;
    combo.resize(80, combo.sizeHint().height());
    combo.addItems({u"/a"_s, u"/home/user/papers/a/very/long/folder/name/for/the/list"_s});
    combo.move(0, 0);
    combo.show();
    SetComboDropWidth(&combo);
    const int textWidth = combo.view()->fontMetrics().horizontalAdvance(combo.itemText(1));
    // The list must reach the text width plus 7, unless the screen's available width minus one is
    // smaller, and it must be wider than the 80-pixel combo.
    EXPECT_GE(combo.view()->minimumWidth(), std::min(textWidth + 7, combo.screen()->availableGeometry().width() - 1));
    EXPECT_GT(combo.view()->minimumWidth(), 80);
}

TEST(IsFormLoaded, FindsTopLevelWindowsByNameInAnyCase)
{
    // Names match case-insensitively, and only top-level widgets count: a window that was never
    // shown is found, while a child or an empty name is not. Once the block ends and the window is
    // destroyed, the name no longer matches.
    EXPECT_FALSE(IsFormLoaded(u"fFileDownload"_s));
    {
        QWidget window;
        window.setObjectName(u"fFileDownload"_s);
        QWidget child(&window);
        child.setObjectName(u"fChild"_s);
        EXPECT_TRUE(IsFormLoaded(u"FFILEDOWNLOAD"_s)); // loaded, though never shown
        EXPECT_EQ(FindLoadedForm(u"ffiledownload"_s), &window);
        EXPECT_FALSE(IsFormLoaded(u"fChild"_s));
        EXPECT_FALSE(IsFormLoaded(u""_s));
    }
    EXPECT_FALSE(IsFormLoaded(u"fFileDownload"_s));
}

TEST(RowSelection, EveryRowHearsWhetherItIsSelected)
{
    QStandardItemModel model(5, 3);
    QItemSelectionModel selection(&model);
    // Row 1 whole; one cell of row 3 is not the row.
    selection.select(model.index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // A single selected cell does not make its row selected; only whole-row selections count.
    selection.select(model.index(3, 2), QItemSelectionModel::Select);
    // Collects every callback, checks that rows 0 to rowCount - 1 each come once and in order, and
    // returns the selected flags.
    const auto copied = [&selection](int rowCount) {
        QList<int> marked;
        QList<bool> flags;
        CopyRowSelection(selection, rowCount, [&](int row, bool selected) {
            marked.append(row);
            flags.append(selected);
        });
        EXPECT_EQ(marked.size(), rowCount);
        for (int row = 0; row < marked.size(); ++row)
            EXPECT_EQ(marked[row], row);
        return flags;
    };
    EXPECT_EQ(copied(5), (QList<bool>{false, true, false, false, false}));
    // ClearAndSelect replaces row 1 with rows 3 and 4.
    selection.select(QItemSelection(model.index(3, 0), model.index(4, 0)),
                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_EQ(copied(5), (QList<bool>{false, false, false, true, true}));
    // A list shorter than the view's model (rows still going) is marked only as far as it goes.
    EXPECT_EQ(copied(2), (QList<bool>{false, false}));
}

TEST(ShellOpenFile, MissingFileIsReportedExistingOneIsOpened)
{
    TempFolder temp;
    const QString file = temp.writeFile(u"paper.pdf"_s, "x");
    RecordingPrompts prompts;
    RecordingShell shell;
    // A missing file brings one error message and no shell call. An existing file brings exactly
    // one openFile call with its path.
    ShellOpenFile(temp.filePath(u"gone.pdf"_s), prompts, shell);
    EXPECT_EQ(prompts.messages(), QStringList{u"文件不存在！"_s});
    EXPECT_EQ(prompts.shown[0].Icon, MessageIcon::Error);
    EXPECT_TRUE(shell.calls.isEmpty());
    ShellOpenFile(file, prompts, shell);
    EXPECT_EQ(shell.calls, QStringList{u"openFile "_s + file});
}

TEST(OpenFolderAndSelect, AnswersWhetherTheShellShowedTheFile)
{
    TempFolder temp;
    const QString file = temp.writeFile(u"paper.pdf"_s, "x");
    RecordingShell shell;
    EXPECT_FALSE(OpenFolderAndSelect(temp.filePath(u"gone.pdf"_s), shell));
    EXPECT_FALSE(OpenFolderAndSelect(temp.path(), shell)); // a folder is no file
    EXPECT_TRUE(shell.calls.isEmpty());
    // Blanks around the path are trimmed before the check. Missing files and folders return false
    // without reaching the shell, and a shell that refuses (accepts false) makes even an existing
    // file return false.
    EXPECT_TRUE(OpenFolderAndSelect(u"  "_s + file + u" "_s, shell));
    EXPECT_EQ(shell.calls, QStringList{u"showInFolder "_s + file});
    shell.accepts = false;
    EXPECT_FALSE(OpenFolderAndSelect(file, shell));
}

} // namespace

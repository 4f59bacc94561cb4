/*
 * Checks that StatusFilePanel offers a file to open only when its latest text came from
 * showTaskFile and names an existing file, never after showMessage, whatever the message says.
 * Each case starts from a panel that already showed the real file, so an empty result proves the
 * new call replaced it.
 */
#include "ui/statusfilepanel.h"

#include "support/tempfolder.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(StatusFilePanel, AClickOpensTheTasksFileAndNeverAMessage)
{
    TempFolder temp;
    const QString file = temp.writeFile(u"Vinigrol.pdf"_s, "%PDF-1.4");
    const struct {
        const char* Label;
        bool TaskFile; // else a scheduler message
        QString Text;
        QString Opened;
    } cases[] = {
        {"task_file", true, file, file},
        {"task_without_file", true, u""_s, u""_s},
        {"message", false, u"正在下载:Vinigrol.pdf"_s, u""_s},
        // A message is not a file, whatever its words.
        {"message_naming_a_file", false, file, u""_s},
        {"folder_is_not_a_file", true, temp.path(), u""_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        StatusFilePanel panel;
        panel.showTaskFile(file); // whatever the panel showed before
        // Both show calls return the text they display.
        const QString shown = c.TaskFile ? panel.showTaskFile(c.Text) : panel.showMessage(c.Text);
        EXPECT_EQ(shown, c.Text);
        EXPECT_EQ(panel.fileToOpen(), c.Opened);
    }

    StatusFilePanel panel;
    EXPECT_EQ(panel.fileToOpen(), u""_s);
    panel.showTaskFile(file);
    ASSERT_TRUE(QFile::remove(file));
    // Existence is checked when fileToOpen is asked, not when the file was shown.
    EXPECT_EQ(panel.fileToOpen(), u""_s); // gone since it was shown
}

} // namespace

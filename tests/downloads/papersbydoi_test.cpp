#include "downloads/list/downloadtask.h"
#include "downloads/list/papersbydoi.h"
#include "support/tempfolder.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

DownloadTask taskFor(const QString& folder, const QString& doi)
{
    DownloadTask task;
    task.Folder = folder + u'/';
    task.Name = doi.section(u'/', 1);
    task.Type = u"pdf"_s;
    task.Url = u"https://pubs.acs.org/doi/pdf/"_s + doi;
    return task;
}

TEST(PapersByDoi, APaperThereUnderAnotherNameIsKnownByTheDoiItsCitationNames)
{
    TempFolder temp;
    temp.writeFile(u"Total Synthesis.pdf"_s, "%PDF-1.7 twenty bytes");
    temp.writeFile(u"Total Synthesis.ris"_s, "TY  - JOUR\r\nTI  - Total Synthesis\r\nDO  - 10.1021/JA0001\r\nER  - \r\n");
    temp.writeFile(u"gone.ris"_s, "TY  - JOUR\r\nDO  - 10.1021/ja0002\r\nER  - \r\n"); // its paper was deleted
    temp.writeFile(u"notes.ris"_s, "TY  - JOUR\r\nTI  - no DOI\r\nER  - \r\n");
    // Brackets in a name (a reaction, a number the rename policy gave) are no pattern.
    temp.writeFile(u"[2+2] Cycloaddition[001].pdf"_s, "%PDF-1.7");
    temp.writeFile(u"[2+2] Cycloaddition[001].ris"_s, "TY  - JOUR\r\nDO  - 10.1021/ja0004\r\nER  - \r\n");
    PapersByDoi papers;

    DownloadTask there = taskFor(temp.path(), u"10.1021/ja0001"_s);
    EXPECT_FALSE(CheckPaperByDoi(there, papers));
    EXPECT_EQ(there.Outcome, TaskOutcome::AlreadyThere);
    EXPECT_EQ(there.Name, u"Total Synthesis"_s); // the row is the paper that is there
    EXPECT_EQ(there.SizeBytes, 21);

    DownloadTask bracketed = taskFor(temp.path(), u"10.1021/ja0004"_s);
    EXPECT_FALSE(CheckPaperByDoi(bracketed, papers));
    EXPECT_EQ(bracketed.Name, u"[2+2] Cycloaddition[001]"_s);

    for (const QString& doi : {u"10.1021/ja0002"_s, u"10.1021/ja0003"_s}) {
        DownloadTask task = taskFor(temp.path(), doi);
        EXPECT_TRUE(CheckPaperByDoi(task, papers)) << doi.toStdString();
        EXPECT_EQ(task.Outcome, TaskOutcome::None);
    }
    // A task that is no DOI's paper is never taken for one.
    DownloadTask plain = taskFor(temp.path(), u"x"_s);
    plain.Url = u"https://files.example.org/Total Synthesis.pdf"_s;
    EXPECT_TRUE(CheckPaperByDoi(plain, papers));
}

} // namespace

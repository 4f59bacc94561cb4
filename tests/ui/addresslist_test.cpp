#include "dialogfixture.h"

#include "downloads/list/downloadlist.h"
#include "downloads/list/downloadtablemodel.h"
#include "ui/addresslistdialog.h"

#include <QPlainTextEdit>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

struct AddressFixture : DialogFixture {
    AddressFixture() : model(list) { list.AddTask(u"https://h/listed.pdf"_s, u"listed"_s, u"pdf"_s, u"/f/"_s, {}); }

    DownloadList list;
    DownloadTableModel model;
};

TEST(AddressList, DialogKeepsRejectedLinesForCorrectionAndClosesWhenAllWentIn)
{
    AddressFixture f;
    AddressListDialog dialog(f.model, u"/papers/"_s, u"https://pubs.acs.org"_s, f.prompts);
    dialog.show();
    control<QPlainTextEdit>(dialog, u"Text1"_s)->setPlainText(u"https://h/a.pdf\nhttps//h/b.pdf"_s);
    click(dialog, u"Command1"_s);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(control<QPlainTextEdit>(dialog, u"Text1"_s)->toPlainText(), u"https//h/b.pdf"_s);
    EXPECT_EQ(control<QPlainTextEdit>(dialog, u"Text2"_s)->toPlainText(), u"第2行：https//h/b.pdf — 不是网址"_s);
    EXPECT_EQ(f.list.count(), 2);

    control<QPlainTextEdit>(dialog, u"Text1"_s)->setPlainText(u"https://h/b.pdf"_s);
    click(dialog, u"Command1"_s);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(f.list.count(), 3);
    EXPECT_EQ(f.prompts.messages(), QStringList{u"加入 1 个任务，重复 0 个，无效 0 行。"_s});
}

} // namespace

/*
 * Tests the options dialog fOption and the size-limit helpers it relies on. Each test builds an
 * OptionsDialog fixture, which holds the DialogFixture program values, settings and prompts, and
 * can also build a bare download window. It then constructs the dialog over that state, edits
 * controls by object name, and clicks Command1 to confirm or Command2 to close. Checks read back
 * what reached the values, the settings through stored(), the recorded prompts, and the window's
 * label and combo. When a window named fFileDownload exists, the dialog shows the in-memory
 * values; without one it shows the stored settings.
 */
#include "dialogfixture.h"

#include "ui/foption.h"
#include "ui/optionscontroller.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// ParseSizeLimit accepts only finite numbers above zero and trims surrounding spaces, so " 2.5 "
// parses to 2.5. Zero, negatives, empty text, a unit suffix, inf and nan all give nullopt.
// SizeLimitText prints plain decimals with no trailing zeros and no exponent, so 1000000 stays
// "1000000".
TEST(SizeLimit, PositiveNumbersOnly)
{
    // Each case pairs the typed text with the expected parse, where nullopt means the text is
    // refused.
    const struct {
        QString text;
        std::optional<double> value;
    } cases[] = {
        {u"10"_s, 10.0}, {u" 2.5 "_s, 2.5}, {u"0.1"_s, 0.1}, {u"0"_s, std::nullopt}, {u"-1"_s, std::nullopt},
        {u""_s, std::nullopt}, {u"ten"_s, std::nullopt}, {u"10MB"_s, std::nullopt}, {u"inf"_s, std::nullopt},
        {u"nan"_s, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseSizeLimit(c.text), c.value) << c.text.toStdString();
    EXPECT_EQ(SizeLimitText(10), u"10"_s);
    EXPECT_EQ(SizeLimitText(2.5), u"2.5"_s);
    EXPECT_EQ(SizeLimitText(1000000), u"1000000"_s);
}

// The window is held by a unique_ptr, so label7 and combo1, being its children, live exactly as
// long as the fixture.
struct OptionsDialog : DialogFixture {
    // The download window as the options dialog sees it: a loaded window of
    // that name with the method label and the thread-count list.
    void openDownloadWindow()
    {
        downloadWindow = std::make_unique<QWidget>();
        // The dialog looks for a window by this object name and for its children by Label7 and
        // Combo1, so these names must stay in step with it.
        downloadWindow->setObjectName(u"fFileDownload"_s);
        // The caption ends in the method digit 2, which the dialog rewrites when a method is
        // confirmed.
        label7 = new QLabel(u"下载方式：2"_s, downloadWindow.get());
        label7->setObjectName(u"Label7"_s);
        combo1 = new QComboBox(downloadWindow.get());
        combo1->setObjectName(u"Combo1"_s);
        combo1->addItems({u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s});
        // Index 3 selects "4". TheMethodReachesAnOpenDownloadWindow expects "1" after switching
        // back to method 2, which shows the dialog resets the thread count.
        combo1->setCurrentIndex(3);
    }

    std::unique_ptr<QWidget> downloadWindow;
    QLabel* label7 = nullptr;
    QComboBox* combo1 = nullptr;
};

// Because a download window is open, the dialog takes its values from f.values rather than from
// settings.
TEST(OptionsDialog, ShowsTheProgramValuesOfAnOpenDownloadWindow)
{
    OptionsDialog f;
    f.openDownloadWindow();
    // Method 2 must appear as Option2 checked. The size 2.5 must appear as "2.5", not "2.50".
    f.values.DownloadMethod = 2;
    f.values.MaxFileSizeMB = 2.5;
    f.values.UseProxy = true;
    f.values.ProxyAddress = u"proxy"_s;
    f.values.ProxyPort = u"3128"_s;
    f.values.PromptSaveFolder = false;
    f.settings.setMaxFileSizeMB(99); // not read: the window's values are current
    fOption dialog(f.values, f.settings, f.prompts);
    EXPECT_EQ(dialog.windowTitle(), u"设置"_s);
    EXPECT_TRUE(control<QRadioButton>(dialog, u"Option2"_s)->isChecked());
    EXPECT_TRUE(control<QCheckBox>(dialog, u"Check1"_s)->isChecked());
    EXPECT_EQ(control<QLineEdit>(dialog, u"Text6"_s)->text(), u"proxy"_s);
    EXPECT_EQ(control<QLineEdit>(dialog, u"Text8"_s)->text(), u"3128"_s);
    EXPECT_FALSE(control<QCheckBox>(dialog, u"Check2"_s)->isChecked());
    EXPECT_EQ(control<QLineEdit>(dialog, u"Text1"_s)->text(), u"2.5"_s);
    // The caption is compared exactly, including its run of spaces.
    EXPECT_EQ(control<QLabel>(dialog, u"Label2"_s)->text(), u"下载文件大小不超过：       MB"_s);
}

// No window is opened here, so every shown value comes from settings. Method 1 gives Option1, size
// 7 gives "7", and the proxy address comes from the store.
TEST(OptionsDialog, BeforeAnyDownloadWindowTheStoredValuesAreShown)
{
    OptionsDialog f;
    // Never loaded: what the values hold before any window read them.
    f.values.DownloadMethod = 0;
    f.values.MaxFileSizeMB = 0;
    f.values.PromptSaveFolder = false;
    f.settings.setDownloadMethod(1);
    f.settings.setMaxFileSizeMB(7);
    f.settings.setProxyAddress(u"stored.proxy"_s);
    f.values.NameByOriginalFile = true;
    fOption dialog(f.values, f.settings, f.prompts);
    EXPECT_TRUE(control<QRadioButton>(dialog, u"Option1"_s)->isChecked());
    EXPECT_EQ(control<QLineEdit>(dialog, u"Text1"_s)->text(), u"7"_s);
    EXPECT_EQ(control<QLineEdit>(dialog, u"Text6"_s)->text(), u"stored.proxy"_s);
    // Check2 is on even though values.PromptSaveFolder is false, because without a window the
    // stored default is read instead.
    EXPECT_TRUE(control<QCheckBox>(dialog, u"Check2"_s)->isChecked()); // the stored default
    // Opening the dialog must not clear this flag, since it is set only by the save-folder dialog.
    EXPECT_TRUE(f.values.NameByOriginalFile); // the save folder dialog's result is not a stored value
}

// Confirm always accepts and closes, even with a bad proxy. The proxy is checked only when Check1
// is on. A port such as "80a" or a blank address raises one Error prompt, and the entries are
// still stored trimmed. For example, " proxy.host " is stored as "proxy.host" and " 3128 " as
// "3128".
TEST(OptionsDialog, ConfirmStoresEverythingAndWarnsOfABadProxyOnly)
{
    const struct {
        const char* name;
        bool useProxy;
        QString address;
        QString port;
        bool warned;
    } cases[] = {
        {"proxy off, empty values", false, u""_s, u""_s, false},
        {"proxy on, port 80a", true, u" proxy.host "_s, u"80a"_s, true},
        {"proxy on, no address", true, u"  "_s, u"80"_s, true},
        {"proxy on, fine", true, u"10.0.0.1"_s, u" 3128 "_s, false},
    };
    for (const auto& c : cases) {
        // A fresh fixture per case keeps prompts and stored keys from leaking between rows.
        OptionsDialog f;
        // Without a window the method is read from settings at load, so the stored method stays
        // "1".
        f.settings.setDownloadMethod(1); // read at load: no download window is open
        fOption dialog(f.values, f.settings, f.prompts);
        dialog.show();
        control<QCheckBox>(dialog, u"Check1"_s)->setChecked(c.useProxy);
        control<QLineEdit>(dialog, u"Text6"_s)->setText(c.address);
        control<QLineEdit>(dialog, u"Text8"_s)->setText(c.port);
        click(dialog, u"Command1"_s);

        EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.name;
        EXPECT_FALSE(dialog.isVisible()) << c.name;
        EXPECT_EQ(f.prompts.messages(), c.warned ? QStringList{u"代理服务器网址或者端口格式不对！"_s} : QStringList())
            << c.name;
        if (c.warned) {
            EXPECT_EQ(f.prompts.shown[0].Icon, MessageIcon::Error);
        }
        EXPECT_EQ(f.stored(u"代理服务器有效"_s), c.useProxy ? u"1"_s : u"0"_s) << c.name;
        EXPECT_EQ(f.stored(u"代理服务器网址"_s), c.address.trimmed()) << c.name;
        EXPECT_EQ(f.stored(u"代理服务器端口"_s), c.port.trimmed()) << c.name;
        EXPECT_EQ(f.values.ProxyPort, c.port.trimmed()) << c.name;
        EXPECT_EQ(f.stored(u"下载方式"_s), u"1"_s) << c.name;
        // The size is never edited here, so "10" is the untouched default being written back on
        // confirm.
        EXPECT_EQ(f.stored(u"文件最大值"_s), u"10"_s) << c.name;
    }
}

// A size that is not a positive number keeps the dialog open, shows one prompt, stores nothing,
// and leaves DownloadMethod at its starting 2. Retyping "2.5" on the same dialog then succeeds and
// gives 2.5 × 1048576 = 2621440 bytes.
TEST(OptionsDialog, ASizeThatIsNoPositiveNumberIsRefusedAndNothingStored)
{
    for (const QString& size : {u"abc"_s, u"0"_s, u"-3"_s, u""_s}) {
        OptionsDialog f;
        fOption dialog(f.values, f.settings, f.prompts);
        dialog.show();
        // Option1 is chosen so a successful confirm is visible as DownloadMethod changing from 2
        // to 1.
        control<QRadioButton>(dialog, u"Option1"_s)->setChecked(true);
        control<QLineEdit>(dialog, u"Text1"_s)->setText(size);
        click(dialog, u"Command1"_s);
        EXPECT_TRUE(dialog.isVisible()) << size.toStdString();
        EXPECT_EQ(f.prompts.messages(), QStringList{u"文件大小必须是大于0的数字！"_s});
        EXPECT_EQ(f.stored(u"下载方式"_s), u"<unset>"_s);
        EXPECT_EQ(f.stored(u"文件最大值"_s), u"<unset>"_s);
        EXPECT_EQ(f.values.DownloadMethod, 2);

        control<QLineEdit>(dialog, u"Text1"_s)->setText(u"2.5"_s);
        click(dialog, u"Command1"_s);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(f.stored(u"文件最大值"_s), u"2.5"_s);
        EXPECT_EQ(f.values.maxFileSizeBytes(), 2.5 * 1048576);
        EXPECT_EQ(f.values.DownloadMethod, 1);
    }
}

// Text2 takes a whole number of seconds from 0 to 3600 with spaces trimmed, so " 0 " is accepted.
// Text3 takes a whole number from 0 to 100000. A fraction, a negative, 3601, an empty cap, letters
// or full-width digits are refused. A refusal focuses the offending box and stores nothing.
TEST(OptionsDialog, ThePaceBoxesTakeWholeNumbersInTheirRangeOnly)
{
    struct Case {
        const char* name;
        QString pace, cap;
        QString message; // empty: accepted
        QString focused;
    };
    const Case cases[] = {
        {"defaults", u"1"_s, u"0"_s, {}, {}},
        {"no pace, a cap", u" 0 "_s, u"150"_s, {}, {}},
        {"fraction", u"1.5"_s, u"0"_s, u"同一网站两次开始的间隔必须是0到3600之间的整数（秒）！"_s, u"Text2"_s},
        {"negative", u"-1"_s, u"0"_s, u"同一网站两次开始的间隔必须是0到3600之间的整数（秒）！"_s, u"Text2"_s},
        {"too long", u"3601"_s, u"0"_s, u"同一网站两次开始的间隔必须是0到3600之间的整数（秒）！"_s, u"Text2"_s},
        {"empty cap", u"1"_s, u""_s, u"每小时最多下载篇数必须是0到100000之间的整数（0为不限）！"_s, u"Text3"_s},
        {"letters", u"1"_s, u"ten"_s, u"每小时最多下载篇数必须是0到100000之间的整数（0为不限）！"_s, u"Text3"_s},
        {"full-width digits", u"1"_s, u"１０"_s, u"每小时最多下载篇数必须是0到100000之间的整数（0为不限）！"_s, u"Text3"_s},
    };
    for (const Case& c : cases) {
        OptionsDialog f;
        fOption dialog(f.values, f.settings, f.prompts);
        dialog.show();
        // The dialog must be the active window for QApplication::focusWidget to report which box
        // took focus.
        QApplication::setActiveWindow(&dialog);
        EXPECT_EQ(control<QLineEdit>(dialog, u"Text2"_s)->text(), u"1"_s) << c.name;
        EXPECT_EQ(control<QLineEdit>(dialog, u"Text3"_s)->text(), u"0"_s) << c.name;
        control<QLineEdit>(dialog, u"Text2"_s)->setText(c.pace);
        control<QLineEdit>(dialog, u"Text3"_s)->setText(c.cap);
        click(dialog, u"Command1"_s);
        if (c.message.isEmpty()) {
            EXPECT_FALSE(dialog.isVisible()) << c.name;
            EXPECT_TRUE(f.prompts.messages().isEmpty()) << c.name;
            EXPECT_EQ(f.stored(u"同一网站两次开始的间隔"_s), c.pace.trimmed()) << c.name;
            // The cap is compared untrimmed because no accepted row has spaces in it.
            EXPECT_EQ(f.stored(u"每小时最多下载篇数"_s), c.cap) << c.name;
            EXPECT_EQ(f.values.SecondsBetweenHostStarts, c.pace.trimmed().toInt()) << c.name;
            EXPECT_EQ(f.values.HostStartsPerHour, c.cap.toInt()) << c.name;
            continue;
        }
        EXPECT_TRUE(dialog.isVisible()) << c.name;
        EXPECT_EQ(f.prompts.messages(), QStringList{c.message}) << c.name;
        EXPECT_EQ(f.stored(u"同一网站两次开始的间隔"_s), u"<unset>"_s) << c.name;
        // The size key is also unset, showing that validation finishes before any value is
        // written.
        EXPECT_EQ(f.stored(u"文件最大值"_s), u"<unset>"_s) << c.name;
        EXPECT_EQ(QApplication::focusWidget(), control<QLineEdit>(dialog, c.focused)) << c.name;
    }
}

TEST(OptionsDialog, TheSiteAddressIsAnHttpOriginOrRefused)
{
    struct Case {
        const char* name;
        QString typed;
        QString kept; // empty: refused
    };
    const Case cases[] = {
        {"default", u"https://pubs.acs.org"_s, u"https://pubs.acs.org"_s},
        {"trailing slash and case", u" HTTP://127.0.0.1:8080/ "_s, u"http://127.0.0.1:8080"_s},
        {"no scheme", u"pubs.acs.org"_s, {}},
        {"a path", u"https://pubs.acs.org/doi/"_s, {}},
        {"empty", u""_s, {}},
    };
    for (const Case& c : cases) {
        OptionsDialog f;
        fOption dialog(f.values, f.settings, f.prompts);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        EXPECT_EQ(control<QLineEdit>(dialog, u"Text4"_s)->text(), u"https://pubs.acs.org"_s) << c.name;
        control<QLineEdit>(dialog, u"Text4"_s)->setText(c.typed);
        click(dialog, u"Command1"_s);
        if (!c.kept.isEmpty()) {
            EXPECT_FALSE(dialog.isVisible()) << c.name;
            EXPECT_EQ(f.stored(u"网站地址"_s), c.kept) << c.name;
            EXPECT_EQ(f.values.SiteAddress, c.kept) << c.name;
            continue;
        }
        EXPECT_TRUE(dialog.isVisible()) << c.name;
        EXPECT_EQ(f.prompts.messages().size(), 1) << c.name;
        EXPECT_EQ(f.stored(u"网站地址"_s), u"<unset>"_s) << c.name;
        EXPECT_EQ(f.stored(u"文件最大值"_s), u"<unset>"_s) << c.name;
        EXPECT_EQ(QApplication::focusWidget(), control<QLineEdit>(dialog, u"Text4"_s)) << c.name;
    }
}

TEST(OptionsDialog, TheMethodReachesAnOpenDownloadWindow)
{
    OptionsDialog f;
    f.openDownloadWindow();
    {
        fOption dialog(f.values, f.settings, f.prompts);
        control<QRadioButton>(dialog, u"Option1"_s)->setChecked(true);
        click(dialog, u"Command1"_s);
    }
    // Method 1 rewrites the label digit and disables the thread-count list.
    EXPECT_EQ(f.label7->text(), u"下载方式：1"_s);
    EXPECT_FALSE(f.combo1->isEnabled());
    {
        fOption dialog(f.values, f.settings, f.prompts);
        control<QRadioButton>(dialog, u"Option2"_s)->setChecked(true);
        click(dialog, u"Command1"_s);
    }
    EXPECT_EQ(f.label7->text(), u"下载方式：2"_s);
    EXPECT_TRUE(f.combo1->isEnabled());
    // Method 2 re-enables the list and resets it from "4" to "1".
    EXPECT_EQ(f.combo1->currentText(), u"1"_s);
    EXPECT_EQ(f.stored(u"下载方式"_s), u"2"_s);
}

// Method 3 keeps the thread-count list enabled like method 2. Check3 starts on, and unchecking it
// stores "0". The reopened dialog reads both choices back from the values, since the window is
// still open.
TEST(OptionsDialog, TheBrowsersMethodAndItsFallbackSwitchAreShownAndStored)
{
    OptionsDialog f;
    f.openDownloadWindow();
    {
        fOption dialog(f.values, f.settings, f.prompts);
        EXPECT_EQ(control<QRadioButton>(dialog, u"Option3"_s)->text(), u"下载方式三 (浏览器下载，适用于需要网页验证的网站)"_s);
        EXPECT_TRUE(control<QCheckBox>(dialog, u"Check3"_s)->isChecked()); // on by default
        control<QRadioButton>(dialog, u"Option3"_s)->setChecked(true);
        control<QCheckBox>(dialog, u"Check3"_s)->setChecked(false);
        click(dialog, u"Command1"_s);
    }
    EXPECT_EQ(f.values.DownloadMethod, 3);
    EXPECT_FALSE(f.values.BrowserFallback);
    EXPECT_EQ(f.stored(u"下载方式"_s), u"3"_s);
    EXPECT_EQ(f.stored(u"网页验证时浏览器重试"_s), u"0"_s);
    EXPECT_EQ(f.label7->text(), u"下载方式：3"_s);
    EXPECT_TRUE(f.combo1->isEnabled());
    fOption again(f.values, f.settings, f.prompts);
    EXPECT_TRUE(control<QRadioButton>(again, u"Option3"_s)->isChecked());
    EXPECT_FALSE(control<QCheckBox>(again, u"Check3"_s)->isChecked());
}

// Check4 starts unchecked. Confirming with it checked sets the value, stores "1", and shows it
// checked on the next opening.
TEST(OptionsDialog, TheCitationFileBesideEachPaperIsOffUntilChosen)
{
    OptionsDialog f;
    {
        fOption dialog(f.values, f.settings, f.prompts);
        auto* beside = control<QCheckBox>(dialog, u"Check4"_s);
        EXPECT_FALSE(beside->isChecked());
        beside->setChecked(true);
        click(dialog, u"Command1"_s);
    }
    EXPECT_TRUE(f.values.CitationBesideFile);
    EXPECT_EQ(f.stored(u"保存文献引用文件"_s), u"1"_s);
    fOption again(f.values, f.settings, f.prompts);
    EXPECT_TRUE(control<QCheckBox>(again, u"Check4"_s)->isChecked());
}

// Check6 is enabled only while Check5 is checked. After both are confirmed, a reopened dialog
// shows Check6 checked and enabled.
TEST(OptionsDialog, SupportingFilesAreOffUntilChosenAndTheirFolderFollows)
{
    OptionsDialog f;
    {
        fOption dialog(f.values, f.settings, f.prompts);
        auto* supporting = control<QCheckBox>(dialog, u"Check5"_s);
        auto* inFolder = control<QCheckBox>(dialog, u"Check6"_s);
        EXPECT_EQ(supporting->text(), u"同时下载支持信息文件"_s);
        EXPECT_EQ(inFolder->text(), u"支持信息放在以文章命名的子文件夹中"_s);
        EXPECT_FALSE(supporting->isChecked());
        EXPECT_FALSE(inFolder->isEnabled()); // where they go matters once they are fetched
        supporting->setChecked(true);
        EXPECT_TRUE(inFolder->isEnabled());
        inFolder->setChecked(true);
        click(dialog, u"Command1"_s);
    }
    EXPECT_TRUE(f.values.SupportingFiles);
    EXPECT_TRUE(f.values.SupportingInSubFolder);
    EXPECT_EQ(f.stored(u"同时下载支持信息文件"_s), u"1"_s);
    fOption again(f.values, f.settings, f.prompts);
    EXPECT_TRUE(control<QCheckBox>(again, u"Check5"_s)->isChecked());
    EXPECT_TRUE(control<QCheckBox>(again, u"Check6"_s)->isChecked());
    EXPECT_TRUE(control<QCheckBox>(again, u"Check6"_s)->isEnabled());
}

// The table uses pointers to members so one body covers both history switches. Each switch starts
// on, and once unchecked it stays off in the values, in settings, after a reload and in the next
// dialog.
TEST(OptionsDialog, TheHistoryChecksAreOnUntilSwitchedOffAndStayOff)
{
    const struct {
        const char* Control;
        const char* Caption;
        const char* Key;
        bool ProgramValues::*Value;
    } cases[] = {
        {"Check7", "跳过历史中已下载的文献", "跳过历史中已下载的文献", &ProgramValues::SkipPapersInHistory},
        {"Check8", "不加入已下载的文献", "不加入已下载的文献", &ProgramValues::LeaveOutDownloaded},
    };
    for (const auto& c : cases) {
        OptionsDialog f;
        const QString name = QString::fromUtf8(c.Control);
        {
            fOption dialog(f.values, f.settings, f.prompts);
            auto* box = control<QCheckBox>(dialog, name);
            EXPECT_EQ(box->text(), QString::fromUtf8(c.Caption));
            EXPECT_TRUE(box->isChecked()) << c.Control;
            box->setChecked(false);
            click(dialog, u"Command1"_s);
        }
        EXPECT_FALSE(f.values.*c.Value) << c.Control;
        EXPECT_EQ(f.stored(QString::fromUtf8(c.Key)), u"0"_s) << c.Control;
        // A fresh ProgramValues loaded from settings shows the off state survives a reload, not
        // only the in-memory copy.
        ProgramValues reloaded;
        reloaded.loadFrom(f.settings);
        EXPECT_FALSE(reloaded.*c.Value) << c.Control;
        fOption again(f.values, f.settings, f.prompts);
        EXPECT_FALSE(control<QCheckBox>(again, name)->isChecked()) << c.Control;
    }
}

// Check9 is checked in both directions: on stores "1" and off stores "0".
TEST(OptionsDialog, TheSitesFullCitationIsOffUntilChosen)
{
    OptionsDialog f;
    {
        fOption dialog(f.values, f.settings, f.prompts);
        auto* fromSite = control<QCheckBox>(dialog, u"Check9"_s);
        EXPECT_EQ(fromSite->text(), u"从网站获取完整引用（摘要、页码、关键词）"_s);
        EXPECT_FALSE(fromSite->isChecked());
        fromSite->setChecked(true);
        click(dialog, u"Command1"_s);
    }
    EXPECT_TRUE(f.values.CitationsFromSite);
    EXPECT_EQ(f.stored(u"从网站获取完整引用"_s), u"1"_s);
    fOption again(f.values, f.settings, f.prompts);
    EXPECT_TRUE(control<QCheckBox>(again, u"Check9"_s)->isChecked());
    control<QCheckBox>(again, u"Check9"_s)->setChecked(false);
    click(again, u"Command1"_s);
    EXPECT_FALSE(f.values.CitationsFromSite);
    EXPECT_EQ(f.stored(u"从网站获取完整引用"_s), u"0"_s);
}

// Command2 rejects the dialog and discards every edit. Nothing is stored, the values and window
// label stay as they were, and no prompt is shown.
TEST(OptionsDialog, CloseAfterEditingChangesNothing)
{
    OptionsDialog f;
    // UseProxy starts false so a leaked Check1 edit would show up as true.
    f.values.UseProxy = false;
    f.openDownloadWindow();
    fOption dialog(f.values, f.settings, f.prompts);
    dialog.show();
    control<QRadioButton>(dialog, u"Option1"_s)->setChecked(true);
    control<QCheckBox>(dialog, u"Check1"_s)->setChecked(true);
    control<QLineEdit>(dialog, u"Text1"_s)->setText(u"3"_s);
    click(dialog, u"Command2"_s);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(f.stored(u"下载方式"_s), u"<unset>"_s);
    EXPECT_EQ(f.values.DownloadMethod, 2);
    EXPECT_FALSE(f.values.UseProxy);
    // 10 is the starting size, so the typed "3" never reached the values.
    EXPECT_EQ(f.values.MaxFileSizeMB, 10);
    EXPECT_EQ(f.label7->text(), u"下载方式：2"_s);
    EXPECT_TRUE(f.prompts.shown.isEmpty());
}

} // namespace

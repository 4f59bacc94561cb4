/*
 * The options dialog, a thin view over OptionsController. Form_Load fills every widget from the
 * OptionsForm that the controller loads. The OK button packs every widget back into a fresh
 * OptionsForm for Confirm. The dialog closes only when Confirm returns true; otherwise boxRefused
 * moves focus to the box at fault. Size, pace, hourly cap and site address are passed as raw text,
 * so parsing and range checks are left to the controller. A chosen download method is passed on to
 * the download window through downloadMethodChosen.
 */
#include "foption.h"

#include "controlnames.h"
#include "downloadmethoddisplay.h"
#include "sentenceblank.h"

#include "core/appsettings.h"
#include "core/doi.h"
#include "ui/platform/isformloaded.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;


// buildControls must run before the connections and Form_Load, because both touch the widgets it
// creates.
fOption::fOption(ProgramValues& values, AppSettings& settings, UserPrompts& prompts, QWidget* parent)
    : QDialog(parent)
    , m_controller(values, settings, prompts)
{
    setObjectName(u"fOption"_s);
    setWindowTitle(u"设置"_s);
    buildControls();
    // The download window is looked up at the moment of the signal, so the method display follows
    // whatever window is loaded then.
    connect(&m_controller, &OptionsController::downloadMethodChosen, this, [](int method) {
        ShowDownloadMethod(FindLoadedForm(AppSettings::kDownloadWindow), method);
    });
    // Box numbers map to text boxes: 2 to Text2, 3 to Text3 and 4 to Text4. Any other number, 1
    // included, focuses Text1, the size box.
    connect(&m_controller, &OptionsController::boxRefused, this, [this](int box) {
        (box == 2 ? Text2 : box == 3 ? Text3 : box == 4 ? Text4 : Text1)->setFocus();
    });
    connect(Command1, &QPushButton::clicked, this, &fOption::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &fOption::Command2_Click);
    Form_Load();
}

void fOption::buildControls()
{
    Label1 = NamedControl<QLabel>(u"Label1"_s, u"下载方式："_s);
    Option1 = NamedControl<QRadioButton>(u"Option1"_s, u"下载方式一 (支持HTTP，单线程，代理服务器下载)"_s);
    Option2 = NamedControl<QRadioButton>(u"Option2"_s, u"下载方式二 (支持HTTP，多线程下载)"_s);
    Option3 = NamedControl<QRadioButton>(u"Option3"_s, u"下载方式三 (浏览器下载，适用于需要网页验证的网站)"_s);
    Check3 = NamedControl<QCheckBox>(u"Check3"_s, u"下载方式一、二遇到网页验证时，自动用浏览器重试一次"_s);
    // This is only a default; Form_Load checks the stored method's button afterwards.
    Option1->setChecked(true);
    Check1 = NamedControl<QCheckBox>(u"Check1"_s, u"下载使用代理服务器"_s);
    Label14 = NamedControl<QLabel>(u"Label14"_s, u"地址："_s);
    Text6 = NamedControl<QLineEdit>(u"Text6"_s);
    Label6 = NamedControl<QLabel>(u"Label6"_s, u"(如：proxy.example.com 或者 192.168.0.1)"_s);
    MakeGrey(Label6);
    Label15 = NamedControl<QLabel>(u"Label15"_s, u"端口："_s);
    Text8 = NamedControl<QLineEdit>(u"Text8"_s);
    Text8->setMaximumWidth(80);
    Label10 = NamedControl<QLabel>(u"Label10"_s, u"(如：3128 或者 80 等等)"_s);
    MakeGrey(Label10);
    Check2 = NamedControl<QCheckBox>(u"Check2"_s, u"提取网页信息时，提示下载保存路径"_s);
    Check4 = NamedControl<QCheckBox>(u"Check4"_s, u"每篇下载完成的文献旁保存一个引用文件 (.ris)"_s);
    Check5 = NamedControl<QCheckBox>(u"Check5"_s, u"同时下载支持信息文件"_s);
    Check6 = NamedControl<QCheckBox>(u"Check6"_s, u"支持信息放在以文章命名的子文件夹中"_s);
    // Where the files go matters only when they are fetched.
    Check6->setEnabled(false);
    // Check6 tracks Check5 from here on. A Check5 that is loaded unchecked emits no toggled, so
    // Check6 keeps the disabled state set above.
    connect(Check5, &QCheckBox::toggled, Check6, &QCheckBox::setEnabled);
    Check7 = NamedControl<QCheckBox>(u"Check7"_s, u"跳过历史中已下载的文献"_s);
    Check8 = NamedControl<QCheckBox>(u"Check8"_s, u"不加入已下载的文献"_s);
    Check9 = NamedControl<QCheckBox>(u"Check9"_s, u"从网站获取完整引用（摘要、页码、关键词）"_s);
    // Label2's text is the prefix, a run of spaces, then MB. PlaceInBlank gets the same prefix and
    // spaces along with Text1, so all three must stay in step.
    const QString before = u"下载文件大小不超过："_s;
    const QString blank = u"       "_s;
    Label2 = NamedControl<QLabel>(u"Label2"_s, before + blank + u"MB"_s);
    Text1 = NamedControl<QLineEdit>(u"Text1"_s, u"10"_s);
    Text1->setAlignment(Qt::AlignCenter);
    PlaceInBlank(Label2, Text1, before, blank);
    // The pace of the starts to one host, so that no site takes the program for a robot.
    Label3 = NamedControl<QLabel>(u"Label3"_s, u"同一网站两次开始的间隔(秒)："_s);
    Text2 = NamedControl<QLineEdit>(u"Text2"_s, u"1"_s);
    Label4 = NamedControl<QLabel>(u"Label4"_s, u"每小时最多下载篇数(0为不限)："_s);
    Text3 = NamedControl<QLineEdit>(u"Text3"_s, u"0"_s);
    for (QLineEdit* box : {Text2, Text3}) {
        box->setAlignment(Qt::AlignCenter);
        box->setMaximumWidth(80);
    }
    // Where a DOI's PDF is asked for.
    Label5 = NamedControl<QLabel>(u"Label5"_s, u"网站地址："_s);
    // This starting text is replaced by Form_Load with the stored site address.
    Text4 = NamedControl<QLineEdit>(u"Text4"_s, QString::fromUtf16(doi::kDefaultSiteAddress));
    Command1 = NamedControl<QPushButton>(u"Command1"_s, u"确定"_s);
    Command2 = NamedControl<QPushButton>(u"Command2"_s, u"关闭"_s);
    // Enter in any text box presses OK, which runs Confirm.
    Command1->setDefault(true);

    auto* methods = new QVBoxLayout;
    methods->setContentsMargins(16, 0, 0, 0);
    methods->addWidget(Option1);
    methods->addWidget(Option2);
    methods->addWidget(Option3);
    methods->addWidget(Check3);

    auto* proxy = new QGridLayout;
    proxy->setContentsMargins(16, 0, 0, 0);
    proxy->addWidget(Label14, 0, 0);
    proxy->addWidget(Text6, 0, 1, 1, 2);
    proxy->addWidget(Label6, 1, 1, 1, 2);
    proxy->addWidget(Label15, 2, 0);
    proxy->addWidget(Text8, 2, 1);
    proxy->addWidget(Label10, 2, 2);
    proxy->setColumnStretch(2, 1);

    QHBoxLayout* buttons = ButtonRow({Command1, Command2});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(methods);
    layout->addSpacing(6);
    layout->addWidget(Check1);
    layout->addLayout(proxy);
    layout->addSpacing(6);
    layout->addWidget(Check2);
    layout->addWidget(Check4);
    layout->addWidget(Check5);
    auto* supporting = new QVBoxLayout;
    supporting->setContentsMargins(16, 0, 0, 0);
    supporting->addWidget(Check6);
    layout->addLayout(supporting);
    layout->addWidget(Check9);
    layout->addWidget(Check7);
    layout->addWidget(Check8);
    layout->addSpacing(6);
    layout->addWidget(Label2);
    auto* pace = new QGridLayout;
    pace->addWidget(Label3, 0, 0);
    pace->addWidget(Text2, 0, 1);
    pace->addWidget(Label4, 1, 0);
    pace->addWidget(Text3, 1, 1);
    pace->addWidget(Label5, 2, 0);
    pace->addWidget(Text4, 2, 1, 1, 2);
    pace->setColumnStretch(2, 1);
    layout->addLayout(pace);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    // A fixed size constraint sizes the dialog to its layout and stops the user resizing it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void fOption::Form_Load()
{
    // The controller is told whether the download window is open, because loading may depend on
    // it.
    const OptionsForm form = m_controller.Load(IsFormLoaded(AppSettings::kDownloadWindow));
    Check1->setChecked(form.UseProxy);
    Text6->setText(form.ProxyAddress);
    Text8->setText(form.ProxyPort);
    (form.Method == 3 ? Option3 : form.Method == 2 ? Option2 : Option1)->setChecked(true);
    Check3->setChecked(form.BrowserFallback);
    Check2->setChecked(form.PromptSaveFolder);
    Check4->setChecked(form.CitationBesideFile);
    Check5->setChecked(form.SupportingFiles);
    // Check5 is set first, so its toggled signal has already enabled or disabled Check6. Check6's
    // own state is loaded either way and kept even while greyed out.
    Check6->setChecked(form.SupportingInSubFolder);
    Check7->setChecked(form.SkipPapersInHistory);
    Check8->setChecked(form.LeaveOutDownloaded);
    Check9->setChecked(form.CitationsFromSite);
    Text1->setText(form.SizeText);
    Text2->setText(form.PaceText);
    Text3->setText(form.HourlyCapText);
    Text4->setText(form.SiteAddressText);
}

void fOption::Command1_Click()
{
    OptionsForm form;
    // This is the reverse of the mapping in Form_Load, so only 1, 2 or 3 reach the controller.
    form.Method = Option3->isChecked() ? 3 : Option2->isChecked() ? 2 : 1;
    form.BrowserFallback = Check3->isChecked();
    form.UseProxy = Check1->isChecked();
    form.ProxyAddress = Text6->text();
    form.ProxyPort = Text8->text();
    form.PromptSaveFolder = Check2->isChecked();
    form.CitationBesideFile = Check4->isChecked();
    form.SupportingFiles = Check5->isChecked();
    form.SupportingInSubFolder = Check6->isChecked();
    form.SkipPapersInHistory = Check7->isChecked();
    form.LeaveOutDownloaded = Check8->isChecked();
    form.CitationsFromSite = Check9->isChecked();
    form.SizeText = Text1->text();
    form.PaceText = Text2->text();
    form.HourlyCapText = Text3->text();
    form.SiteAddressText = Text4->text();
    // When Confirm refuses, the dialog stays open with everything the user typed.
    if (m_controller.Confirm(form))
        accept();
}

void fOption::Command2_Click()
{
    // Closing builds no OptionsForm, so nothing reaches the controller.
    reject();
}

/*
 * Reads and writes the program's settings as text in a SettingsStorage, under three shared
 * sections plus per-window sections and the copy window's section. Every getter goes through
 * GetSetting with a default used when a key is absent. Numeric getters trim and parse the text and
 * fall back to their default when parsing fails or the value lies outside its range. Setters write
 * without checks, so ranges are enforced only on reading, and flags are stored as "1" or "0". The
 * storage is held by reference and must outlive the object.
 */
#include "appsettings.h"

#include "doi.h"

#include "settingsstorage.h"

#include <QDir>

using namespace Qt::Literals::StringLiterals;

namespace {

// These are the section names as stored in the settings file; renaming any of them would leave the
// values already saved under it unread.
const QString kGeneral = u"设置"_s;
const QString kDownload = u"下载"_s;
const QString kNaming = u"专利下载"_s;

} // namespace

// The program folder is used only as the default for lastOpenedFolder.
AppSettings::AppSettings(SettingsStorage& storage, QString programFolder)
    : m_storage(storage)
    , m_programFolder(std::move(programFolder))
{
}

QString AppSettings::GetSetting(const QString& section, const QString& key, const QString& defaultValue) const
{
    // The default applies only when read() returns no value; a key stored with empty text comes
    // back empty.
    return m_storage.read(section, key).value_or(defaultValue);
}

void AppSettings::SaveSetting(const QString& section, const QString& key, const QString& value)
{
    m_storage.write(section, key, value);
}

int AppSettings::readInt(const QString& section, const QString& key, int defaultValue) const
{
    bool ok = false;
    // The default goes through the same parse as stored text, so a missing key gives the default
    // and text such as "abc" falls back to it too.
    const int value = GetSetting(section, key, QString::number(defaultValue)).trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

bool AppSettings::readFlag(const QString& key, bool defaultValue) const
{
    // Any nonzero integer reads as on, "2" included; non-numeric text gives the default.
    return readInt(kGeneral, key, defaultValue ? 1 : 0) != 0;
}

void AppSettings::writeFlag(const QString& key, bool on)
{
    SaveSetting(kGeneral, key, on ? u"1"_s : u"0"_s);
}

int AppSettings::downloadMethod() const
{
    const int method = readInt(kGeneral, u"下载方式"_s, 2);
    // Only 1 to 3 are accepted: a stored 7 or 0 reads as 2.
    return (method >= 1 && method <= 3) ? method : 2;
}

void AppSettings::setDownloadMethod(int method)
{
    SaveSetting(kGeneral, u"下载方式"_s, QString::number(method));
}

bool AppSettings::browserFallback() const
{
    return readFlag(u"网页验证时浏览器重试"_s, true);
}

void AppSettings::setBrowserFallback(bool on)
{
    writeFlag(u"网页验证时浏览器重试"_s, on);
}

bool AppSettings::citationBesideFile() const
{
    return readFlag(u"保存文献引用文件"_s, false);
}

void AppSettings::setCitationBesideFile(bool on)
{
    writeFlag(u"保存文献引用文件"_s, on);
}

bool AppSettings::supportingFiles() const
{
    return readFlag(u"同时下载支持信息文件"_s, false);
}

void AppSettings::setSupportingFiles(bool on)
{
    writeFlag(u"同时下载支持信息文件"_s, on);
}

bool AppSettings::supportingInSubFolder() const
{
    return readFlag(u"支持信息放在子文件夹"_s, false);
}

void AppSettings::setSupportingInSubFolder(bool on)
{
    writeFlag(u"支持信息放在子文件夹"_s, on);
}

bool AppSettings::skipPapersInHistory() const
{
    return readFlag(u"跳过历史中已下载的文献"_s, true);
}

void AppSettings::setSkipPapersInHistory(bool on)
{
    writeFlag(u"跳过历史中已下载的文献"_s, on);
}

bool AppSettings::leaveOutDownloaded() const
{
    return readFlag(u"不加入已下载的文献"_s, true);
}

void AppSettings::setLeaveOutDownloaded(bool on)
{
    writeFlag(u"不加入已下载的文献"_s, on);
}

bool AppSettings::citationsFromSite() const
{
    return readFlag(u"从网站获取完整引用"_s, false);
}

void AppSettings::setCitationsFromSite(bool on)
{
    writeFlag(u"从网站获取完整引用"_s, on);
}

int AppSettings::threadPosition() const
{
    const int position = readInt(kDownload, u"线程"_s, 2);
    // Accepts 0 to 5 with 2 as the default; the fetch program adds 1 to get its thread count.
    return (position >= 0 && position <= 5) ? position : 2;
}

void AppSettings::setThreadPosition(int position)
{
    SaveSetting(kDownload, u"线程"_s, QString::number(position));
}

QString AppSettings::duplicatePolicy() const
{
    // The caption is returned as stored; DuplicatePolicyFromCaption interprets it, and the setter
    // trims it before saving.
    return GetSetting(kNaming, u"重复文件名设置"_s, u"重命名"_s);
}

void AppSettings::setDuplicatePolicy(const QString& caption)
{
    SaveSetting(kNaming, u"重复文件名设置"_s, caption.trimmed());
}

QString AppSettings::proxyAddress() const
{
    return GetSetting(kGeneral, u"代理服务器网址"_s, QString());
}

void AppSettings::setProxyAddress(const QString& address)
{
    SaveSetting(kGeneral, u"代理服务器网址"_s, address);
}

QString AppSettings::proxyPort() const
{
    return GetSetting(kGeneral, u"代理服务器端口"_s, QString());
}

void AppSettings::setProxyPort(const QString& port)
{
    SaveSetting(kGeneral, u"代理服务器端口"_s, port);
}

bool AppSettings::useProxy() const
{
    return readFlag(u"代理服务器有效"_s, false);
}

void AppSettings::setUseProxy(bool on)
{
    writeFlag(u"代理服务器有效"_s, on);
}

int AppSettings::secondsBetweenHostStarts() const
{
    const int seconds = readInt(kGeneral, u"同一网站两次开始的间隔"_s, 1);
    // Negative values, or values above kMaxSecondsBetweenHostStarts, read as 1.
    return (seconds >= 0 && seconds <= kMaxSecondsBetweenHostStarts) ? seconds : 1;
}

void AppSettings::setSecondsBetweenHostStarts(int seconds)
{
    SaveSetting(kGeneral, u"同一网站两次开始的间隔"_s, QString::number(seconds));
}

int AppSettings::hostStartsPerHour() const
{
    const int starts = readInt(kGeneral, u"每小时最多下载篇数"_s, 0);
    // Defaults to 0, and values outside 0 to kMaxHostStartsPerHour read as 0.
    return (starts >= 0 && starts <= kMaxHostStartsPerHour) ? starts : 0;
}

void AppSettings::setHostStartsPerHour(int starts)
{
    SaveSetting(kGeneral, u"每小时最多下载篇数"_s, QString::number(starts));
}

QString AppSettings::siteAddress() const
{
    // A stored address is normalized when SiteAddressProblem finds nothing wrong; otherwise the
    // default address replaces it, and the bad text stays in storage.
    const QString stored = GetSetting(kGeneral, u"网站地址"_s, QString::fromUtf16(doi::kDefaultSiteAddress));
    return doi::SiteAddressProblem(stored).isEmpty() ? doi::NormalizedSiteAddress(stored)
                                                     : QString::fromUtf16(doi::kDefaultSiteAddress);
}

void AppSettings::setSiteAddress(const QString& origin)
{
    // Normalizing on write keeps the stored text in the same form the getter returns.
    SaveSetting(kGeneral, u"网站地址"_s, doi::NormalizedSiteAddress(origin));
}

QString AppSettings::browserUserAgent() const
{
    return GetSetting(kGeneral, u"浏览器标识"_s, {});
}

void AppSettings::setBrowserUserAgent(const QString& agent)
{
    // The window program calls this at every start, so a write happens only when the agent has
    // changed.
    if (agent != browserUserAgent())
        SaveSetting(kGeneral, u"浏览器标识"_s, agent);
}

double AppSettings::maxFileSizeMB() const
{
    bool ok = false;
    // Text that cannot be parsed gives 10. There is no range check, so a negative stored value is
    // returned as it is.
    const double value = GetSetting(kGeneral, u"文件最大值"_s, u"10"_s).trimmed().toDouble(&ok);
    return ok ? value : 10.0;
}

void AppSettings::setMaxFileSizeMB(double megabytes)
{
    SaveSetting(kGeneral, u"文件最大值"_s, QString::number(megabytes));
}

bool AppSettings::promptSaveFolder() const
{
    return readFlag(u"提取网页信息时提示下载保存路径"_s, true);
}

void AppSettings::setPromptSaveFolder(bool on)
{
    writeFlag(u"提取网页信息时提示下载保存路径"_s, on);
}

QString AppSettings::saveFolder() const
{
    // A fixed drive letter means nothing here; the same folder name below home does.
    return GetSetting(kGeneral, u"下载文件保存路径"_s, QDir::homePath() + u"/12345"_s);
}

void AppSettings::setSaveFolder(const QString& folder)
{
    SaveSetting(kGeneral, u"下载文件保存路径"_s, folder);
}

QString AppSettings::namePattern() const
{
    return GetSetting(kNaming, u"自定义文件名"_s, u"{year} {author} {title}"_s);
}

void AppSettings::setNamePattern(const QString& pattern)
{
    SaveSetting(kNaming, u"自定义文件名"_s, pattern);
}

QString AppSettings::lastOpenedFolder() const
{
    // When nothing is stored, the folder passed to the constructor is returned.
    return GetSetting(kGeneral, u"最后一次打开的目录"_s, m_programFolder);
}

void AppSettings::setLastOpenedFolder(const QString& folder)
{
    SaveSetting(kGeneral, u"最后一次打开的目录"_s, folder);
}

QString AppSettings::windowResolution(const QString& window) const
{
    return GetSetting(window, u"分辨率"_s, u"000"_s);
}

void AppSettings::setWindowResolution(const QString& window, const QString& text)
{
    SaveSetting(window, u"分辨率"_s, text);
}

int AppSettings::windowTop(const QString& window) const
{
    // Each window keeps its position and size under its own section, with defaults of 100, 100,
    // 15000 and 10000.
    return readInt(window, u"上"_s, 100);
}

void AppSettings::setWindowTop(const QString& window, int twips)
{
    SaveSetting(window, u"上"_s, QString::number(twips));
}

int AppSettings::windowLeft(const QString& window) const
{
    return readInt(window, u"左"_s, 100);
}

void AppSettings::setWindowLeft(const QString& window, int twips)
{
    SaveSetting(window, u"左"_s, QString::number(twips));
}

int AppSettings::windowWidth(const QString& window) const
{
    return readInt(window, u"宽"_s, 15000);
}

void AppSettings::setWindowWidth(const QString& window, int twips)
{
    SaveSetting(window, u"宽"_s, QString::number(twips));
}

int AppSettings::windowHeight(const QString& window) const
{
    return readInt(window, u"高"_s, 10000);
}

void AppSettings::setWindowHeight(const QString& window, int twips)
{
    SaveSetting(window, u"高"_s, QString::number(twips));
}

QString AppSettings::copyDestinationFolder() const
{
    // Empty when none is stored: the program's own folder is no place to copy to.
    return GetSetting(kCopyWindow, u"目的文件夹"_s, {});
}

void AppSettings::setCopyDestinationFolder(const QString& folder)
{
    SaveSetting(kCopyWindow, u"目的文件夹"_s, folder);
}

int AppSettings::copyOptionIndex() const
{
    const int index = readInt(kCopyWindow, u"OpIndex"_s, 4);
    // Only 1 to 5 are accepted; anything else, or text that cannot be parsed, reads as 4.
    return (index >= 1 && index <= 5) ? index : 4;
}

void AppSettings::setCopyOptionIndex(int index)
{
    SaveSetting(kCopyWindow, u"OpIndex"_s, QString::number(index));
}

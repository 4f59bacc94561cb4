/*
 * Moves the options between the shared ProgramValues, the settings store and the dialog's
 * OptionsForm. Load fills a form from the values, first rereading the store when no download
 * window has loaded them. Confirm parses the four typed boxes in a fixed order and stops at the
 * first bad one with a message and boxRefused; only after every box passes does it write each
 * value to both ProgramValues and AppSettings. The three free functions are the parsing and
 * formatting rules the two methods share.
 */
#include "optionscontroller.h"

#include "dialogmessages.h"

#include "core/appsettings.h"
#include "core/doi.h"
#include "core/programvalues.h"
#include "core/textfunctions.h"
#include "core/userprompts.h"

#include <cmath>

using namespace dialogmessages;

std::optional<double> ParseSizeLimit(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // Surrounding spaces are ignored; " 2.5 " gives 2.5, while "0", "-1" or "abc" give nullopt,
    // and a value that parses but is infinite or NaN is refused too.
    if (!ok || !std::isfinite(value) || value <= 0)
        return std::nullopt;
    return value;
}

std::optional<int> ParseWholeNumber(const QString& text, int most)
{
    const QString trimmed = text.trimmed();
    // Only text that isDigits accepts reaches toInt, whose ok flag still fails for numbers beyond
    // int's range; with most 10, "7" gives 7 and "11" gives nullopt.
    bool ok = textrules::isDigits(trimmed);
    const int value = ok ? trimmed.toInt(&ok) : 0;
    if (!ok || value < 0 || value > most)
        return std::nullopt;
    return value;
}

QString SizeLimitText(double megabytes)
{
    // 15 significant digits show typical limits as typed and drop trailing zeros, so 10.0 shows as
    // "10".
    return QString::number(megabytes, 'g', 15);
}

OptionsController::OptionsController(ProgramValues& values, AppSettings& settings, UserPrompts& prompts,
                                     QObject* parent)
    : QObject(parent)
    , m_values(values)
    , m_settings(settings)
    , m_prompts(prompts)
{
}

OptionsForm OptionsController::Load(bool downloadWindowLoaded)
{
    // Otherwise m_values is used as it stands, since the download window has already filled it.
    if (!downloadWindowLoaded)
        m_values.loadFrom(m_settings);

    OptionsForm form;
    form.UseProxy = m_values.UseProxy;
    form.ProxyAddress = m_values.ProxyAddress;
    form.ProxyPort = m_values.ProxyPort;
    const int method = m_values.DownloadMethod;
    // Example: a stored method of 0 or 4 shows as 1.
    form.Method = (method == 2 || method == 3) ? method : 1; // anything else keeps Option1
    form.BrowserFallback = m_values.BrowserFallback;
    form.CitationBesideFile = m_values.CitationBesideFile;
    form.SupportingFiles = m_values.SupportingFiles;
    form.SupportingInSubFolder = m_values.SupportingInSubFolder;
    form.SkipPapersInHistory = m_values.SkipPapersInHistory;
    form.LeaveOutDownloaded = m_values.LeaveOutDownloaded;
    form.CitationsFromSite = m_values.CitationsFromSite;
    form.PromptSaveFolder = m_values.PromptSaveFolder;
    form.SizeText = SizeLimitText(m_values.MaxFileSizeMB);
    form.PaceText = QString::number(m_values.SecondsBetweenHostStarts);
    form.HourlyCapText = QString::number(m_values.HostStartsPerHour);
    form.SiteAddressText = m_values.SiteAddress;
    return form;
}

bool OptionsController::Confirm(const OptionsForm& form)
{
    // The order size, pace, cap, site decides which box gets the cursor; each failure returns
    // before any assignment, so a refused form changes neither the values nor the store.
    const std::optional<double> size = ParseSizeLimit(form.SizeText);
    if (!size) {
        m_prompts.showMessage(QString::fromUtf16(kSizeNotPositive), MessageIcon::Error);
        emit boxRefused(1);
        return false;
    }
    const std::optional<int> pace = ParseWholeNumber(form.PaceText, AppSettings::kMaxSecondsBetweenHostStarts);
    if (!pace) {
        m_prompts.showMessage(QString::fromUtf16(kPaceNotWhole), MessageIcon::Error);
        emit boxRefused(2);
        return false;
    }
    const std::optional<int> cap = ParseWholeNumber(form.HourlyCapText, AppSettings::kMaxHostStartsPerHour);
    if (!cap) {
        m_prompts.showMessage(QString::fromUtf16(kHourlyCapNotWhole), MessageIcon::Error);
        emit boxRefused(3);
        return false;
    }
    // An empty answer means the address is accepted; anything else is the message shown.
    const QString siteProblem = doi::SiteAddressProblem(form.SiteAddressText);
    if (!siteProblem.isEmpty()) {
        m_prompts.showMessage(siteProblem, MessageIcon::Error);
        emit boxRefused(4);
        return false;
    }

    // The method is narrowed the same way Load narrows it, and the signal goes out before the
    // store is written so an open download window updates at once.
    m_values.DownloadMethod = (form.Method == 2 || form.Method == 3) ? form.Method : 1;
    emit downloadMethodChosen(m_values.DownloadMethod);
    m_settings.setDownloadMethod(m_values.DownloadMethod);
    m_values.BrowserFallback = form.BrowserFallback;
    m_settings.setBrowserFallback(m_values.BrowserFallback);
    m_values.CitationBesideFile = form.CitationBesideFile;
    m_settings.setCitationBesideFile(m_values.CitationBesideFile);
    m_values.SupportingFiles = form.SupportingFiles;
    m_settings.setSupportingFiles(m_values.SupportingFiles);
    m_values.SupportingInSubFolder = form.SupportingInSubFolder;
    m_settings.setSupportingInSubFolder(m_values.SupportingInSubFolder);
    m_values.SkipPapersInHistory = form.SkipPapersInHistory;
    m_settings.setSkipPapersInHistory(m_values.SkipPapersInHistory);
    m_values.LeaveOutDownloaded = form.LeaveOutDownloaded;
    m_settings.setLeaveOutDownloaded(m_values.LeaveOutDownloaded);
    m_values.CitationsFromSite = form.CitationsFromSite;
    m_settings.setCitationsFromSite(m_values.CitationsFromSite);

    m_values.UseProxy = form.UseProxy;
    m_settings.setUseProxy(m_values.UseProxy);
    m_values.ProxyAddress = form.ProxyAddress.trimmed();
    m_settings.setProxyAddress(m_values.ProxyAddress);
    m_values.ProxyPort = form.ProxyPort.trimmed();
    m_settings.setProxyPort(m_values.ProxyPort);
    bool portIsNumber = false;
    // Only whether the port parses as a number is checked, and the warning stops nothing: the
    // proxy values stay stored and Confirm still returns true, so a port such as "80a" is kept
    // with a message.
    m_values.ProxyPort.toDouble(&portIsNumber);
    if (m_values.UseProxy && (m_values.ProxyAddress.isEmpty() || !portIsNumber))
        m_prompts.showMessage(QString::fromUtf16(kProxyFormatWrong), MessageIcon::Error);

    m_values.PromptSaveFolder = form.PromptSaveFolder;
    m_settings.setPromptSaveFolder(m_values.PromptSaveFolder);

    // The parsed values are stored here, and the site address is stored in its normalised form,
    // not as typed.
    m_values.MaxFileSizeMB = *size;
    m_settings.setMaxFileSizeMB(*size);
    m_values.SecondsBetweenHostStarts = *pace;
    m_settings.setSecondsBetweenHostStarts(*pace);
    m_values.HostStartsPerHour = *cap;
    m_settings.setHostStartsPerHour(*cap);
    m_values.SiteAddress = doi::NormalizedSiteAddress(form.SiteAddressText);
    m_settings.setSiteAddress(m_values.SiteAddress);
    return true;
}

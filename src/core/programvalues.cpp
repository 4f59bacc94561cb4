/*
 * Copies each stored setting from AppSettings into the matching ProgramValues field.
 */
#include "programvalues.h"

#include "appsettings.h"

// Values are taken as the getters return them; nothing here maps DownloadMethod through
// EffectiveMethod, so any stored number lands in it as it is.
void ProgramValues::loadFrom(const AppSettings& settings)
{
    DownloadMethod = settings.downloadMethod();
    BrowserFallback = settings.browserFallback();
    CitationBesideFile = settings.citationBesideFile();
    SupportingFiles = settings.supportingFiles();
    SupportingInSubFolder = settings.supportingInSubFolder();
    SkipPapersInHistory = settings.skipPapersInHistory();
    LeaveOutDownloaded = settings.leaveOutDownloaded();
    CitationsFromSite = settings.citationsFromSite();
    MaxFileSizeMB = settings.maxFileSizeMB();
    SecondsBetweenHostStarts = settings.secondsBetweenHostStarts();
    HostStartsPerHour = settings.hostStartsPerHour();
    SiteAddress = settings.siteAddress();
    UseProxy = settings.useProxy();
    ProxyAddress = settings.proxyAddress();
    ProxyPort = settings.proxyPort();
    PromptSaveFolder = settings.promptSaveFolder();
    SaveFolder = settings.saveFolder();
    NamePattern = settings.namePattern();
}

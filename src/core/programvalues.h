#pragma once

#include "doi.h"

#include <QString>

class AppSettings;

// The method a stored number means: 1 and 3 as they are, anything else the
// parallel method (2), the default.
constexpr int EffectiveMethod(int stored)
{
    return (stored == 1 || stored == 3) ? stored : 2;
}

// Values that live for the whole run and are shared by every window: loaded
// from the settings when the program starts, changed by the options and save
// folder dialogs. One object, handed to whoever needs it.
struct ProgramValues {
    int DownloadMethod = 2; // 1 single transfer, 2 parallel, 3 by the browser
    bool BrowserFallback = true; // methods 1 and 2 retry a bot-checked task in the browser
    bool CitationBesideFile = false; // a .ris file beside every completed paper that came from a record
    // A paper that arrives brings its supporting files: its article's page is
    // read and each file it links becomes a task, beside the paper or, with
    // SupportingInSubFolder, in a folder named after it.
    bool SupportingFiles = false;
    bool SupportingInSubFolder = false;
    // "跳过历史中已下载的文献": a paper the download history has, its file still
    // there, is not fetched again.
    bool SkipPapersInHistory = true;
    // "不加入已下载的文献": the search's "加入" commands leave such papers out.
    bool LeaveOutDownloaded = true;
    bool CitationsFromSite = false;  // each paper's full citation asked of the site, one request a paper
    double MaxFileSizeMB = 10;
    // Pacing per host: the least seconds between the starts of two transfers
    // to the same host (0: none), and the most starts to one host in any
    // hour (0: no cap).
    int SecondsBetweenHostStarts = 1;
    int HostStartsPerHour = 0;
    // The site's origin: a DOI becomes the address of its PDF there.
    QString SiteAddress = QString::fromUtf16(doi::kDefaultSiteAddress);
    bool UseProxy = false;
    QString ProxyAddress;
    QString ProxyPort;
    bool PromptSaveFolder = true;
    QString SaveFolder;
    // Results of the save folder dialog.
    bool NameByOriginalFile = false;
    bool NameByPattern = false; // "自定义：": names from NamePattern (wins over NameByOriginalFile)
    QString NamePattern;
    bool SaveFolderCancelled = false;

    // Reads the stored values; the dialog results keep their current values.
    void loadFrom(const AppSettings& settings);

    // The size limit in bytes (megabytes of 1024 * 1024 bytes).
    double maxFileSizeBytes() const { return MaxFileSizeMB * 1024.0 * 1024.0; }
};

/*
 * Creates the program's windows and links them. The constructor builds the version check and a
 * save-folder dialog, used only when no SaveFolder prompt is given, then the cover, whose two
 * actions open the search window or end the program. The search and download windows are made on
 * first use and delete themselves when closed, so their QPointer members read null again and the
 * next request builds a fresh window. Each window's closed signal goes to mainWindowClosed, which
 * brings the cover back when the other window is not visible.
 */
#include "mainwindows.h"

#include "browsercachetools.h"
#include "fcover.h"
#include "ffiledownload.h"
#include "fwebsearch.h"
#include "newversioncheck.h"
#include "savefolderdialogprompt.h"

#include "core/appsettings.h"
#include "core/machineregistry.h"
#include "core/programnames.h"
#include "core/programvalues.h"
#include "core/systemprobes.h"
#include "ui/browser/browserprofile.h"
#include "ui/browser/enginebrowsertransfers.h"

#include <QWindow>

using namespace Qt::Literals::StringLiterals;

// Members are initialised in declaration order, so m_services has already been moved in when the
// version check and the dialog read it; the save folder prompt is the given one, or else the
// dialog built just before it.
MainWindows::MainWindows(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_versionCheck(std::make_unique<NewVersionCheck>(
          NetworkContext{&m_services.Engine.httpLayer(), nullptr, m_services.Browser.httpUserAgent()},
          m_services.VersionServer))
    , m_saveFolderDialog(std::make_unique<SaveFolderDialogPrompt>(m_services.Values, m_services.Settings,
                                                                  m_services.Prompts, m_services.FolderHistoryFile))
    , m_saveFolder(m_services.SaveFolder != nullptr ? m_services.SaveFolder : m_saveFolderDialog.get())
{
    // The cover is built in the body, after the version check it is given; its actions capture
    // this, so they outlive neither this object nor the cover it owns.
    m_cover = std::make_unique<fCover>(*m_versionCheck, m_services.Desktop,
                                       fCover::Actions{[this] { showSearchWindow(); }, [this] { endProgram(); }});
}

MainWindows::~MainWindows()
{
    // The windows go before the profile their pages belong to.
    delete m_search.data();
    delete m_download.data();
}

fWebSearch* MainWindows::searchWindow() const
{
    return m_search;
}

fFileDownload* MainWindows::downloadWindow() const
{
    return m_download;
}

void MainWindows::start()
{
    m_cover->show();
    GetSystemVersionName(); // computed once, kept for the about boxes
    MachineRegistry machine(m_services.MachineStore);
    // Only the emulation level for this program's name is written to the per-machine store given
    // as MachineStore.
    SetBrowserEmulation(machine, programnames::kApplication, u"IE10"_s, true);
    // The size limit is copied from the store into the shared values, where the download engine
    // and the options dialog read it.
    m_services.Values.MaxFileSizeMB = m_services.Settings.maxFileSizeMB();
}

void MainWindows::showSearchWindow()
{
    // A window is made only while none exists; later calls show the same one again, so a second
    // search window is never created.
    if (m_search == nullptr) {
        fWebSearch::Services services{m_services.Values, m_services.Settings, m_services.Prompts,
                                      m_services.Desktop, m_services.Browser, *m_saveFolder,
                                      m_services.Engine.model(), *this, m_services.Results};
        services.ApplyOptions = [this](const ProgramValues& values) { applyOptions(values); };
        // An empty HomePage keeps the Services default, kSiteHomePage.
        if (!m_services.HomePage.isEmpty())
            services.HomePage = m_services.HomePage;
        m_search = new fWebSearch(std::move(services));
        m_search->setAttribute(Qt::WA_DeleteOnClose);
        // closed is emitted before WA_DeleteOnClose deletes the window, so m_search still points
        // at it when mainWindowClosed compares the two.
        connect(m_search, &fWebSearch::closed, this, [this] { mainWindowClosed(m_search); });
        if (BrowserCacheTools* tools = m_services.CacheTools) {
            // The viewer lambda holds a QPointer rather than a raw pointer, so it passes null once
            // the window has been deleted.
            QPointer<fWebSearch> window = m_search;
            m_search->setCacheCommands([tools, window] { tools->ShowCacheViewer(window); },
                                       [tools] { tools->ClearBrowserCache(true); });
        }
    }
    m_cover->hide();
    m_search->show();
    m_search->raise();
    m_search->activateWindow();
}

fFileDownload& MainWindows::loadDownloadWindow()
{
    if (m_download == nullptr) {
        m_download = new fFileDownload({m_services.Values, m_services.Settings, m_services.Prompts,
                                        m_services.Desktop, m_services.Sounds, m_services.FolderHistoryFile,
                                        m_services.Browser, m_services.Engine,
                                        m_services.BrowserTransfers.transfers(),
                                        m_services.BrowserTransfers.retries()});
        m_download->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_download, &fFileDownload::closed, this, [this] { mainWindowClosed(m_download); });
        // The download window opens the search window through showSearchWindow, which reuses an
        // open one.
        m_download->setSearchWindowOpener([this] { showSearchWindow(); });
        m_download->setCacheTools(m_services.CacheTools);
        m_download->setHistory(m_services.History);
    }
    return *m_download;
}

void MainWindows::mainWindowClosed(const QWidget* closed)
{
    // Open means shown: a window that closed a moment ago is hidden, though
    // not yet deleted, and leaves the person with nothing on screen.
    const QWidget* other = closed == m_search ? static_cast<const QWidget*>(m_download) : m_search;
    if (other == nullptr || !other->isVisible())
        m_cover->showCover();
}

void MainWindows::ShowDownloadWindow()
{
    fFileDownload& window = loadDownloadWindow();
    m_cover->hide();
    // A minimised window comes back maximised, and a hidden one at its stored place; a window
    // already on screen is only raised and activated.
    if (window.isMinimized())
        window.showMaximized();
    else if (!window.isVisible())
        window.showAsPlaced();
    window.raise();
    window.activateWindow();
}

void MainWindows::applyOptions(const ProgramValues& values)
{
    m_services.Engine.applyOptions(values);
}

void MainWindows::endProgram()
{
    // At once: no window asks anything, whatever runs.
    delete m_search.data();
    delete m_download.data();
    // Emitted only after both windows are gone.
    emit programEnded();
}

#include "programengine.h"

#include "search/supportingfiles.h"

ProgramEngine::ProgramEngine(ProgramValues& values, UserPrompts& prompts, Shell& shell, SoundPlayer& sounds,
                             const ProgramEngineSetup& setup)
    : m_downloads(values, prompts, shell, sounds, {.UserAgent = setup.UserAgent, .CookieJar = &m_cookies})
    , m_history(m_downloads.queuedPrompts())
{
    // Article pages are read by the search side's page rules, which the engine cannot see.
    m_downloads.scheduler().setArticlePageReader(ReadArticlePage);
    if (!setup.HistoryFile.isEmpty() && m_history.open(setup.HistoryFile)) {
        m_downloads.scheduler().setHistory(&m_history);
        m_results.model().setHistory(&m_history);
        QObject::connect(&m_history, &DownloadHistory::changed, &m_results.model(),
                         &AnalysisTableModel::historyChanged);
    }
    if (!setup.CookieFile.isEmpty())
        m_cookies.attachFile(setup.CookieFile);
    if (!setup.DownloadListFile.isEmpty())
        m_downloads.keepListIn(setup.DownloadListFile);
    if (!setup.HostWaitsFile.isEmpty())
        m_downloads.scheduler().keepHostWaitsIn(setup.HostWaitsFile);
    if (!setup.AnalysisListFile.isEmpty())
        m_results.keepListIn(setup.AnalysisListFile, prompts);
}

ProgramEngine::~ProgramEngine()
{
    // The engine outlives the history: nothing it does on its way out may reach it.
    m_downloads.scheduler().setHistory(nullptr);
}

#include "programengine.h"

#include "search/supportingfiles.h"

ProgramEngine::ProgramEngine(ProgramValues& values, UserPrompts& prompts, Shell& shell, SoundPlayer& sounds,
                             const ProgramEngineSetup& setup)
    : m_downloads(values, prompts, shell, sounds, {.UserAgent = setup.UserAgent, .CookieJar = &m_cookies})
{
    // Article pages are read by the search side's page rules, which the engine cannot see.
    m_downloads.scheduler().setArticlePageReader(ReadArticlePage);
    if (!setup.CookieFile.isEmpty())
        m_cookies.attachFile(setup.CookieFile);
    if (!setup.DownloadListFile.isEmpty())
        m_downloads.keepListIn(setup.DownloadListFile);
    if (!setup.HostWaitsFile.isEmpty())
        m_downloads.scheduler().keepHostWaitsIn(setup.HostWaitsFile);
    if (!setup.AnalysisListFile.isEmpty())
        m_results.keepListIn(setup.AnalysisListFile, prompts);
}

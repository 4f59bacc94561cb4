/*
 * Builds the browser's profile, its cookie bridge and two transfer factories only when the
 * scheduler first asks for a browser transfer. From construction to destruction the scheduler
 * holds two Door objects instead of the factories. Each Door forwards createTransfer to factory(),
 * which runs the start check once. After a refusal, both doors return null for the rest of the
 * run.
 */
#include "browsertransfersondemand.h"

#include "browserprofile.h"
#include "cookiebridge.h"

#include "downloads/engine/downloadscontroller.h"

#include <QWebEngineProfile>

BrowserTransfersOnDemand::BrowserTransfersOnDemand(DownloadsController& engine, ProgramCookieJar& cookies,
                                                   StartCheck mayStart)
    : m_engine(engine)
    , m_cookies(cookies)
    , m_mayStart(std::move(mayStart))
{
    // The doors are members built with this object, so they exist before any profile does and can
    // be asked at once.
    m_engine.scheduler().setBrowserTransferFactories(&m_transferDoor, &m_retryDoor);
}

BrowserTransfersOnDemand::~BrowserTransfersOnDemand()
{
    // Cleared so the scheduler, which may outlive this object, is left with no pointer to a
    // destroyed door.
    m_engine.scheduler().setBrowserTransferFactories(nullptr, nullptr);
}

BrowserTransferFactory* BrowserTransfersOnDemand::factory(bool retry)
{
    if (!m_tried) {
        // Set before the check runs, so a refusal is final: later calls skip building and return
        // the null pointers left in place.
        m_tried = true;
        // A missing start check counts as permission, the same as an empty refusal.
        const QString refusal = m_mayStart ? m_mayStart() : QString();
        if (refusal.isEmpty()) {
            m_profile = std::make_unique<BrowserProfile>();
            m_bridge = std::make_unique<CookieBridge>(m_cookies, *m_profile->profile()->cookieStore());
            // The clock captures this, which outlives both factories because they are members of
            // it.
            const auto clock = [this] { return m_engine.now(); };
            m_transfers = std::make_unique<BrowserTransferFactory>(*m_profile, m_engine.values(), clock, false);
            // The second factory differs only in its last argument, true, and serves the retry
            // door.
            m_retries = std::make_unique<BrowserTransferFactory>(*m_profile, m_engine.values(), clock, true);
        }
    }
    return retry ? m_retries.get() : m_transfers.get();
}

std::unique_ptr<Transfer> BrowserTransfersOnDemand::Door::createTransfer()
{
    BrowserTransferFactory* real = m_owner.factory(m_retry);
    // Without the browser the scheduler fails the task, as it does for a
    // method that has nothing to run with.
    return real != nullptr ? real->createTransfer() : nullptr;
}

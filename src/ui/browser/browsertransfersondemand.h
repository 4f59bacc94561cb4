#pragma once

#include "browsertransferfactory.h"

#include "transfers/transfer.h"

#include <QString>

#include <functional>
#include <memory>

class BrowserProfile;
class CookieBridge;
class DownloadsController;
class ProgramCookieJar;

// The browser's two kinds of transfer (method 3's, and the other methods'
// retry after a bot check) for a program without windows, which may never
// need them: the profile, its cookie bridge to the program's jar and the
// factories are built when the first such transfer is asked for, so a run
// that needs none never starts the browser engine.
class BrowserTransfersOnDemand final {
    Q_DISABLE_COPY_MOVE(BrowserTransfersOnDemand)

public:
    // Why the browser may not start now (empty: it may); asked once, before
    // it first would. A refusal fails the browser's tasks, it ends nothing else.
    using StartCheck = std::function<QString()>;

    BrowserTransfersOnDemand(DownloadsController& engine, ProgramCookieJar& cookies, StartCheck mayStart);
    // Taken back from the engine, which may outlive them.
    ~BrowserTransfersOnDemand();

private:
    class Door final : public TransferFactory {
    public:
        Door(BrowserTransfersOnDemand& owner, bool retry) : m_owner(owner), m_retry(retry) {}
        std::unique_ptr<Transfer> createTransfer() override;

    private:
        BrowserTransfersOnDemand& m_owner;
        bool m_retry;
    };

    BrowserTransferFactory* factory(bool retry);

    DownloadsController& m_engine;
    ProgramCookieJar& m_cookies;
    StartCheck m_mayStart;
    bool m_tried = false;
    // The profile goes last: the factories and the bridge hold on to it.
    std::unique_ptr<BrowserProfile> m_profile;
    std::unique_ptr<CookieBridge> m_bridge;
    std::unique_ptr<BrowserTransferFactory> m_transfers;
    std::unique_ptr<BrowserTransferFactory> m_retries;
    Door m_transferDoor{*this, false};
    Door m_retryDoor{*this, true};
};

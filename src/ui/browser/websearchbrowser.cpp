/*
 * Drives a BrowserPage for the search code by running scripts in the application world and turning
 * their results into snapshots and success flags. Every request goes through runScript, which
 * makes its callback run exactly once: with the script's result, or with an empty QVariant after
 * the time-out or when there is no page. The page's documentComplete and busyChanged signals are
 * passed on as this object's own.
 */
#include "websearchbrowser.h"

#include "browserpage.h"
#include "pagescripts.h"

#include "search/jsonsnapshot.h"

#include <QTimer>
#include <QWebEngineScript>

#include <memory>

WebSearchBrowser::WebSearchBrowser(BrowserPage& page, QObject* parent)
    : WebSearchBrowser(page, kDefaultScriptTimeoutMs, parent)
{
}

WebSearchBrowser::WebSearchBrowser(BrowserPage& page, int scriptTimeoutMs, QObject* parent)
    : SearchBrowser(parent)
    , m_page(&page)
    , m_scriptTimeoutMs(scriptTimeoutMs)
{
    connect(&page, &BrowserPage::documentComplete, this, &SearchBrowser::documentComplete);
    connect(&page, &BrowserPage::busyChanged, this, &SearchBrowser::busyChanged);
}

void WebSearchBrowser::readPage(std::function<void(const DomSnapshot&)> onRead)
{
    runScript(SnapshotScript(), [onRead = std::move(onRead)](const QVariant& result) {
        // A result that is not a string, including the empty QVariant of a time-out, or JSON that
        // SnapshotFromJson rejects, still reaches onRead, as a default DomSnapshot.
        const std::optional<DomSnapshot> page =
            result.typeId() == QMetaType::QString ? SnapshotFromJson(result.toString().toUtf8()) : std::nullopt;
        onRead(page.value_or(DomSnapshot()));
    });
}

void WebSearchBrowser::clickElement(int index, const QString& expectedTag, std::function<void(bool)> onDone)
{
    // An empty QVariant converts to false, so a time-out reports the click as not done.
    runScript(ElementActionScript(index, expectedTag, ElementAction::Click),
              [onDone = std::move(onDone)](const QVariant& result) { onDone(result.toBool()); });
}

void WebSearchBrowser::setElementValue(int index, const QString& expectedTag, const QString& value,
                                       std::function<void(bool)> onDone)
{
    runScript(ElementActionScript(index, expectedTag, ElementAction::SetValue, value),
              [onDone = std::move(onDone)](const QVariant& result) { onDone(result.toBool()); });
}

bool WebSearchBrowser::isBusy() const
{
    // With no page the browser counts as idle.
    return m_page != nullptr && m_page->isBusy();
}

void WebSearchBrowser::runScript(const QString& script, std::function<void(const QVariant&)> onResult)
{
    // Shared by the script's callback and the time-out, whichever comes first.
    auto pending = std::make_shared<std::function<void(const QVariant&)>>(std::move(onResult));
    // The first caller moves the callback out and empties the shared slot; a later caller finds it
    // empty and returns, so a script that answers after the time-out is ignored.
    const auto answer = [pending](const QVariant& value) {
        if (!*pending)
            return;
        const auto callback = std::move(*pending);
        *pending = nullptr;
        callback(value);
    };
    if (m_page == nullptr) {
        // Answered from the event loop, not inline, so the callback never runs before runScript
        // has returned.
        QTimer::singleShot(0, this, [answer] { answer(QVariant()); });
        return;
    }
    // The timer's context is this object, so the time-out is dropped if the object goes first.
    QTimer::singleShot(m_scriptTimeoutMs, this, [answer] { answer(QVariant()); });
    QPointer<WebSearchBrowser> self(this);
    m_page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [self, answer](const QVariant& value) {
        // The page may outlive this object; then nobody is waiting.
        if (self)
            answer(value);
    });
}

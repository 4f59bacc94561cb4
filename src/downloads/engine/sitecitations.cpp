/*
 * Asks the site's citation export once for each ended paper with a DOI, one request at a time.
 * paperEnded queues the DOI; next sends the queue's head only when HostTurns says its host may be
 * asked now, else retries after that wait through m_turn; answered tells HostTurns how the host
 * answered and, on a 200 with no refusal, lets TakeSiteCitation fill the paper's metadata, then
 * schedules the next. A deadline ends any request that has not finished within kAnswerSeconds.
 */
#include "sitecitations.h"

#include "hostturns.h"

#include "downloads/list/downloadtablemodel.h"
#include "transfers/hostrefusal.h"
#include "transfers/transfer.h"
#include "transfers/httpexchange.h"

#include "core/doi.h"
#include "core/programvalues.h"
#include "core/sitecitation.h"

#include <QUrlQuery>

#include <cmath>
#include <utility>

using namespace Qt::Literals::StringLiterals;

SiteCitations::SiteCitations(DownloadTableModel& model, HostTurns& hosts, const ProgramValues& values,
                             NetworkContext context, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_hosts(hosts)
    , m_values(values)
    , m_context(std::move(context))
{
    m_turn.setSingleShot(true);
    connect(&m_turn, &QTimer::timeout, this, &SiteCitations::next);
    m_deadline.setSingleShot(true);
    m_deadline.setInterval(kAnswerSeconds * 1000);
    // A host that never answers costs the paper its citation, not the
    // papers after it theirs.
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        if (m_exchange)
            m_exchange->abort();
        answered();
    });
}

SiteCitations::~SiteCitations() = default;

QUrl SiteCitations::ExportAddress(const QString& siteOrigin, const QString& doi)
{
    QUrl url(siteOrigin);
    url.setPath(u"/action/downloadCitation"_s);
    QUrlQuery query;
    // The DOI is percent-encoded on its own, so its slash and any other reserved character stay
    // inside the value: "10.1021/x" goes as "10.1021%2Fx".
    query.addQueryItem(u"doi"_s, QString::fromLatin1(QUrl::toPercentEncoding(doi.trimmed())));
    query.addQueryItem(u"include"_s, u"abs"_s);
    query.addQueryItem(u"format"_s, u"ris"_s);
    query.addQueryItem(u"direct"_s, u"true"_s);
    // StrictMode takes the already encoded query as it is.
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
}

void SiteCitations::paperEnded(int position)
{
    if (!m_values.CitationsFromSite)
        return;
    const DownloadTask* task = m_model.list().TaskAt(position);
    if (task == nullptr || !task->Cited || task->Cited->Meta.Doi.trimmed().isEmpty())
        return;
    const QString doi = task->Cited->Meta.Doi.trimmed();
    // DOIs are compared in lower case for the whole run, while the queue keeps the DOI as the
    // paper gave it.
    if (m_asked.contains(doi.toLower()))
        return;
    m_asked.insert(doi.toLower());
    m_waiting.push_back(doi);
    // With a request in flight or a turn pending, answered or m_turn picks the new DOI up instead.
    if (m_exchange == nullptr && !m_turn.isActive())
        QTimer::singleShot(0, this, &SiteCitations::next);
}

void SiteCitations::next()
{
    if (m_exchange != nullptr || m_waiting.empty())
        return;
    const QString doi = m_waiting.front();
    const QString url = ExportAddress(m_values.SiteAddress, doi).toString(QUrl::FullyEncoded);
    // A held-back DOI stays at the front and is asked for first when the wait ends.
    if (const double wait = m_hosts.secondsBeforeRequest(url); wait > 0) {
        m_turn.start(static_cast<int>(std::ceil(wait * 1000)));
        return;
    }
    m_waiting.pop_front();
    m_askingDoi = doi;
    m_askingUrl = url;
    m_answer.clear();
    DownloadTask request;
    request.Url = url;
    // The request counts as a start to its host before it is sent, told as a task whose only field
    // is its Url.
    m_hosts.started(request);

    m_exchange = std::make_unique<HttpExchange>(m_context);
    m_exchange->setBodySink([this](const char* data, qint64 size) {
        // The sink turns down any chunk that would take the answer past kMaxAnswerBytes, and
        // nothing of that chunk is kept.
        if (m_answer.size() + size > kMaxAnswerBytes)
            return false;
        m_answer.append(data, size);
        return true;
    });
    connect(m_exchange.get(), &HttpExchange::finished, this, &SiteCitations::answered);
    HttpRequest get;
    get.Url = QUrl(url);
    const QString page = doi::PageAddress(m_values.SiteAddress, doi);
    get.Headers.append({QByteArrayLiteral("Referer"), QUrl(page).toEncoded()});
    get.Headers.append({QByteArrayLiteral("Accept"), QByteArrayLiteral("application/x-research-info-systems, text/plain;q=0.9, */*;q=0.1")});
    // The single-transfer method sends everything through its proxy.
    if (EffectiveMethod(m_values.DownloadMethod) == 1 && m_values.UseProxy && !m_values.ProxyAddress.isEmpty()) {
        get.ProxyHost = m_values.ProxyAddress;
        // A port text that is not a number gives 0.
        get.ProxyPort = m_values.ProxyPort.toInt();
    }
    m_exchange->start(get);
    m_deadline.start();
}

void SiteCitations::answered()
{
    m_deadline.stop();
    // Called from the exchange's own signal: it goes once that has returned.
    HttpExchange* exchange = m_exchange.release();
    exchange->deleteLater();
    const QString doi = std::exchange(m_askingDoi, QString());
    DownloadTask request;
    request.Url = std::exchange(m_askingUrl, QString());
    // The host's answer counts for its pace like a transfer's would; the
    // citation itself is only taken from a whole answer that is one record.
    if (exchange->headAvailable()) {
        const HostAnswer host = HostAnswerOf(exchange->head());
        // Only the first 4096 bytes of the body are looked at to classify the answer.
        switch (ClassifyAnswer(host.Status, m_answer.first(std::min<qsizetype>(m_answer.size(), 4096)))) {
        case HostRefusal::SlowDown: m_hosts.slowedDown(request, host); break;
        case HostRefusal::Refused: m_hosts.refused(request); break;
        // A bot check leaves the host's runs of refusals and slow-downs as they were.
        case HostRefusal::BotCheck: break;
        case HostRefusal::None:
            m_hosts.served(request);
            if (exchange->outcome().ok() && host.Status == 200) {
                // The row is found again by DOI now, since rows may have moved or gone while the
                // request ran.
                const int position = positionOfDoi(doi);
                DownloadTask* task = m_model.list().TaskAt(position);
                if (task != nullptr && task->Cited
                    && TakeSiteCitation(task->Cited->Meta, QString::fromUtf8(m_answer))) {
                    m_model.taskChanged(position);
                    emit citationCompleted(position);
                }
            }
            break;
        }
    }
    m_answer.clear();
    emit requestEnded(doi);
    // Its answer is handled: the next paper's turn is asked of the gate.
    if (!m_waiting.empty())
        QTimer::singleShot(0, this, &SiteCitations::next);
}

// Returns the first row, counting from 1, whose trimmed DOI matches regardless of case, or 0 when
// no row does.
int SiteCitations::positionOfDoi(const QString& doi) const
{
    const DownloadList& list = m_model.list();
    for (int p = 1; p <= list.count(); ++p) {
        const DownloadTask& task = *list.TaskAt(p);
        if (task.Cited && task.Cited->Meta.Doi.trimmed().compare(doi, Qt::CaseInsensitive) == 0)
            return p;
    }
    return 0;
}

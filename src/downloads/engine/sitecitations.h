#pragma once

#include "transfers/networkcontext.h"

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <deque>
#include <memory>

class DownloadTableModel;
class HostTurns;
class HttpExchange;
struct ProgramValues;

// The site's own citation of each paper, when the user asks for it: one
// request a paper to the site's citation export, with the article's page as
// referring page, taken in turn through the host gate like any transfer (the
// pace, the hourly cap and a host's wait hold for it too). What the answer
// adds fills the paper's citation where the result page showed nothing (see
// TakeSiteCitation). A failed, refused or odd answer changes nothing and
// fails nothing, and no paper is asked twice in a run: a sign-in page or a
// bot check is not worth a second request for a citation.
class SiteCitations final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SiteCitations)

public:
    // The most of an answer read: a citation with its abstract is a few kilobytes.
    static constexpr qint64 kMaxAnswerBytes = 256 * 1024;
    static constexpr int kAnswerSeconds = 60;

    SiteCitations(DownloadTableModel& model, HostTurns& hosts, const ProgramValues& values, NetworkContext context,
                  QObject* parent = nullptr);
    ~SiteCitations() override;

    // The paper's transfer ended: its citation is asked for in its turn, when
    // the option is on and the paper has a DOI.
    void paperEnded(int position);

    // The export's address for the DOI on the site at siteOrigin.
    static QUrl ExportAddress(const QString& siteOrigin, const QString& doi);

    bool idle() const { return m_exchange == nullptr && m_waiting.empty(); }

signals:
    // The paper's citation took what the site's answer added.
    void citationCompleted(int position);
    // A request ended, whatever its answer; for tests and the log.
    void requestEnded(const QString& doi);

private:
    void next();
    void answered();
    int positionOfDoi(const QString& doi) const;

    DownloadTableModel& m_model;
    HostTurns& m_hosts;
    const ProgramValues& m_values;
    NetworkContext m_context;
    std::deque<QString> m_waiting; // DOIs in turn
    QSet<QString> m_asked;         // lower-case DOIs queued or asked in this run
    std::unique_ptr<HttpExchange> m_exchange;
    QString m_askingDoi;
    QString m_askingUrl;
    QByteArray m_answer;
    QTimer m_turn;     // the host's turn, when the gate holds the request back
    QTimer m_deadline; // for the whole answer
};

/*
 * Serves scripted HTTP/1.1 answers to a test's client, over plain TCP or, after listenTls, over
 * TLS. Each accepted socket gets a Connection, parented to that socket, which reads up to the
 * blank line that ends the request head, parses it, appends it to the server's requests list and
 * picks a Route: the handler's answer first, then an exact target, then the path without its
 * query, else a 404 page. The cookie and bot-check gates may then swap in a 403 page. The head
 * goes out at once; the body follows whole, in timed pieces, or as endless chunks driven by the
 * connection's repeating timer.
 */
#include "support/testhttpserver.h"

#include <QFile>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpSocket>
#include <QTimer>

// Answers one request per socket: once m_answered is set, later bytes are never read, so a
// keep-alive client gets no second answer. Being the socket's child, it is deleted with the
// socket.
class TestHttpServer::Connection final : public QObject {
public:
    Connection(TestHttpServer& server, QTcpSocket* socket)
        : QObject(socket)
        , m_server(server)
        , m_socket(socket)
    {
        connect(socket, &QTcpSocket::readyRead, this, &Connection::onReadyRead);
        // openConnections rises here and falls on disconnected, so a test can wait for the client
        // to let every connection go.
        ++m_server.openConnections;
        connect(socket, &QTcpSocket::disconnected, this, [this] { --m_server.openConnections; });
        // deleteLater on the socket also deletes this Connection and its timer, since both belong
        // to it.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Repeating: sendMore runs on every tick until it stops the timer itself, which drip and
        // endless bodies rely on.
        m_timer.setSingleShot(false);
        connect(&m_timer, &QTimer::timeout, this, &Connection::sendMore);
        // Over TLS the request may have come with the handshake, before the
        // connection was handed over: it is read without waiting for more.
        QTimer::singleShot(0, this, &Connection::onReadyRead);
    }

private:
    void onReadyRead()
    {
        if (m_answered)
            return;
        m_buffer += m_socket->readAll();
        // The head is not parsed until the blank line has arrived; a head split over several reads
        // just accumulates in m_buffer.
        const qsizetype end = m_buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        m_answered = true;
        // Lines split on '\n' only; trimmed() removes the '\r' from each. A request body, if any,
        // is never read.
        const QList<QByteArray> lines = m_buffer.left(end).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        Request request;
        request.Method = requestLine.value(0);
        request.Target = requestLine.value(1);
        if (request.Target.startsWith("http://")) { // a proxy passes the whole address on
            request.ViaProxy = true;
            const qsizetype path = request.Target.indexOf('/', 7);
            request.Target = path >= 0 ? request.Target.mid(path) : QByteArray("/");
        }
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            // Lines without a colon, or starting with one, are dropped; names are lowercased, and
            // a repeated name keeps its last value.
            if (colon > 0)
                request.Headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        // Recorded before answering, so requests that get a 403 or 404 still count in a test's
        // request totals.
        m_server.requests.append(request);
        answer(request);
    }

    void answer(const Request& request)
    {
        const qsizetype query = request.Target.indexOf('?');
        const QByteArray path = query >= 0 ? request.Target.left(query) : request.Target;
        Route route;
        std::optional<Route> handled = m_server.m_handler ? m_server.m_handler(request) : std::nullopt;
        // Lookup order: a target of "/x?a=1" routed only as "/x" misses the exact lookup and
        // matches by path.
        if (handled)
            route = *handled;
        else if (m_server.m_routes.contains(request.Target))
            route = m_server.m_routes.value(request.Target);
        else if (m_server.m_routes.contains(path))
            route = m_server.m_routes.value(path);
        else
            route = {404, "<html><head><title>Not found</title></head><body>no such page</body></html>", "text/html"};

        // A substring test on the Cookie header; the sign-in page replaces the whole route,
        // dropping KeepOpen, drips and the rest.
        if (!route.RequireCookie.isEmpty() && !request.Headers.value("cookie").contains(route.RequireCookie)) {
            route = Route{403, "<html><head><title>Sign in</title></head><body>please sign in</body></html>",
                          "text/html"};
        }
        // Needs both the clearance cookie and a browser-only header; the 403 page keeps only the
        // bot-check page text, with a fresh status and type.
        if (!route.BotCheckPage.isEmpty() && !(request.Headers.value("cookie").contains(kClearanceCookie) && fromBrowser(request)))
            route = Route{403, route.BotCheckPage, "text/html; charset=utf-8"};
        // Kept for sendMore and finish, which run later from the timer.
        m_route = route;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(route.Status) + " " + reason(route.Status) + "\r\n";
        head += "Content-Type: " + route.ContentType + (route.KeepOpen ? "\r\nConnection: keep-alive\r\n" : "\r\nConnection: close\r\n");
        if (!route.Location.isEmpty())
            head += "Location: " + route.Location + "\r\n";
        if (!route.SetCookie.isEmpty())
            head += "Set-Cookie: " + route.SetCookie + "\r\n";
        for (const auto& [name, value] : route.Headers)
            head += name + ": " + value + "\r\n";
        // Chunked and Endless win over any length; with SendLength off and no chunking there is no
        // framing at all, so the body ends only when the connection closes.
        if (route.Chunked || route.Endless)
            head += "Transfer-Encoding: chunked\r\n";
        else if (route.SendLength)
            head += "Content-Length: "
                + QByteArray::number(route.AnnouncedLength >= 0 ? route.AnnouncedLength : route.Body.size()) + "\r\n";
        // The head is still built but never written, so the client sees only body bytes.
        if (!route.NoHead)
            m_socket->write(head + "\r\n");
        if (request.Method == "HEAD") {
            finish();
            return;
        }
        // Endless ticks every millisecond; DripBytes only spreads the body over time together with
        // DripMs, since without the timer sendMore runs once.
        if (route.Endless || route.DripMs > 0) {
            m_timer.start(route.Endless ? 1 : route.DripMs);
            return;
        }
        sendMore();
    }

    void sendMore()
    {
        if (m_route.Endless) {
            // A few chunks per turn; the client's end of the connection stops it.
            const QByteArray piece(64 * 1024, 'x');
            // At most four 64 KiB chunks per tick, and none while more than 4 MiB waits unwritten,
            // so a slow client is not buried in buffered data.
            for (int i = 0; i < 4 && m_socket->state() == QAbstractSocket::ConnectedState; ++i) {
                if (m_socket->bytesToWrite() > 4 * 1024 * 1024)
                    return;
                m_socket->write(QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n");
                m_server.bytesSentForEndless += piece.size();
            }
            // The counter is the server's, shared by every endless connection it has served.
            if (m_server.bytesSentForEndless > 2048LL * 1024 * 1024)
                finish(); // a bound of its own, whatever the client does
            return;
        }
        // The body is cut at the smaller of StallAfter and DropAfter. Body 60000 with DripBytes
        // 10000 and DropAfter 30000 sends three 10000-byte pieces on three ticks, then aborts.
        qint64 limit = m_route.Body.size();
        if (m_route.StallAfter >= 0)
            limit = std::min(limit, m_route.StallAfter);
        if (m_route.DropAfter >= 0)
            limit = std::min(limit, m_route.DropAfter);
        // Without a drip size the step is all that remains, so the whole allowed body goes in one
        // write.
        const qint64 step = m_route.DripBytes > 0 ? m_route.DripBytes : limit - m_sent;
        const qint64 size = std::min(step, limit - m_sent);
        // An empty body writes nothing and goes straight on to the end, including the closing
        // chunk when chunked.
        if (size > 0) {
            const QByteArray piece = m_route.Body.mid(m_sent, size);
            m_socket->write(m_route.Chunked ? QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n" : piece);
            m_sent += size;
        }
        if (m_sent < limit)
            return;
        m_timer.stop();
        if (m_route.StallAfter >= 0 && m_sent < m_route.Body.size())
            return; // stalls: the connection stays open
        if (m_route.DropAfter >= 0 && m_sent < m_route.Body.size()) {
            // flush hands queued bytes to the socket first, because abort discards whatever is
            // still unwritten.
            m_socket->flush();
            m_socket->abort();
            return;
        }
        // The zero-length closing chunk is written only for a body sent in full; a dropped chunked
        // body never gets it.
        if (m_route.Chunked)
            m_socket->write("0\r\n\r\n");
        finish();
    }

    void finish()
    {
        m_timer.stop();
        if (m_route.KeepOpen)
            return; // only the client ends the connection
        // disconnectFromHost waits for pending writes before closing, so the last bytes still
        // reach the client.
        m_socket->disconnectFromHost();
    }

    // Headers a browser sends with every request and Qt Network or libcurl do not.
    static bool fromBrowser(const Request& request)
    {
        if (request.Headers.contains("sec-ch-ua"))
            return true;
        // Names were lowercased while parsing, so "Sec-Fetch-Mode" sent by a client matches here.
        for (auto it = request.Headers.cbegin(); it != request.Headers.cend(); ++it) {
            if (it.key().startsWith("sec-fetch-"))
                return true;
        }
        return false;
    }

    static QByteArray reason(int status)
    {
        switch (status) {
        case 200: return "OK";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 429: return "Too Many Requests";
        case 500: return "Internal Server Error";
        case 503: return "Service Unavailable";
        // Any status not listed gets the reason text "Status"; clients read the number, not this
        // text.
        default: return "Status";
        }
    }

    TestHttpServer& m_server;
    QTcpSocket* m_socket;
    // Holds request bytes until the head's end is found.
    QByteArray m_buffer;
    bool m_answered = false;
    Route m_route;
    // Body bytes already written, carried across timer ticks.
    qint64 m_sent = 0;
    QTimer m_timer;
};

TestHttpServer::TestHttpServer(QObject* parent)
    : QObject(parent)
{
}

TestHttpServer::~TestHttpServer() = default;

bool TestHttpServer::listen()
{
    return listenOn(std::make_unique<QTcpServer>());
}

// Fails when either file cannot be opened or does not parse as PEM; the key is read as RSA only.
bool TestHttpServer::listenTls(const QString& certificateFile, const QString& keyFile)
{
    QFile certificate(certificateFile);
    QFile key(keyFile);
    if (!certificate.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly))
        return false;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(QSslCertificate(certificate.readAll(), QSsl::Pem));
    configuration.setPrivateKey(QSslKey(key.readAll(), QSsl::Rsa, QSsl::Pem));
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone); // clients show no certificate
    if (configuration.localCertificate().isNull() || configuration.privateKey().isNull())
        return false;
    auto server = std::make_unique<QSslServer>();
    server->setSslConfiguration(configuration);
    m_tls = true;
    return listenOn(std::move(server));
}

bool TestHttpServer::listenOn(std::unique_ptr<QTcpServer> server)
{
    m_server = std::move(server);
    connect(m_server.get(), &QTcpServer::newConnection, this, &TestHttpServer::onConnection);
    // A TLS connection is handed over only once its handshake is done.
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, &TestHttpServer::onConnection);
    // Port 0 lets the system pick a free port; port() reads it back afterwards.
    return m_server->listen(QHostAddress::LocalHost, 0);
}

QString TestHttpServer::url(const QString& target) const
{
    return (m_tls ? QStringLiteral("https://127.0.0.1:") : QStringLiteral("http://127.0.0.1:")) + QString::number(port())
        + target;
}

void TestHttpServer::route(const QByteArray& target, const Route& response)
{
    // A second route for the same target replaces the first.
    m_routes.insert(target, response);
}

void TestHttpServer::onConnection()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection())
        new Connection(*this, socket);
}

QByteArray PdfBody(qint64 size, int seed)
{
    QByteArray body = "%PDF-1.4\n";
    body.reserve(size);
    // Equal seeds give equal bytes, so tests compare a downloaded file with PdfBody called again
    // with the same arguments.
    quint32 state = static_cast<quint32>(seed) * 2654435761u;
    while (body.size() < size) {
        state = state * 1664525u + 1013904223u;
        // Each byte is a capital letter taken from the state's top eight bits after a linear
        // congruential step.
        body.append(static_cast<char>('A' + (state >> 24) % 26));
    }
    // For sizes below the 9-byte header the result is cut too: PdfBody(4) is "%PDF".
    body.truncate(size);
    return body;
}

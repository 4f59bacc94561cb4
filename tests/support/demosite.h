#pragma once

#include "support/testhttpserver.h"

#include <QHash>
#include <QString>

// The demo site: the pages in tests/fixtures/site served on 127.0.0.1 with
// the few rules a real journal site has. A paper's PDF is served only to a
// signed-in reader (cookie "demo_member"); before that its address answers
// with a sign-in page. "/action/doLogin" signs in the account demo/demo,
// "/action/ipLogin" signs in by the network address. One paper sits behind a
// bot check that only a browser passes; one is larger than the program's
// default size limit. The papers are made from the catalogue articles.tsv; a
// book's table of contents ("/doi/book/<DOI>") is the page book/<name>.html.
// An article's page ("/doi/<DOI>") links the article's supporting files of
// the catalogue supporting.tsv twice, in its text and in a side panel, as
// the site does; they are served to anyone ("/doi/suppl/<DOI>/suppl_file/<name>").
class DemoSite final {
public:
    struct Paper {
        QString Title;
        bool Large = false;    // above the default size limit of 10 MB
        bool BotCheck = false; // behind the bot check
    };

    explicit DemoSite(QString siteFolder);

    bool listen() { return m_server.listen(); }
    QString url(const QString& target) const { return m_server.url(target); }
    TestHttpServer& server() { return m_server; }
    const QHash<QString, Paper>& papers() const { return m_papers; } // by DOI
    // A supporting file: its name, and what it is (pdf, cif, zip; large: a
    // PDF above the default size limit).
    struct SupportingFile {
        QString Name;
        QString Kind;
    };
    QList<SupportingFile> supportingFiles(const QString& doi) const { return m_supporting.value(doi); }
    // The body the site serves for a supporting file of the paper.
    QByteArray supportingBody(const QString& doi, const SupportingFile& file) const;

    // PDFs sent this many bytes at a time, every this many milliseconds, so
    // that a download is still running when a test acts on it.
    void setPace(int bytes, int milliseconds);
    // Every paper free to read, without signing in (for programs that have no sign-in).
    void setOpenAccess(bool open) { m_openAccess = open; }

    static constexpr char kAccount[] = "demo";
    static constexpr char kPassword[] = "demo";
    static constexpr qint64 kLargeSize = 11 * 1024 * 1024;

private:
    std::optional<TestHttpServer::Route> answer(const TestHttpServer::Request& request);
    TestHttpServer::Route file(const QString& relative, int status = 200) const;
    TestHttpServer::Route paper(const QString& doi, const TestHttpServer::Request& request);
    TestHttpServer::Route articlePage(const QString& doi) const;
    std::optional<TestHttpServer::Route> supportingFile(const QString& path) const;

    QString m_folder;
    QHash<QString, Paper> m_papers;
    QHash<QString, QList<SupportingFile>> m_supporting; // by DOI, in the page's order
    QHash<QString, QByteArray> m_pdfs; // made once per paper
    int m_paceBytes = 0;
    int m_paceMs = 0;
    bool m_openAccess = false;
    TestHttpServer m_server;
};

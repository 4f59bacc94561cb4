// HTTPS as the sites serve it, with a certificate authority the test makes
// and gives to the transfers: a good certificate brings the paper; a wrong
// host, an expired certificate or an unknown authority fails the task with
// its reason and keeps nothing, in both transfer methods; and a paper's
// address that leads from https to plain http is not followed.

#include "listfixture.h"

#include "core/programvalues.h"
#include "downloads/engine/downloadscontroller.h"
#include "downloads/engine/soundclips.h"
#include "downloads/list/taskoutcome.h"
#include "support/testcertificates.h"
#include "support/testhttpserver.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using Route = TestHttpServer::Route;
using Kind = TestCertificates::Kind;

namespace {

struct Silence final : SoundPlayer {
    void PlayNotifySound(int) override {}
};

const TestCertificates& certificates()
{
    static const TestCertificates made;
    return made;
}

// One paper fetched over HTTPS with the method into a fresh folder: the task
// as it ended and what the folder holds then.
struct Fetched {
    DownloadTask Task;
    QStringList Files;
    QByteArray Body;
};

Fetched fetchOne(int method, TestHttpServer& server, const QString& target)
{
    ProgramValues values;
    values.SecondsBetweenHostStarts = 0;
    values.DownloadMethod = method;
    ListFixture f;
    Silence sounds;
    DownloadsController engine(values, f.prompts, f.shell, sounds,
                               {.UserAgent = u"PaperpullTest"_s, .CertificateAuthorities = certificates().authority()});
    engine.model().AddTask(server.url(target), u"Paper"_s, u"pdf"_s, f.temp.path(), {});
    engine.scheduler().StartDownloads();
    EXPECT_TRUE(QTest::qWaitFor([&] { return engine.scheduler().RunOver(); }, 20000));
    Fetched fetched{*engine.list().TaskAt(1),
                    QDir(f.temp.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), {}};
    QFile file(TaskFilePath(fetched.Task));
    if (file.open(QIODevice::ReadOnly))
        fetched.Body = file.readAll();
    return fetched;
}

TEST(Https, CertificatesAreCheckedInEveryMethod)
{
    ASSERT_TRUE(certificates().ok()) << certificates().error().toStdString();
    const QByteArray paper = PdfBody(120000, 7);
    const struct {
        Kind Certificate;
        const char16_t* Reason; // empty: the paper arrives
    } cases[] = {
        {Kind::Good, u""},
        {Kind::WrongHost, u"证书无效：证书不属于此网站"},
        {Kind::Expired, u"证书无效：证书已过期或尚未生效"},
        {Kind::UnknownAuthority, u"证书无效：签发机构不受信任"},
    };
    for (const int method : {2, 1}) {
        for (const auto& c : cases) {
            const std::string label = "method " + std::to_string(method) + ", " + KindName(c.Certificate);
            TestHttpServer server;
            const TestCertificates::Pair pair = certificates().server(c.Certificate);
            ASSERT_TRUE(server.listenTls(pair.Certificate, pair.Key)) << label;
            server.route("/paper.pdf", Route{.Body = paper});
            const Fetched fetched = fetchOne(method, server, u"/paper.pdf"_s);
            const QString reason = QString::fromUtf16(c.Reason);
            if (reason.isEmpty()) {
                EXPECT_EQ(fetched.Task.State, TaskState::Completed) << label;
                EXPECT_EQ(fetched.Body, paper) << label;
                continue;
            }
            EXPECT_EQ(fetched.Task.State, TaskState::Failed) << label;
            EXPECT_EQ(fetched.Task.Outcome, TaskOutcome::Untrusted) << label;
            EXPECT_EQ(fetched.Task.Progress, reason) << label;
            EXPECT_EQ(fetched.Files, QStringList()) << label << ": nothing is saved";
            EXPECT_TRUE(server.requests.isEmpty()) << label << ": not even the request reached the host";
        }
    }
}

TEST(Https, ARedirectFromHttpsToHttpIsNotFollowed)
{
    ASSERT_TRUE(certificates().ok()) << certificates().error().toStdString();
    TestHttpServer plain;
    ASSERT_TRUE(plain.listen());
    plain.route("/paper.pdf", Route{.Body = PdfBody(50000, 3)});
    for (const int method : {2, 1}) {
        TestHttpServer secure;
        const TestCertificates::Pair pair = certificates().server(Kind::Good);
        ASSERT_TRUE(secure.listenTls(pair.Certificate, pair.Key));
        secure.route("/doi/pdf/1", Route{.Status = 302, .Location = plain.url(u"/paper.pdf"_s).toLatin1()});
        const Fetched fetched = fetchOne(method, secure, u"/doi/pdf/1"_s);
        EXPECT_EQ(fetched.Task.State, TaskState::Failed) << method;
        EXPECT_EQ(fetched.Task.Outcome, TaskOutcome::Untrusted) << method;
        EXPECT_EQ(fetched.Task.Progress, u"拒绝从 HTTPS 转到不加密的 HTTP"_s) << method;
        EXPECT_EQ(fetched.Files, QStringList()) << method;
    }
    EXPECT_TRUE(plain.requests.isEmpty()) << "the plain address was never asked";
}

} // namespace

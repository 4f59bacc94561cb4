/*
 * Tests cookie storage for the download engine. WriteCookieFile and ReadCookieFile turn a cookie
 * list into text and back, keeping only cookies that outlast the given time, and SaveCookieFile
 * and LoadCookieFile carry that text to and from disk. ProgramCookieJar signals inserts and
 * deletions only on real changes and sends cookies only to matching domains and paths. Once
 * attachFile names a file, the jar takes lasting cookies from it and saves there soon after a
 * change and when it is destroyed. Times are passed in, or set with setClock, so expiry is checked
 * without waiting.
 */
#include "downloads/engine/cookiefile.h"
#include "downloads/engine/programcookiejar.h"

#include "support/tempfolder.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// A fixed reference time in UTC, so expiry in the file tests does not depend on when they run.
const QDateTime kNow = QDateTime(QDate(2024, 3, 1), QTime(12, 0), Qt::UTC);

// An invalid expires leaves the cookie without an expiration date, which makes it a session
// cookie; the path defaults to the root.
QNetworkCookie cookie(const QByteArray& name, const QByteArray& value, const QString& domain,
                      const QDateTime& expires = {}, const QString& path = u"/"_s)
{
    QNetworkCookie c(name, value);
    c.setDomain(domain);
    c.setPath(path);
    if (expires.isValid())
        c.setExpirationDate(expires);
    return c;
}

// Renders each cookie as name=value in list order, so comparisons check order as well as content.
// Latin-1 maps each byte to one character, so odd bytes compare exactly.
QStringList names(const QList<QNetworkCookie>& cookies)
{
    QStringList out;
    for (const QNetworkCookie& c : cookies)
        out << QString::fromLatin1(c.name() + '=' + c.value());
    return out;
}

TEST(CookieFile, KeepsLastingCookiesWithTheirAttributes)
{
    // The value holds a space, a semicolon, a control byte and a byte above 127, to show such
    // bytes survive the round trip.
    QNetworkCookie full = cookie("sid", "a b;c\x01\xff", u".pubs.example.org"_s, kNow.addDays(30), u"/doi"_s);
    full.setSecure(true);
    full.setHttpOnly(true);
    full.setSameSitePolicy(QNetworkCookie::SameSite::Lax);
    const QList<QNetworkCookie> jar{full,
                                    cookie("session", "1", u"pubs.example.org"_s),
                                    cookie("old", "1", u"pubs.example.org"_s, kNow.addSecs(-1)),
                                    cookie("host", "2", u"127.0.0.1"_s, kNow.addSecs(90))};

    // At kNow, only sid and the cookie lasting 90 seconds remain: the session cookie and the one
    // that expired a second earlier are dropped.
    const QList<QNetworkCookie> read = ReadCookieFile(WriteCookieFile(jar, kNow), kNow);
    // A session cookie ends with the run; an expired one is gone.
    ASSERT_EQ(names(read), (QStringList{QString::fromLatin1("sid=a b;c\x01\xff"), u"host=2"_s}));
    const QNetworkCookie& back = read.first();
    EXPECT_TRUE(SameCookie(back, full));
    EXPECT_EQ(back.domain(), u".pubs.example.org"_s);
    EXPECT_EQ(back.path(), u"/doi"_s);
    EXPECT_EQ(back.sameSitePolicy(), QNetworkCookie::SameSite::Lax);
    EXPECT_EQ(read.at(1).domain(), u"127.0.0.1"_s); // a host-only cookie stays host-only

    // Read later, the one that has run out since is gone as well.
    EXPECT_EQ(names(ReadCookieFile(WriteCookieFile(jar, kNow), kNow.addSecs(120))),
              QStringList{QString::fromLatin1("sid=a b;c\x01\xff")});
}

TEST(CookieFile, UnreadableTextGivesNothingOrTheReadableEntries)
{
    // Empty text, text that is not JSON, a JSON array and an unknown format number each give an
    // empty list rather than an error.
    const QList<QByteArray> nothing{"", "not json", "[]", R"({"format": 2, "cookies": []})"};
    for (const QByteArray& text : nothing)
        EXPECT_TRUE(ReadCookieFile(text, kNow).isEmpty()) << text.constData();
    // Entries are dropped one by one: an empty name, an empty domain, an unreadable expiry, or a
    // path that after JSON decoding starts with U+FEFF instead of a slash. Only the last, complete
    // entry is kept.
    const QByteArray mixed = R"({"format": 1, "cookies": [
        {"name": "", "value": "x", "domain": "a.example", "path": "/", "expires": "2025-01-01T00:00:00.000Z"},
        {"name": "n", "value": "x", "domain": "", "path": "/", "expires": "2025-01-01T00:00:00.000Z"},
        {"name": "n", "value": "x", "domain": "a.example", "path": "/", "expires": "soon"},
        {"name": "n", "value": "x", "domain": "a.example", "path": "\ufeff/doi", "expires": "2025-01-01T00:00:00.000Z"},
        {"name": "ok", "value": "1", "domain": "a.example", "path": "/", "expires": "2025-01-01T00:00:00.000Z"}]})";
    EXPECT_EQ(names(ReadCookieFile(mixed, kNow)), QStringList{u"ok=1"_s});
}

TEST(CookieFile, SavedWholeAndForTheUserOnly)
{
    TempFolder temp;
    const QString path = temp.filePath(u"cookies.json"_s);
    ASSERT_TRUE(SaveCookieFile(path, {cookie("a", "1", u"x.example"_s, kNow.addDays(1))}, kNow));
    // The file is saved without read permission for group or others.
    EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    EXPECT_EQ(names(LoadCookieFile(path, kNow)), QStringList{u"a=1"_s});
    // Saving does not create missing folders and reports false; loading a file that does not exist
    // gives an empty list.
    EXPECT_FALSE(SaveCookieFile(temp.filePath(u"missing/folder/cookies.json"_s), {}, kNow));
    EXPECT_TRUE(LoadCookieFile(temp.filePath(u"none.json"_s), kNow).isEmpty());
}

TEST(ProgramCookieJar, ReportsChangesOnlyWhenSomethingChanged)
{
    ProgramCookieJar jar;
    QSignalSpy inserted(&jar, &ProgramCookieJar::cookieInserted);
    QSignalSpy deleted(&jar, &ProgramCookieJar::cookieDeleted);
    // This jar judges expiry by the real current time, so the cookies are dated relative to it.
    const QDateTime later = QDateTime::currentDateTimeUtc().addDays(1);

    EXPECT_TRUE(jar.insertCookie(cookie("sid", "1", u"a.example"_s, later)));
    // Inserting an identical cookie again still returns true but emits no cookieInserted. A new
    // value for the same name and domain replaces the old one and does emit.
    EXPECT_TRUE(jar.insertCookie(cookie("sid", "1", u"a.example"_s, later)));
    EXPECT_EQ(inserted.count(), 1) << "the same cookie again changes nothing";
    EXPECT_TRUE(jar.insertCookie(cookie("sid", "2", u"a.example"_s, later)));
    EXPECT_EQ(inserted.count(), 2);
    EXPECT_EQ(names(jar.cookies()), QStringList{u"sid=2"_s});

    // A server deletes a cookie by sending it already expired.
    EXPECT_FALSE(jar.insertCookie(cookie("sid", "", u"a.example"_s, QDateTime::currentDateTimeUtc().addDays(-1))));
    // Such an insert returns false, removes the stored cookie and emits cookieDeleted once.
    // Deleting it again finds nothing, returns false and emits nothing.
    EXPECT_EQ(deleted.count(), 1);
    EXPECT_TRUE(jar.cookies().isEmpty());
    EXPECT_FALSE(jar.deleteCookie(cookie("sid", "", u"a.example"_s)));
    EXPECT_EQ(deleted.count(), 1);
}

TEST(ProgramCookieJar, CookiesKeepToTheirDomainAndPath)
{
    ProgramCookieJar jar;
    const QUrl site(u"http://127.0.0.1:8080/login"_s);
    jar.setCookiesFromUrl(QNetworkCookie::parseCookies("host=1; Path=/"), site);
    jar.setCookiesFromUrl(QNetworkCookie::parseCookies("deep=1; Path=/doi"), site);
    // Set from pubs.example.org with Domain=example.org, so it covers the hosts under example.org.
    jar.setCookiesFromUrl(QNetworkCookie::parseCookies("wide=1; Domain=example.org; Path=/"),
                          QUrl(u"https://pubs.example.org/"_s));
    jar.setCookiesFromUrl(QNetworkCookie::parseCookies("own=1; Path=/"), QUrl(u"https://pubs.example.org/"_s));

    // The port does not limit a cookie, since 9999 still gets the host's. Path /doi limits deep to
    // addresses under it and lists it before host. Another address, or the name localhost, gets
    // nothing. The Domain cookie reaches www as well, while own stays with pubs.
    const struct {
        const char* url;
        QStringList sent;
    } cases[] = {
        {"http://127.0.0.1:8080/file.pdf", {u"host=1"_s}},
        {"http://127.0.0.1:9999/doi/pdf/1", {u"deep=1"_s, u"host=1"_s}},
        {"http://127.0.0.2:8080/file.pdf", {}},
        {"http://localhost:8080/file.pdf", {}},
        {"https://pubs.example.org/doi", {u"wide=1"_s, u"own=1"_s}},
        {"https://www.example.org/", {u"wide=1"_s}},
        {"https://other.example.com/", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(names(jar.cookiesForUrl(QUrl(QString::fromLatin1(c.url)))), c.sent) << c.url;
}

TEST(ProgramCookieJar, LastingCookiesOutliveTheJar)
{
    TempFolder temp;
    const QString path = temp.filePath(u"cookies.json"_s);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    {
        ProgramCookieJar jar;
        jar.attachFile(path);
        jar.insertCookie(cookie("lasting", "1", u"a.example"_s, now.addDays(10)));
        jar.insertCookie(cookie("short", "1", u"a.example"_s, now.addSecs(60)));
        // A session cookie is never written, so it is missing after the reload.
        jar.insertCookie(cookie("session", "1", u"a.example"_s));
        // Written soon after the change, without waiting for the end.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(path); }, 5000));
        // Inserted after the first write, so only the save on destruction can carry it to the
        // file.
        jar.insertCookie(cookie("late", "1", u"a.example"_s, now.addDays(10)));
    } // the change just made is saved as the jar goes

    ProgramCookieJar again;
    again.attachFile(path);
    // A new jar loads the three lasting cookies in insertion order; the session cookie was never
    // saved.
    EXPECT_EQ(names(again.cookies()), (QStringList{u"lasting=1"_s, u"short=1"_s, u"late=1"_s}));

    ProgramCookieJar twoMinutesOn;
    // The clock is set before attachFile so the load judges expiry two minutes on, when the
    // 60-second cookie has run out.
    twoMinutesOn.setClock([now] { return now.addSecs(120); });
    twoMinutesOn.attachFile(path);
    EXPECT_EQ(names(twoMinutesOn.cookies()), (QStringList{u"lasting=1"_s, u"late=1"_s}));
}

} // namespace

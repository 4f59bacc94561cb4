// The cookie file kept between runs.
#include "fuzzsupport.h"

#include "downloads/engine/cookiefile.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// A fixed clock, so expiry checks give the same answer every run. Every read and write below is
// given this time.
const QDateTime kNow = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

// The first cookie that differs, as the two lists hold it; empty when none does.
QString cookiesDiffer(const QList<QNetworkCookie>& a, const QList<QNetworkCookie>& b)
{
    if (a.size() != b.size())
        return u"%1 cookies and %2"_s.arg(a.size()).arg(b.size());
    for (qsizetype i = 0; i < a.size(); ++i) {
        // The same-site policy is compared as well.
        if (!SameCookie(a[i], b[i]) || a[i].sameSitePolicy() != b[i].sameSitePolicy())
            return u"cookie %1: %2\n  and: %3"_s.arg(i).arg(ShortHex(a[i].toRawForm(), 200), ShortHex(b[i].toRawForm(), 200));
    }
    return {};
}

// Reads the input twice and compares the two lists. It checks that every cookie read has a name, a
// domain and an expiry after kNow, and counts the inputs that kept at least one cookie. It then
// writes the cookies and reads them back, expecting the same list. Returns empty when every check
// passes.
QString cookieFileProblem(const QByteArray& input, int* kept)
{
    const QList<QNetworkCookie> read = ReadCookieFile(input, kNow);
    if (const QString differ = cookiesDiffer(read, ReadCookieFile(input, kNow)); !differ.isEmpty())
        return u"read two ways: "_s + differ;
    for (const QNetworkCookie& cookie : read) {
        if (cookie.name().isEmpty() || cookie.domain().isEmpty() || cookie.isSessionCookie()
            || cookie.expirationDate() <= kNow)
            return u"kept a cookie the file does not keep: "_s + QString::fromLatin1(cookie.toRawForm());
    }
    *kept += read.isEmpty() ? 0 : 1;
    // What was read is what the next run saves and reads again.
    const QList<QNetworkCookie> again = ReadCookieFile(WriteCookieFile(read, kNow), kNow);
    if (const QString differ = cookiesDiffer(read, again); !differ.isEmpty())
        return u"saved and read again as others: "_s + differ;
    return {};
}

TEST(FuzzCookieFile, ReadWriteRead)
{
    // A cookie with every attribute set, whose value holds a space, a semicolon, a control byte
    // and a high byte.
    QNetworkCookie full("sid", "a b;c\x01\xff");
    full.setDomain(u".pubs.example.org"_s);
    full.setPath(u"/doi"_s);
    full.setExpirationDate(kNow.addDays(30));
    full.setSecure(true);
    full.setHttpOnly(true);
    full.setSameSitePolicy(QNetworkCookie::SameSite::Strict);
    QNetworkCookie plain("lang", "zh");
    plain.setDomain(u"example.org"_s);
    // It expires 90 seconds after kNow, close to the cutoff.
    plain.setExpirationDate(kNow.addSecs(90));
    QNetworkCookie lax("t", "");
    lax.setDomain(u"pubs.example.org"_s);
    lax.setExpirationDate(kNow.addYears(1));
    lax.setSameSitePolicy(QNetworkCookie::SameSite::Lax);

    std::vector<QByteArray> seeds = FixtureInputs(u"fuzz/cookies"_s);
    // These seeds are written by WriteCookieFile itself, so mutation starts from its own format.
    seeds.push_back(WriteCookieFile({full, plain, lax}, kNow));
    seeds.push_back(WriteCookieFile({plain}, kNow));
    Mutator mutator(FuzzSeed(20240604), std::move(seeds));
    // The tokens include an expiry one second after kNow, an empty domain, a name with characters
    // on each side of the Latin-1 limit, the latest date and an hour of 24.
    mutator.addTokens({"\"expires\": \"2026-03-01T12:00:01.000Z\"", "\"sameSite\": \"None\"", "\"format\": 1",
                       "\"domain\": \"\"", "\"name\": \"\\u00ff\\u0100\"", "9999-12-31T23:59:59Z", "T24:00:00"});
    int kept = 0;
    RunFuzz(u"cookies"_s, mutator, FuzzCount(3000),
            [&kept](const QByteArray& input) { return cookieFileProblem(input, &kept); });
    // More than 100 inputs must keep a cookie, so the checks do not pass only on empty reads.
    EXPECT_GT(kept, 100);
}

} // namespace

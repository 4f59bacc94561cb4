// Values from response headers and from what the user pastes: Retry-After,
// Content-Type and DOIs.
#include "fuzzsupport.h"

#include "core/contenttype.h"
#include "core/doi.h"
#include "downloads/engine/retryafter.h"

#include <QSet>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

// A fixed now, 250 ms past a whole second, so inputs that are dates give the same wait on every
// run.
const QDateTime kNow = QDateTime(QDate(2026, 3, 1), QTime(12, 0, 0, 250), Qt::UTC);

TEST(FuzzHeaderValues, RetryAfter)
{
    Mutator mutator(FuzzSeed(20240605), {"120", "0", " 5 ", "Sun, 01 Mar 2026 12:00:30 GMT",
                                         "Sunday, 01-Mar-26 12:00:30 GMT", "Sun Mar  1 12:00:30 2026",
                                         "Thu, 01 Jan 1970 00:00:00 GMT", "Fri, 31 Dec 9999 23:59:59 GMT"});
    // The tokens splice zone names, an offset, a weekday and a month, and odd numbers into the
    // seeds, so mutations keep the shape of a date.
    mutator.addTokens({"GMT", "UTC", "+0800", "Feb", "29", "60", "99999999999", "1.5", "-0", "Mon, "});
    RunFuzz(u"retryafter"_s, mutator, FuzzCount(4000), [](const QByteArray& input) -> QString {
        const QString value = QString::fromLatin1(input);
        // The same text is read twice with the same now; two different answers fail the input.
        const std::optional<double> wait = RetryAfterSeconds(value, kNow);
        const std::optional<double> again = RetryAfterSeconds(value, kNow);
        if (wait.has_value() != again.has_value() || (wait && *wait != *again))
            return u"read two ways"_s;
        // Written as a negation so that a NaN wait fails too, since every comparison with NaN is
        // false.
        if (wait && !(std::isfinite(*wait) && *wait >= 0))
            return u"a wait of %1 s"_s.arg(*wait);
        return {};
    });
}

TEST(FuzzHeaderValues, ContentType)
{
    Mutator mutator(FuzzSeed(20240606), {"application/pdf", "text/html; charset=utf-8", "Application/PDF ;x=\"a;b\"",
                                         "image/*", "application/octet-stream", "multipart/form-data; boundary=x"});
    RunFuzz(u"contenttype"_s, mutator, FuzzCount(4000), [](const QByteArray& input) -> QString {
        const QString value = QString::fromUtf8(input);
        const QString type = ParseContentType(value);
        if (type != ParseContentType(value))
            return u"read two ways"_s;
        // The parsed type must come without parameters: "text/html; charset=utf-8" must not keep
        // its charset.
        if (type.contains(u';'))
            return u"parameters kept: "_s + type;
        // The extension lookup must also give one answer per type.
        if (ContentTypeToExt(type) != ContentTypeToExt(type))
            return u"file type read two ways"_s;
        return {};
    });
}

TEST(FuzzHeaderValues, Dois)
{
    Mutator mutator(FuzzSeed(20240607),
                    {"10.1021/jacs.3c01234", "doi: 10.1021/acs.orglett.5b00019.", "https://doi.org/10.1016/j.x.2024.01.003",
                     "https://pubs.acs.org/doi/abs/10.1021/a%2Fb?ref=x", "see (10.1021/x]), and <10.1000/182>",
                     "dx.doi.org/10.1021/%E4%B8%AD"});
    mutator.addTokens({"10.", "/doi/pdf/", "%2F", "%E4%B8", "dx.doi.org/", ")", "]", "."});
    // doi::kDefaultSiteAddress is UTF-16, so it is converted once here and captured by the check.
    const QString site = QString::fromUtf16(doi::kDefaultSiteAddress);
    RunFuzz(u"doi"_s, mutator, FuzzCount(4000), [&site](const QByteArray& input) -> QString {
        const QString text = QString::fromUtf8(input);
        const QStringList found = doi::FindAll(text);
        if (found != doi::FindAll(text))
            return u"found two ways"_s;
        QSet<QString> keys;
        for (const QString& one : found) {
            // Every find must begin with "10." and hold a '/', and Prefix must find something in
            // it.
            if (!one.startsWith(u"10."_s) || !one.contains(u'/'))
                return u"not a DOI: "_s + one;
            keys.insert(doi::Key(one));
            if (doi::Prefix(one).isEmpty())
                return u"no prefix in "_s + one;
        }
        // Fewer keys than finds means two finds share a Key, so FindAll must give each DOI only
        // once by its Key.
        if (keys.size() != found.size())
            return u"a DOI found twice"_s;
        const QString named = doi::OfAddress(text, site);
        if (named != doi::OfAddress(text, site))
            return u"address read two ways"_s;
        // A site address that passes as typed must still pass after NormalizedSiteAddress.
        if (doi::SiteAddressProblem(text).isEmpty() && !doi::SiteAddressProblem(doi::NormalizedSiteAddress(text)).isEmpty())
            return u"a site address refused once kept"_s;
        return {};
    });
}

} // namespace

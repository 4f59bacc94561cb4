/*
 * Stores network cookies as a JSON document with a format number and one object per cookie, and
 * reads them back as QNetworkCookie objects. Writing and reading both drop session and expired
 * cookies against the given now, so a file does not bring back a cookie that has expired.
 * SaveCookieFile and LoadCookieFile wrap the text conversion with file access; SameCookie compares
 * two cookies on what the file keeps of them.
 */
#include "cookiefile.h"

#include "core/programfolders.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

using namespace Qt::Literals::StringLiterals;

namespace {

// A file whose "format" differs, or lacks it (toInt gives 0), is read as holding no cookies.
constexpr int kFormat = 1;

bool alive(const QNetworkCookie& cookie, const QDateTime& now)
{
    // Session cookies have no expiry to store and are neither written nor read back.
    return !cookie.isSessionCookie() && cookie.expirationDate() > now;
}

QString sameSiteText(QNetworkCookie::SameSite policy)
{
    switch (policy) {
    // Default is written as no sameSite key at all, and a missing or unknown key reads back as
    // Default.
    case QNetworkCookie::SameSite::Default: return {};
    case QNetworkCookie::SameSite::None: return u"None"_s;
    case QNetworkCookie::SameSite::Lax: return u"Lax"_s;
    case QNetworkCookie::SameSite::Strict: return u"Strict"_s;
    }
    return {};
}

QNetworkCookie::SameSite sameSiteFromText(const QString& text)
{
    if (text == u"None"_s)
        return QNetworkCookie::SameSite::None;
    if (text == u"Lax"_s)
        return QNetworkCookie::SameSite::Lax;
    if (text == u"Strict"_s)
        return QNetworkCookie::SameSite::Strict;
    return QNetworkCookie::SameSite::Default;
}

} // namespace

QByteArray WriteCookieFile(const QList<QNetworkCookie>& cookies, const QDateTime& now)
{
    QJsonArray list;
    for (const QNetworkCookie& cookie : cookies) {
        if (!alive(cookie, now))
            continue;
        // Names and values are bytes; Latin-1 carries every byte unchanged.
        QJsonObject item{{u"name"_s, QString::fromLatin1(cookie.name())},
                         {u"value"_s, QString::fromLatin1(cookie.value())},
                         {u"domain"_s, cookie.domain()},
                         {u"path"_s, cookie.path()},
                         {u"expires"_s, cookie.expirationDate().toUTC().toString(Qt::ISODateWithMs)},
                         {u"secure"_s, cookie.isSecure()},
                         {u"httpOnly"_s, cookie.isHttpOnly()}};
        const QString sameSite = sameSiteText(cookie.sameSitePolicy());
        if (!sameSite.isEmpty())
            item.insert(u"sameSite"_s, sameSite);
        list.append(item);
    }
    // The expiry is written in UTC with milliseconds, so reading it gives the same instant
    // whatever the local time zone.
    return QJsonDocument(QJsonObject{{u"format"_s, kFormat}, {u"cookies"_s, list}}).toJson(QJsonDocument::Indented);
}

QList<QNetworkCookie> ReadCookieFile(const QByteArray& text, const QDateTime& now)
{
    QList<QNetworkCookie> cookies;
    const QJsonDocument document = QJsonDocument::fromJson(text);
    // Text that fails to parse, is not an object or has another format gives an empty list.
    if (!document.isObject() || document.object().value(u"format"_s).toInt() != kFormat)
        return cookies;
    for (const QJsonValue& value : document.object().value(u"cookies"_s).toArray()) {
        const QJsonObject item = value.toObject();
        // A missing name reads as empty and is skipped below.
        QNetworkCookie cookie(item.value(u"name"_s).toString().toLatin1(), item.value(u"value"_s).toString().toLatin1());
        cookie.setDomain(item.value(u"domain"_s).toString());
        // A path is "/" and what follows, or none (the whole site). Anything
        // else matches no request, so such a cookie is passed by: read as no
        // path it would reach every page (and a leading byte-order mark would
        // be eaten by the next read, so the file would change at each save).
        const QString path = item.value(u"path"_s).toString();
        if (!path.isEmpty() && !path.startsWith(u'/'))
            continue;
        cookie.setPath(path);
        const QDateTime expires = QDateTime::fromString(item.value(u"expires"_s).toString(), Qt::ISODateWithMs);
        // A cookie without name or domain, or with an unreadable expiry, is skipped rather than
        // kept with defaults.
        if (cookie.name().isEmpty() || cookie.domain().isEmpty() || !expires.isValid())
            continue;
        cookie.setExpirationDate(expires);
        cookie.setSecure(item.value(u"secure"_s).toBool());
        cookie.setHttpOnly(item.value(u"httpOnly"_s).toBool());
        cookie.setSameSitePolicy(sameSiteFromText(item.value(u"sameSite"_s).toString()));
        // A cookie that expired since the save is dropped here too.
        if (alive(cookie, now))
            cookies.append(cookie);
    }
    return cookies;
}

bool SaveCookieFile(const QString& path, const QList<QNetworkCookie>& cookies, const QDateTime& now)
{
    // QSaveFile writes to a temporary file and replaces path only on commit, so a failed save
    // leaves the previous file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Owner read and write only, set before the cookie values are written.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray text = WriteCookieFile(cookies, now);
    // False on a short write or a failed commit; without a commit the temporary file is discarded.
    return file.write(text) == text.size() && file.commit();
}

QList<QNetworkCookie> LoadCookieFile(const QString& path, const QDateTime& now)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return ReadCookieFile(file.readAll(), now);
}

QString CookieFilePath()
{
    return ProgramDataFolder() + u"/cookies.json"_s;
}

bool SameCookie(const QNetworkCookie& a, const QNetworkCookie& b)
{
    const auto seconds = [](const QNetworkCookie& c) {
        // Session cookies compare as -1, so a session cookie never equals a dated one; expiries
        // compare to the second, milliseconds ignored. The SameSite policy is not compared.
        return c.isSessionCookie() ? qint64(-1) : c.expirationDate().toSecsSinceEpoch();
    };
    return a.hasSameIdentifier(b) && a.value() == b.value() && a.isSecure() == b.isSecure()
        && a.isHttpOnly() == b.isHttpOnly() && seconds(a) == seconds(b);
}

/*
 * Writes and reads the gate's kept hosts as one JSON object with a "format" number and a "hosts"
 * array. Each host gives its name, its run of slow-downs and its recent start times, and
 * "notBefore" with "pausedByRefusals" only when it has a wait. Saving goes through QSaveFile, so
 * the old file is replaced only when the whole new one commits. Reading treats a missing file as
 * nothing kept, and anything that is not an object of this format with a hosts array as damaged,
 * which it sets aside.
 */
#include "hostwaitsfile.h"

#include "core/listfile.h"
#include "core/programfolders.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

using namespace Qt::Literals::StringLiterals;

namespace {

// A file with any other format number reads as damaged, not as an older layout.
constexpr int kFormat = 1;

QString timeText(const QDateTime& when)
{
    // Converted to UTC first, so the file's times do not depend on the local time zone.
    return when.toUTC().toString(Qt::ISODateWithMs);
}

QDateTime timeOf(const QJsonValue& value)
{
    // An absent or unreadable value gives an invalid time: no wait for notBefore, and a dropped
    // entry for a start.
    QDateTime when = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    when.setTimeSpec(Qt::UTC);
    return when;
}

} // namespace

QString HostWaitsFilePath()
{
    return ProgramDataFolder() + u"/hostwaits.json"_s;
}

bool SaveHostWaits(const QString& path, const QList<HostGate::KeptHost>& hosts, QString* error)
{
    QJsonArray list;
    for (const HostGate::KeptHost& host : hosts) {
        QJsonArray starts;
        for (const QDateTime& start : host.Starts)
            starts.append(timeText(start));
        QJsonObject object{{u"host"_s, host.Host}, {u"slowDowns"_s, host.SlowDowns}, {u"starts"_s, starts}};
        // The pause flag only says what set the wait, so it is written only with one.
        if (host.NotBefore.isValid()) {
            object.insert(u"notBefore"_s, timeText(host.NotBefore));
            object.insert(u"pausedByRefusals"_s, host.PausedByRefusals);
        }
        list.append(object);
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error != nullptr)
            *error = file.errorString();
        return false;
    }
    file.write(QJsonDocument(QJsonObject{{u"format"_s, kFormat}, {u"hosts"_s, list}}).toJson(QJsonDocument::Indented));
    // A failed commit leaves the previous file as it was.
    if (!file.commit()) {
        if (error != nullptr)
            *error = file.errorString();
        return false;
    }
    return true;
}

HostWaitsReading ReadHostWaits(const QString& path)
{
    HostWaitsReading reading;
    QFile file(path);
    // No file is not damage: the reading stays empty with Damaged false.
    if (!file.exists())
        return reading;
    QJsonParseError parseError;
    // A file that exists but cannot be opened parses as an empty document and so counts as damaged
    // below.
    const QJsonDocument document = file.open(QIODevice::ReadOnly)
        ? QJsonDocument::fromJson(file.readAll(), &parseError)
        : QJsonDocument();
    file.close();
    const QJsonObject root = document.object();
    const bool readable = document.isObject() && root.value(u"format"_s).toInt() == kFormat
        && root.value(u"hosts"_s).isArray();
    if (!readable) {
        reading.Damaged = true;
        reading.SetAsideTo = listfile::SetAside(path);
        return reading;
    }
    for (const QJsonValue& value : root.value(u"hosts"_s).toArray()) {
        const QJsonObject object = value.toObject();
        HostGate::KeptHost host;
        host.Host = object.value(u"host"_s).toString();
        host.NotBefore = timeOf(object.value(u"notBefore"_s));
        host.PausedByRefusals = object.value(u"pausedByRefusals"_s).toBool();
        host.SlowDowns = object.value(u"slowDowns"_s).toInt();
        for (const QJsonValue& start : object.value(u"starts"_s).toArray()) {
            const QDateTime when = timeOf(start);
            if (when.isValid())
                host.Starts.append(when);
        }
        // Entries with no host name are left out, and so are their starts.
        if (!host.Host.isEmpty())
            reading.Hosts.append(host);
    }
    return reading;
}

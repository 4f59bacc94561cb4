#pragma once

#include "hostgate.h"

#include <QList>
#include <QString>

// The hosts' waits kept from run to run: the user's data folder, JSON,
// written whole or not at all.
QString HostWaitsFilePath();

bool SaveHostWaits(const QString& path, const QList<HostGate::KeptHost>& hosts, QString* error = nullptr);

struct HostWaitsReading {
    QList<HostGate::KeptHost> Hosts;
    // A file that could not be read was set aside here (empty when it could
    // be neither renamed nor copied), so that the next save keeps it.
    QString SetAsideTo;
    bool Damaged = false;
};
// No file: nothing kept, nothing damaged.
HostWaitsReading ReadHostWaits(const QString& path);

#pragma once

// A clinic-sized Kalendo database: made by the program's own installation and upgrade, then filled in one
// transaction with workers, workplaces, holidays, clients and founded days of which most slots are booked.

#include "Server.h"

#include <QDate>
#include <QString>
#include <QTextStream>

namespace bench {

struct Clinic {
    qint64 reserveRows = 0; // rows of Reserve
    QDate firstDay, lastDay;
    int clients = 0;
};

// An installation under `root`: the program folder root/Kalend/ with its database in Kalend/data.
QString programFolderIn(const QString& root);
QString databaseFileIn(const QString& root);

// Makes the database of about `target` reservation rows under `root` (on a server: the settings file there
// names the database of `prefix`), or reuses the one there when it was filled by this generator to the
// same count. Days run up to four weeks after `today`.
Clinic ensureClinic(const QString& root, qint64 target, const QDate& today, const Place& place,
                    const QString& prefix, QTextStream& log);

} // namespace bench

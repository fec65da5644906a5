#pragma once

#include "toolkit/core/Connection.h"
#include "toolkit/core/Errors.h"

#include <QDate>
#include <QString>

// The lock row of a workplace-day in BlokRes. Taking it is one statement in a write transaction that
// inserts the row only where none exists for that workplace and day, so that at most one station can hold
// a workplace-day however the stations' checks interleave.
//
// Returns true when this station now holds the lock.
bool ZamkniDenPracoviste(tk::Connection& spojeni, const QString& objekt, const QDate& den,
                         const QString& idPc);
// After an attempt at the lock that failed with `chyba`: when the link was cut, the lock row may have been
// written; the connection then deletes it at its next use that works.
void UvolniPoPreruseni(tk::Connection& spojeni, const tk::DatabaseError& chyba, const QString& objekt,
                       const QDate& den, const QString& idPc);
// Deletes this station's own lock row of the workplace-day and no other. When that fails (the server is
// away) the connection deletes it at its next use that works, and the failure goes on to the caller.
void OdemkniDenPracoviste(tk::Connection& spojeni, const QString& objekt, const QDate& den,
                          const QString& idPc);

// The statement that takes the lock of the workplace-day (one row changed: taken).
QString ZamykaciPrikaz(const tk::SqlDialect& sql, const QString& objekt, const QDate& den,
                       const QString& idPc);
// The lock statement of a day being founded on a server: the lock is taken only while the workplace has no
// row that day, so that a day founded already is refused as such and never sees this station's lock.
QString ZamekPrazdnehoDne(const tk::SqlDialect& sql, const QString& objekt, const QDate& den,
                          const QString& idPc);
// The statement that deletes this station's lock row of the workplace-day.
QString OdemykaciPrikaz(const tk::SqlDialect& sql, const QString& objekt, const QDate& den,
                        const QString& idPc);

// The message of a refused lock.
QString ZpravaZamceno();

// The lock of a workplace-day held for as long as the object lives (founding a day): two stations that
// found the same day at once are let through one after the other, so the second finds the first's rows.
class DrzenyZamekDne {
public:
    DrzenyZamekDne(tk::Connection& spojeni, const QString& objekt, const QDate& den, const QString& idPc);
    ~DrzenyZamekDne(); // releases the lock; a failure then leaves the row to the blocked-days window
    DrzenyZamekDne(const DrzenyZamekDne&) = delete;
    DrzenyZamekDne& operator=(const DrzenyZamekDne&) = delete;
    bool ziskan() const { return ziskan_; }

private:
    tk::Connection& spojeni_;
    QString objekt_;
    QDate den_;
    QString idPc_;
    bool ziskan_ = false;
};

#include "ZamekDne.h"

#include "toolkit/core/Engine.h"
#include "toolkit/core/Errors.h"
#include "toolkit/core/SqlQuote.h"

namespace {

QString zamek(const tk::SqlDialect& sql, const QString& objekt, const QDate& den, const QString& idPc,
              const QString& navic) {
    return QStringLiteral("insert into BlokRes (Objekt,Datum,IdPC) select ") + tk::sqlText(objekt) +
           QStringLiteral(",") + sql.dateValue(den) + QStringLiteral(",") + tk::sqlText(idPc) +
           QStringLiteral(" where not exists (select * from BlokRes") + sql.holdLockHint() +
           QStringLiteral(" where (Objekt=") + tk::sqlText(objekt) + QStringLiteral(" and ") +
           sql.dayEquals(QStringLiteral("Datum"), den) + QStringLiteral("))") + navic + sql.skipDuplicate();
}

} // namespace

bool ZamkniDenPracoviste(tk::Connection& spojeni, const QString& objekt, const QDate& den,
                         const QString& idPc) {
    const QString prikaz = ZamykaciPrikaz(spojeni.dialect(), objekt, den, idPc);
    try {
        // One statement is its own transaction on a server: sent alone, it takes one round trip, not three.
        if (spojeni.sendsTogether() && !spojeni.isInTransaction())
            return spojeni.execute(prikaz, {}) == 1;
        int zapsano = 0;
        spojeni.inTransaction([&] { zapsano = spojeni.execute(prikaz); });
        return zapsano == 1;
    } catch (const tk::DatabaseError& e) {
        UvolniPoPreruseni(spojeni, e, objekt, den, idPc);
        throw;
    }
}

void UvolniPoPreruseni(tk::Connection& spojeni, const tk::DatabaseError& chyba, const QString& objekt,
                       const QDate& den, const QString& idPc) {
    // The link was cut after the server may have committed the row: the station was not told it holds
    // the day and would never release it, so the row goes as soon as the link works again.
    if (chyba.message().startsWith(tk::lostConnectionText()))
        spojeni.executeWhenBack(OdemykaciPrikaz(spojeni.dialect(), objekt, den, idPc));
}

QString ZamykaciPrikaz(const tk::SqlDialect& sql, const QString& objekt, const QDate& den,
                       const QString& idPc) {
    return zamek(sql, objekt, den, idPc, QString());
}

QString ZamekPrazdnehoDne(const tk::SqlDialect& sql, const QString& objekt, const QDate& den,
                          const QString& idPc) {
    return zamek(sql, objekt, den, idPc,
                 QStringLiteral(" and not exists (select * from Reserve where Objekt=") +
                     tk::sqlText(objekt) + QStringLiteral(" and ") +
                     sql.dayEquals(QStringLiteral("DatumCas"), den) + QStringLiteral(")"));
}

QString OdemykaciPrikaz(const tk::SqlDialect& sql, const QString& objekt, const QDate& den,
                        const QString& idPc) {
    return QStringLiteral("delete from BlokRes where (Objekt=") + tk::sqlText(objekt) +
           QStringLiteral(" and ") + sql.dayEquals(QStringLiteral("Datum"), den) +
           QStringLiteral(" and IdPC=") + tk::sqlText(idPc) + QStringLiteral(")");
}

QString ZpravaZamceno() {
    return QStringLiteral("Rezervace na toto pracoviště a den\r\nje blokováno někým, kdo ji započal "
                          "dříve.\r\nPočkejte prosím až jím bude uvolněna.\r\n(viz. 2 Rezervace -> 1 "
                          "Blokované).");
}

DrzenyZamekDne::DrzenyZamekDne(tk::Connection& spojeni, const QString& objekt, const QDate& den,
                               const QString& idPc)
    : spojeni_(spojeni), objekt_(objekt), den_(den), idPc_(idPc) {
    ziskan_ = ZamkniDenPracoviste(spojeni_, objekt_, den_, idPc_);
}

DrzenyZamekDne::~DrzenyZamekDne() {
    if (!ziskan_)
        return;
    try {
        OdemkniDenPracoviste(spojeni_, objekt_, den_, idPc_);
    } catch (...) {
        // Reported already by the failure that ended the founding, or the server is gone.
    }
}

void OdemkniDenPracoviste(tk::Connection& spojeni, const QString& objekt, const QDate& den,
                          const QString& idPc) {
    const QString prikaz = OdemykaciPrikaz(spojeni.dialect(), objekt, den, idPc);
    try {
        // Bound or not, a write that leaves the tables' layout: the kept reads stay prepared.
        spojeni.execute(prikaz, {});
    } catch (const tk::DatabaseError&) {
        // The action that held the lock is over: the row goes as soon as the link works again, before
        // this station does anything else, so that it never blocks the day for anyone.
        spojeni.executeWhenBack(prikaz);
        throw;
    }
}

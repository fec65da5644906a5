// The list orders of the list windows and the generated holidays.

#include "CiselnikyDat.h"

#include "Svatky.h"

#include "data/spolecne/Spolecne.h"

#include "toolkit/core/Connection.h"
#include "toolkit/core/DateTime.h"

namespace {

void seradit(tk::Dataset* d, const QString& sql) {
    d->close();
    d->setSql(sql);
    d->setFetchOnDemand(false);
    d->open();
}

// A list by name, in Czech order where the engine has it (SQL Server keeps its server's order), so that
// the search box finds a name by its letters in the order it sees. A list so ordered is read a block at a
// time (`vBlocich`): the database finds a name's place through its index (IndexKlientuPodleJmena).
void seraditPodleJmena(tk::Dataset* d, const QString& tabulka, const QStringList& sloupce,
                       bool vBlocich = false) {
    tk::Connection* c = d->connection();
    QStringList poradi;
    for (const QString& s : sloupce)
        poradi << c->czechOrder(s);
    d->close();
    d->setSql(QStringLiteral("select * from ") + tabulka + QStringLiteral(" order by ") +
              poradi.join(QLatin1Char(',')));
    if (c->ordersCzech())
        d->setCzechOrder(sloupce.first());
    d->setFetchOnDemand(vBlocich && c->ordersCzech());
    d->open();
}

// The list order `poradi` of a list window: 1 by name, otherwise by its code.
void seradPodle(int poradi, tk::Dataset* d, const QString& tabulka, const QStringList& jmeno,
                const QString& kod, bool vBlocich = false) {
    if (poradi == 1)
        seraditPodleJmena(d, tabulka, jmeno, vBlocich);
    else
        seradit(d, QStringLiteral("select * from ") + tabulka + QStringLiteral(" order by ") + kod);
}

} // namespace

void TCiselnikyDat::SeradObjekty(int Poradi) {
    seradPodle(Poradi, QObjekt, QStringLiteral("Objekt"), {QStringLiteral("Nazev")}, QStringLiteral("Kod"));
}

void TCiselnikyDat::SeradPacienty(int Poradi) {
    // A chain's clinic has hundreds of thousands of clients.
    seradPodle(Poradi, QPacienti, QStringLiteral("Pacienti"),
               {QStringLiteral("Prijmeni"), QStringLiteral("Jmeno")}, QStringLiteral("RC"), true);
}

void TCiselnikyDat::SeradPracovniky(int Poradi) {
    seradPodle(Poradi, QPracov, QStringLiteral("Pracov"),
               {QStringLiteral("Prijmeni"), QStringLiteral("Jmeno")}, QStringLiteral("Kod"));
}

bool TCiselnikyDat::KlientiZKinema() const {
    return QPracov->connection() == sp_.SpojeniKN;
}

void TCiselnikyDat::GenerujSvatky(int Rok) {
    for (const Svatek& s : TabulkaSvatku(Rok)) {
        QSvatek->append();
        QSvatekDatum->setAsDateTime(tk::fromDate(s.datum));
        QSvatekNazev->setAsString(s.nazev);
        QSvatek->post();
    }
}

void TCiselnikyDat::ImportujSvatky(int Rok) {
    QSvatek->close();
    // The year's rows are gone within the same transaction, so a refused row is no repeated date: the
    // user is told the server's own text.
    struct VraceniHlaseni {
        tk::Dataset* d;
        decltype(tk::Dataset::postError) puvodni;
        ~VraceniHlaseni() { d->postError = puvodni; }
    } vraceni{QSvatek, QSvatek->postError};
    QSvatek->postError = nullptr;
    try {
        sp_.SpojeniKL->inTransaction([&] {
            sp_.PrikazKL->setCommandText(
                QStringLiteral("delete from Svatek where (") +
                sp_.SpojeniKL->dialect().yearFunctionEquals(QStringLiteral("Datum"), Rok) + QLatin1Char(')'));
            sp_.PrikazKL->execute();
            QSvatek->open();
            GenerujSvatky(Rok);
        });
    } catch (...) {
        // Rolled back: the list shows the rows as they are stored again.
        QSvatek->close();
        QSvatek->open();
        QSvatek->last();
        throw;
    }
    QSvatek->close();
    QSvatek->open();
    QSvatek->last();
}

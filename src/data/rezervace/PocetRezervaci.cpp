// The number of all reservations, counted beside the start.

#include "Rezervace.h"

#include "data/spolecne/Spolecne.h"

#include "toolkit/core/Connection.h"
#include "toolkit/core/Errors.h"

#include <QSqlDatabase>
#include <atomic>
#include <exception>

namespace {

// Every row of the table; throws what the connection's own reads throw.
qint64 PocetVsech(tk::Connection& spojeni) {
    tk::Statement dotaz(spojeni, QStringLiteral("select count(*) from Reserve"), false);
    const auto selhani = [&] {
        return spojeni.engine()->failure(QSqlDatabase::database(spojeni.linkName(), false), dotaz.error(),
                                         dotaz.error().text());
    };
    if (!dotaz.prepared() || !dotaz.exec({}))
        std::rethrow_exception(selhani());
    if (!dotaz.rows().next())
        std::rethrow_exception(selhani());
    return dotaz.rows().value(0).toLongLong();
}

} // namespace

void TRezervace::SpoctiVsechnyNaPozadi() {
    static std::atomic<int> cislo{0};
    const int poradi = ++pocitaniPoradi_;
    const QString jmeno = QStringLiteral("PocetRezervaci%1").arg(++cislo);
    const QString stroj = sp_.SpojeniKL->engine() ? sp_.SpojeniKL->engine()->name() : QString();
    const QString retezec = sp_.SpojeniKL->connectionString();
    ++pocitaniBezi_;
    pocitani_.emplace_back([this, poradi, jmeno, stroj, retezec] {
        std::optional<qint64> pocet;
        // Nothing leaves the thread but the number or its absence.
        try {
            tk::Connection spojeni(jmeno);
            spojeni.setEngine(tk::makeEngine(stroj));
            spojeni.setConnectionString(retezec);
            spojeni.setReadOnly(true);
            spojeni.open();
            pocet = PocetVsech(spojeni);
            spojeni.close();
        } catch (...) {
        }
        QMetaObject::invokeMethod(
            this, [this, poradi, pocet] { vsechnySpocteny(poradi, pocet); }, Qt::QueuedConnection);
    });
}

void TRezervace::vsechnySpocteny(int poradi, std::optional<qint64> pocet) {
    if (--pocitaniBezi_ == 0) {
        // Every thread has delivered: none is left running.
        for (std::thread& t : pocitani_)
            t.join();
        pocitani_.clear();
    }
    if (poradi != pocitaniPoradi_)
        return;
    // The count's own connection may be refused where this station's works (a server's connection
    // limit): counted here then, as the start counted before.
    if (!pocet && sp_.SpojeniKL->isOpen())
        sp_.Hlidej([&] { pocet = PocetVsech(*sp_.SpojeniKL); });
    if (!pocet)
        return;
    vsechny_ = pocet;
    Q_EMIT vsechnyRezervace(*pocet);
}

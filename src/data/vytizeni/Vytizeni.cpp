// The occupancy figures: one grouped read of the period's slots, added up here.

#include "Vytizeni.h"

#include "data/rezervace/Rezervace.h"
#include "data/spolecne/Spolecne.h"

#include "toolkit/core/Connection.h"
#include "toolkit/core/DateTime.h"
#include "toolkit/core/Errors.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <atomic>
#include <exception>
#include <functional>
#include <set>

using tk::FieldType;

std::map<QDate, CitacVytizeni> Vytizeni::rada(const QString& objekt, bool poTydnech) const {
    std::map<QDate, CitacVytizeni> out;
    const auto it = dny.find(objekt);
    if (it == dny.end())
        return out;
    for (const auto& [den, c] : it->second)
        out[poTydnech ? den.addDays(1 - den.dayOfWeek()) : den].pricti(c);
    return out;
}

namespace {

// Booked as the list's "Obsazené" tells it: a name in the row.
const QString kObsazeno = QStringLiteral("case when JmenoPac<>' ' then 1 else 0 end");

// What both reads select from and test: the period's slots of all workplaces or of one.
QStringList odkudVytizeni(const tk::SqlDialect& dialect, bool jednoPracoviste) {
    const QString cas = QStringLiteral("DatumCas");
    QStringList radky{
        QStringLiteral("from Reserve"),
        QStringLiteral("where %1>=%2 and %1<%2").arg(dialect.hourRangeTerm(cas), dialect.hourRangeBound()),
    };
    if (jednoPracoviste)
        radky << QStringLiteral("and Objekt=?");
    radky << QStringLiteral("and ") + BezZnacekDne(dialect);
    // A slot lasts; the term also names the index's own rows (PodminkaIndexuVytizeni).
    radky << QStringLiteral("and Doba>0");
    return radky;
}

} // namespace

QString VytizeniSql(const tk::SqlDialect& dialect, bool jednoPracoviste) {
    const QString hodina = dialect.hourText(QStringLiteral("DatumCas"));
    QStringList radky{
        QStringLiteral("select %1,Objekt,KodPrac,%2,count(*),sum(Doba)").arg(hodina, kObsazeno)};
    radky << odkudVytizeni(dialect, jednoPracoviste);
    // In the order of the index's columns, so that an index on the hour's text is read in the groups' order.
    radky << QStringLiteral("group by %1,Objekt,KodPrac,%2").arg(hodina, kObsazeno);
    return radky.join(QLatin1Char('\n'));
}

QString VytizeniSadySql(const tk::SqlDialect& dialect, bool jednoPracoviste) {
    const QString cas = QStringLiteral("DatumCas");
    QStringList radky{QStringLiteral("select %1,%2,Objekt,KodPrac,%3,count(*),sum(Doba)")
                          .arg(dialect.dayText(cas), dialect.hourText(cas), kObsazeno)};
    radky << odkudVytizeni(dialect, jednoPracoviste);
    radky << QStringLiteral("group by grouping sets((%1,Objekt,%3),(KodPrac,%3),(%2,%3))")
                 .arg(dialect.dayGroup(cas), dialect.hourGroup(cas), kObsazeno);
    return radky.join(QLatin1Char('\n'));
}

QString PodminkaIndexuVytizeni(const tk::SqlDialect& dialect) {
    // Not the markers' test alone: the lists over all workplaces say that much, and the planner would then
    // read such a list through this index and sort it all. Only the occupancy's read says "Doba>0".
    return BezZnacekDne(dialect) + QStringLiteral(" and Doba>0");
}

QStringList SloupceIndexuVytizeni(const tk::SqlDialect& dialect) {
    const QString sloupec = QStringLiteral("DatumCas");
    // Where the range is tested on the hour's text, the index holds the groups' terms in their order;
    // otherwise the rows' time and every column read.
    if (dialect.hourRangeTerm(sloupec) != sloupec)
        return {dialect.hourText(sloupec), QStringLiteral("Objekt"), QStringLiteral("KodPrac"), kObsazeno,
                QStringLiteral("Doba")};
    return {sloupec, QStringLiteral("Objekt"), QStringLiteral("KodPrac"), QStringLiteral("Doba"),
            QStringLiteral("JmenoPac")};
}

namespace {

// Runs a read with bound values and hands each row over as the engine gives it; a failure throws what
// the connection's own reads throw.
void ctiSkupiny(tk::Connection& spojeni, const QString& text, const QList<tk::Bound>& hodnoty,
                const std::function<void(tk::Rows&)>& radek) {
    tk::Statement dotaz(spojeni, text);
    const auto selhani = [&] {
        return spojeni.engine()->failure(QSqlDatabase::database(spojeni.linkName(), false), dotaz.error(),
                                         dotaz.error().text());
    };
    if (!dotaz.prepared())
        std::rethrow_exception(selhani());
    QVariantList vazby;
    for (const tk::Bound& b : hodnoty)
        vazby << spojeni.engine()->toDb(b.value, b.type);
    if (!dotaz.exec(vazby))
        std::rethrow_exception(selhani());
    while (dotaz.rows().next())
        radek(dotaz.rows());
    // Groups cut short by a failure are not passed off as the whole period.
    if (dotaz.error().isValid())
        std::rethrow_exception(selhani());
}

CitacVytizeni citac(bool obsazeno, int pocet, qint64 minuty) {
    return {pocet, obsazeno ? pocet : 0, minuty, obsazeno ? minuty : 0};
}

// The day and the hour of an hour's text "yyyy-mm-dd hh" (or of a day's "yyyy-mm-dd": hour -1). The groups
// come hour by hour where an index gives them so: the text is then parsed once for all of its groups, and
// a day's text once in any order.
class CasSkupiny {
public:
    void nastav(const QString& text) {
        if (text == text_)
            return;
        text_ = text;
        const QString denText = text.left(10);
        auto d = dny_.find(denText);
        if (d == dny_.end())
            d = dny_.insert(denText, QDate::fromString(denText, QStringLiteral("yyyy-MM-dd")));
        den = *d;
        hodina = text.size() >= 13 ? QStringView(text).mid(11, 2).toInt() : -1;
    }
    QDate den;
    int hodina = -1;

private:
    QString text_;
    QHash<QString, QDate> dny_;
};

// Adds up the figures as the groups come. Groups of one workplace, worker and day tend to come together:
// the last ones found are kept, and each workplace's and worker's figures are found by code only once.
class Soucty {
public:
    Soucty(Vytizeni& v, std::map<QString, RadekVytizeni>& pracoviste, const QSet<QString>& pracujiOSvatcich,
           const QSet<QDate>& svatky)
        : v_(v), pracoviste_(pracoviste), pracujiOSvatcich_(pracujiOSvatcich), svatky_(svatky) {}

    struct Misto {
        QString kod;
        CitacVytizeni* celkem;
        std::map<QDate, CitacVytizeni>* dny;
        bool pracujeOSvatcich;
        QDate den;                    // the last day added to
        CitacVytizeni* dne = nullptr; // its figures
    };
    // The workplace a row's code names (codes met in rows are listed with the workplaces).
    Misto& misto(const QString& text) {
        if (posledniMisto_ && text == posledniMistoText_)
            return *posledniMisto_;
        const QString kod = text.trimmed();
        auto m = mista_.find(kod);
        if (m == mista_.end()) {
            auto p = pracoviste_.find(kod);
            if (p == pracoviste_.end())
                p = pracoviste_.emplace(kod, RadekVytizeni{kod, QString(), {}}).first;
            m = mista_
                    .emplace(
                        kod,
                        Misto{kod, &p->second.c, &v_.dny[kod], pracujiOSvatcich_.contains(kod), {}, nullptr})
                    .first;
        }
        posledniMistoText_ = text;
        posledniMisto_ = &m->second;
        return m->second;
    }
    // The free slots of a holiday are not available where the workplace does not work on holidays.
    bool vynechany(const QDate& den, const Misto& m, bool obsazeno) const {
        return !obsazeno && !m.pracujeOSvatcich && svatky_.contains(den);
    }
    // A workplace's day, with the workplace's total and the whole.
    void doDne(Misto& m, const QDate& den, const CitacVytizeni& c, bool ubrat = false) {
        if (!m.dne || m.den != den) {
            m.den = den;
            m.dne = &(*m.dny)[den];
        }
        zmen(*m.celkem, c, ubrat);
        zmen(*m.dne, c, ubrat);
        zmen(v_.celkem, c, ubrat);
    }
    void pracovnikovi(const QString& text, const CitacVytizeni& c, bool ubrat = false) {
        if (!posledniPracovnik_ || text != posledniPracovnikText_) {
            QString kod = text.trimmed();
            if (kod.isEmpty())
                kod = QStringLiteral("00");
            auto w = pracovnici.find(kod);
            if (w == pracovnici.end())
                w = pracovnici.emplace(kod, RadekVytizeni{kod, QString(), {}}).first;
            posledniPracovnikText_ = text;
            posledniPracovnik_ = &w->second.c;
        }
        zmen(*posledniPracovnik_, c, ubrat);
    }
    void doMrizky(const QDate& den, int hodina, const CitacVytizeni& c, bool ubrat = false) {
        if (den.isValid() && hodina >= 0 && hodina < 24)
            zmen(v_.mrizka[size_t(den.dayOfWeek() - 1)][size_t(hodina)], c, ubrat);
    }

    std::map<QString, RadekVytizeni> pracovnici; // by code ("00": none)

private:
    static void zmen(CitacVytizeni& cil, const CitacVytizeni& c, bool ubrat) {
        if (ubrat)
            cil.odecti(c);
        else
            cil.pricti(c);
    }

    Vytizeni& v_;
    std::map<QString, RadekVytizeni>& pracoviste_;
    const QSet<QString>& pracujiOSvatcich_;
    const QSet<QDate>& svatky_;
    std::map<QString, Misto> mista_;
    QString posledniMistoText_, posledniPracovnikText_;
    Misto* posledniMisto_ = nullptr;
    CitacVytizeni* posledniPracovnik_ = nullptr;
};

// Runs the statements of a large grouped read in one transaction where the engine asks for settings.
void vJednomCteni(tk::Connection& spojeni, const std::function<void()>& cteni) {
    const QStringList nastaveni = spojeni.dialect().largeGroupingSettings();
    if (nastaveni.isEmpty() || spojeni.isInTransaction()) {
        cteni();
        return;
    }
    spojeni.inTransaction([&] {
        for (const QString& prikaz : nastaveni)
            spojeni.execute(prikaz);
        cteni();
    });
}

} // namespace

Vytizeni SpoctiVytizeni(tk::Connection& spojeni, const ZadaniVytizeni& z) {
    Vytizeni v;
    v.zadani = z;
    const QString objekt = z.objekt.trimmed();
    const tk::TDateTime od = tk::fromDate(z.od), po = tk::fromDate(z.doDne.addDays(1));
    const tk::SqlDialect& dialect = spojeni.dialect();

    // The workplaces with their names and whether they work on holidays.
    std::map<QString, RadekVytizeni> pracoviste;
    QSet<QString> pracujiOSvatcich;
    for (const QVariantList& r : spojeni.select(QStringLiteral("select Kod,Nazev,Sv from Objekt"), {},
                                                {FieldType::String, FieldType::String, FieldType::Boolean})) {
        const QString kod = r.at(0).toString().trimmed();
        if (!objekt.isEmpty() && kod != objekt)
            continue;
        pracoviste[kod] = {kod, r.at(1).toString().trimmed(), {}};
        if (r.at(2).toBool())
            pracujiOSvatcich.insert(kod);
    }
    if (!objekt.isEmpty() && !pracoviste.count(objekt))
        pracoviste[objekt] = {objekt, QString(), {}};

    std::set<QDate> svatkyObdobi;
    for (const QVariantList& r :
         spojeni.select(QStringLiteral("select Datum from Svatek where Datum>=? and Datum<?"),
                        {{od, FieldType::DateTime}, {po, FieldType::DateTime}}, {FieldType::DateTime}))
        svatkyObdobi.insert(tk::toDate(r.at(0).toDouble()));
    const QSet<QDate> svatky(svatkyObdobi.begin(), svatkyObdobi.end());

    const auto hodnoty = [&](const QDate& prvni, const QDate& posledni) {
        QList<tk::Bound> h{{tk::fromDate(prvni), FieldType::DateTime},
                           {tk::fromDate(posledni.addDays(1)), FieldType::DateTime}};
        if (!objekt.isEmpty())
            h << tk::Bound{objekt, FieldType::String};
        return h;
    };
    Soucty soucty(v, pracoviste, pracujiOSvatcich, svatky);
    CasSkupiny cas;
    // A group by hour, workplace, worker and booked goes into every figure unless its slots are a
    // holiday's that do not count. With `ubrat` the figures counted it already (the sets count every slot):
    // only the slots that do not count are taken out again.
    const auto hodinovaSkupina = [&](tk::Rows& r, bool ubrat) {
        cas.nastav(r.value(0).toString());
        if (!cas.den.isValid())
            return;
        Soucty::Misto& m = soucty.misto(r.value(1).toString());
        const bool obsazeno = r.value(3).toInt() != 0;
        const int pocet = r.value(4).toInt();
        const bool vynechany = soucty.vynechany(cas.den, m, obsazeno);
        if (vynechany)
            v.svatecniVynechane += pocet;
        if (vynechany != ubrat)
            return;
        const CitacVytizeni c = citac(obsazeno, pocet, r.value(5).toLongLong());
        soucty.doDne(m, cas.den, c, ubrat);
        soucty.pracovnikovi(r.value(2).toString(), c, ubrat);
        soucty.doMrizky(cas.den, cas.hodina, c, ubrat);
    };

    if (!dialect.groupsBySets()) {
        ctiSkupiny(spojeni, VytizeniSql(dialect, !objekt.isEmpty()), hodnoty(z.od, z.doDne),
                   [&](tk::Rows& r) { hodinovaSkupina(r, false); });
    } else {
        vJednomCteni(spojeni, [&] {
            ctiSkupiny(spojeni, VytizeniSadySql(dialect, !objekt.isEmpty()), hodnoty(z.od, z.doDne),
                       [&](tk::Rows& r) {
                           const bool obsazeno = r.value(4).toInt() != 0;
                           const CitacVytizeni c =
                               citac(obsazeno, r.value(5).toInt(), r.value(6).toLongLong());
                           if (!r.value(0).isNull()) {
                               cas.nastav(r.value(0).toString());
                               if (cas.den.isValid())
                                   soucty.doDne(soucty.misto(r.value(2).toString()), cas.den, c);
                           } else if (!r.value(1).isNull()) {
                               cas.nastav(r.value(1).toString());
                               soucty.doMrizky(cas.den, cas.hodina, c);
                           } else {
                               soucty.pracovnikovi(r.value(3).toString(), c);
                           }
                       });
            // The sets cannot tell a holiday's free slots by workplace: each holiday's groups are read
            // by hour and those that do not count are taken out again.
            const QString denni = VytizeniSql(dialect, !objekt.isEmpty());
            for (const QDate& den : svatkyObdobi)
                ctiSkupiny(spojeni, denni, hodnoty(den, den), [&](tk::Rows& r) { hodinovaSkupina(r, true); });
        });
        // What the holidays emptied is not listed, as where the groups came by hour.
        for (auto& [kod, dny] : v.dny)
            std::erase_if(dny, [](const auto& d) { return d.second.sloty == 0; });
        std::erase_if(soucty.pracovnici, [](const auto& w) { return w.second.c.sloty == 0; });
    }
    for (const auto& [kod, dny] : v.dny)
        if (!pracujiOSvatcich.contains(kod))
            for (const auto& den : dny)
                if (svatky.contains(den.first))
                    v.svatecniDny[kod].insert(den.first);
    for (auto& [kod, radek] : pracoviste)
        v.pracoviste.push_back(radek);
    for (auto& [kod, radek] : soucty.pracovnici)
        v.pracovnici.push_back(radek);
    return v;
}

TVypocetVytizeni::TVypocetVytizeni(const TSpolecne& data, QObject* parent)
    : QObject(parent), stroj_(data.SpojeniKL->engine() ? data.SpojeniKL->engine()->name() : QString()),
      retezec_(data.SpojeniKL->connectionString()) {}

TVypocetVytizeni::~TVypocetVytizeni() {
    for (std::thread& t : vlakna_)
        t.join();
}

void TVypocetVytizeni::spust(const ZadaniVytizeni& zadani) {
    static std::atomic<int> cislo{0};
    const int poradi = ++poradi_;
    const QString jmeno = QStringLiteral("Vytizeni%1").arg(++cislo);
    bezi_ = true;
    ++aktivni_;
    vlakna_.emplace_back([this, poradi, jmeno, zadani, stroj = stroj_, retezec = retezec_] {
        std::shared_ptr<Vytizeni> v;
        QString chyba;
        try {
            tk::Connection spojeni(jmeno);
            spojeni.setEngine(tk::makeEngine(stroj));
            spojeni.setConnectionString(retezec);
            spojeni.setReadOnly(true);
            spojeni.open();
            v = std::make_shared<Vytizeni>(SpoctiVytizeni(spojeni, zadani));
            spojeni.close();
        } catch (const tk::DatabaseError& e) {
            chyba = tk::readableDatabaseText(e.message());
        } catch (const std::exception& e) {
            chyba = QString::fromUtf8(e.what());
        } catch (...) {
            chyba = QStringLiteral("Výpočet vytížení selhal.");
        }
        QMetaObject::invokeMethod(
            this, [this, poradi, v, chyba] { dokonceno(poradi, v, chyba); }, Qt::QueuedConnection);
    });
}

void TVypocetVytizeni::dokonceno(int poradi, std::shared_ptr<const Vytizeni> v, const QString& text) {
    if (--aktivni_ == 0) {
        // Every thread has delivered: none is left running.
        for (std::thread& t : vlakna_)
            t.join();
        vlakna_.clear();
    }
    if (poradi != poradi_)
        return;
    bezi_ = false;
    if (!v) {
        Q_EMIT chyba(text);
        return;
    }
    vysledek_ = std::move(v);
    Q_EMIT hotovo();
}

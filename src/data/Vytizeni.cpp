// The occupancy figures: one grouped read of the period's slots, added up here.

#include "Vytizeni.h"

#include "DmKL.h"
#include "Vyber.h"

#include "toolkit/core/Connection.h"
#include "toolkit/core/DateTime.h"
#include "toolkit/core/Errors.h"

#include <QHash>
#include <QSet>
#include <atomic>
#include <exception>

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

} // namespace

QString VytizeniSql(const tk::SqlDialect& dialect, bool jednoPracoviste) {
    const QString hodina = dialect.hourText(QStringLiteral("DatumCas"));
    const QString rozsah = dialect.hourRangeTerm(QStringLiteral("DatumCas"));
    QStringList radky{
        QStringLiteral("select %1,Objekt,KodPrac,%2,count(*),sum(Doba)").arg(hodina, kObsazeno),
        QStringLiteral("from Reserve"),
        QStringLiteral("where %1>=%2 and %1<%2").arg(rozsah, dialect.hourRangeBound()),
    };
    if (jednoPracoviste)
        radky << QStringLiteral("and Objekt=?");
    radky << QStringLiteral("and ") + BezZnacekDne(dialect);
    // In the order of the index's columns, so that an index on the hour's text is read in the groups' order.
    radky << QStringLiteral("group by %1,Objekt,KodPrac,%2").arg(hodina, kObsazeno);
    return radky.join(QLatin1Char('\n'));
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

Vytizeni SpoctiVytizeni(tk::Connection& spojeni, const ZadaniVytizeni& z) {
    Vytizeni v;
    v.zadani = z;
    const QString objekt = z.objekt.trimmed();
    const tk::TDateTime od = tk::fromDate(z.od), po = tk::fromDate(z.doDne.addDays(1));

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

    QSet<QDate> svatky;
    for (const QVariantList& r :
         spojeni.select(QStringLiteral("select Datum from Svatek where Datum>=? and Datum<?"),
                        {{od, FieldType::DateTime}, {po, FieldType::DateTime}}, {FieldType::DateTime}))
        svatky.insert(tk::toDate(r.at(0).toDouble()));

    QList<tk::Bound> hodnoty{{od, FieldType::DateTime}, {po, FieldType::DateTime}};
    if (!objekt.isEmpty())
        hodnoty << tk::Bound{objekt, FieldType::String};
    const QList<QVariantList> skupiny =
        spojeni.select(VytizeniSql(spojeni.dialect(), !objekt.isEmpty()), hodnoty,
                       {FieldType::String, FieldType::String, FieldType::String, FieldType::Integer,
                        FieldType::Integer, FieldType::Integer});

    std::map<QString, RadekVytizeni> pracovnici;
    // A day's date is parsed once, not once for each of its groups.
    QHash<QString, QDate> dnyTextu;
    for (const QVariantList& r : skupiny) {
        const QString hodinaText = r.at(0).toString(); // "yyyy-mm-dd hh"
        const QString denText = hodinaText.left(10);
        auto d = dnyTextu.find(denText);
        if (d == dnyTextu.end())
            d = dnyTextu.insert(denText, QDate::fromString(denText, QStringLiteral("yyyy-MM-dd")));
        const QDate den = *d;
        const int hodina = QStringView(hodinaText).mid(11, 2).toInt();
        const QString kod = r.at(1).toString().trimmed();
        QString prac = r.at(2).toString().trimmed();
        if (prac.isEmpty())
            prac = QStringLiteral("00");
        const bool obsazeno = r.at(3).toInt() != 0;
        const int pocet = r.at(4).toInt();
        const qint64 minuty = r.at(5).toLongLong();
        if (!den.isValid())
            continue;
        if (!obsazeno && svatky.contains(den) && !pracujiOSvatcich.contains(kod)) {
            v.svatecniVynechane += pocet;
            continue;
        }
        const CitacVytizeni c{pocet, obsazeno ? pocet : 0, minuty, obsazeno ? minuty : 0};
        auto p = pracoviste.find(kod);
        if (p == pracoviste.end())
            p = pracoviste.emplace(kod, RadekVytizeni{kod, QString(), {}}).first;
        p->second.c.pricti(c);
        auto w = pracovnici.find(prac);
        if (w == pracovnici.end())
            w = pracovnici.emplace(prac, RadekVytizeni{prac, QString(), {}}).first;
        w->second.c.pricti(c);
        v.dny[kod][den].pricti(c);
        if (hodina >= 0 && hodina < 24)
            v.mrizka[size_t(den.dayOfWeek() - 1)][size_t(hodina)].pricti(c);
        v.celkem.pricti(c);
    }
    for (auto& [kod, r] : pracoviste)
        v.pracoviste.push_back(r);
    for (auto& [kod, r] : pracovnici)
        v.pracovnici.push_back(r);
    return v;
}

TVypocetVytizeni::TVypocetVytizeni(const TDmKL& dm, QObject* parent)
    : QObject(parent), stroj_(dm.SpojeniKL->engine() ? dm.SpojeniKL->engine()->name() : QString()),
      retezec_(dm.SpojeniKL->connectionString()) {}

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
            chyba = e.message();
        } catch (const std::exception& e) {
            chyba = QString::fromLocal8Bit(e.what());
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

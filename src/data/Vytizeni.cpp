// The occupancy figures: one grouped read of the period's slots, added up here.

#include "Vytizeni.h"

#include "DmKL.h"
#include "Vyber.h"

#include "toolkit/core/Connection.h"
#include "toolkit/core/DateTime.h"
#include "toolkit/core/Errors.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <atomic>
#include <exception>
#include <functional>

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
    const QString cas = QStringLiteral("DatumCas");
    const QString hodina = dialect.hourText(cas);
    QStringList radky{
        QStringLiteral("select %1,Objekt,KodPrac,%2,count(*),sum(Doba)").arg(hodina, kObsazeno),
        QStringLiteral("from Reserve"),
        QStringLiteral("where %1>=%2 and %1<%2").arg(dialect.hourRangeTerm(cas), dialect.hourRangeBound()),
    };
    if (jednoPracoviste)
        radky << QStringLiteral("and Objekt=?");
    radky << QStringLiteral("and ") + BezZnacekDne(dialect);
    // A slot lasts; the term also names the index's own rows (PodminkaIndexuVytizeni).
    radky << QStringLiteral("and Doba>0");
    // In the order of the index's columns, so that an index on the hour's text is read in the groups' order.
    radky << QStringLiteral("group by %1,Objekt,KodPrac,%2").arg(hodina, kObsazeno);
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

QString kodPracovnika(const QVariant& v) {
    const QString kod = v.toString().trimmed();
    return kod.isEmpty() ? QStringLiteral("00") : kod;
}

// Adds up the figures as the groups come.
struct Soucty {
    Vytizeni& v;
    std::map<QString, RadekVytizeni>& pracoviste;
    std::map<QString, RadekVytizeni> pracovnici;

    CitacVytizeni& pracovnik(const QString& kod) {
        auto w = pracovnici.find(kod);
        if (w == pracovnici.end())
            w = pracovnici.emplace(kod, RadekVytizeni{kod, QString(), {}}).first;
        return w->second.c;
    }
    CitacVytizeni& misto(const QString& kod) {
        auto p = pracoviste.find(kod);
        if (p == pracoviste.end())
            p = pracoviste.emplace(kod, RadekVytizeni{kod, QString(), {}}).first;
        return p->second.c;
    }
};

CitacVytizeni citac(bool obsazeno, int pocet, qint64 minuty) {
    return {pocet, obsazeno ? pocet : 0, minuty, obsazeno ? minuty : 0};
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

    QSet<QDate> svatky;
    for (const QVariantList& r :
         spojeni.select(QStringLiteral("select Datum from Svatek where Datum>=? and Datum<?"),
                        {{od, FieldType::DateTime}, {po, FieldType::DateTime}}, {FieldType::DateTime}))
        svatky.insert(tk::toDate(r.at(0).toDouble()));

    QList<tk::Bound> hodnoty{{od, FieldType::DateTime}, {po, FieldType::DateTime}};
    if (!objekt.isEmpty())
        hodnoty << tk::Bound{objekt, FieldType::String};
    Soucty soucty{v, pracoviste, {}};
    // The groups come hour by hour where an index gives them so: the hour's text is then parsed once for
    // all of its groups; a day's text is parsed once in any order, and each workplace's and worker's
    // figures are found once for the period.
    QHash<QString, QDate> dnyTextu;
    QString hodinaText;
    QDate den;
    int hodina = -1;
    bool svatek = false;
    struct Misto {
        CitacVytizeni* celkem;
        std::map<QDate, CitacVytizeni>* dny;
        bool pracujeOSvatcich;
    };
    QHash<QString, Misto> mista;
    QHash<QString, CitacVytizeni*> pracovnici;
    ctiSkupiny(spojeni, VytizeniSql(dialect, !objekt.isEmpty()), hodnoty, [&](tk::Rows& r) {
        const QString text = r.value(0).toString(); // "yyyy-mm-dd hh"
        if (text != hodinaText) {
            hodinaText = text;
            const QString denText = text.left(10);
            auto d = dnyTextu.find(denText);
            if (d == dnyTextu.end())
                d = dnyTextu.insert(denText, QDate::fromString(denText, QStringLiteral("yyyy-MM-dd")));
            den = *d;
            hodina = QStringView(text).mid(11, 2).toInt();
            svatek = svatky.contains(den);
        }
        if (!den.isValid())
            return;
        const QString kod = r.value(1).toString().trimmed();
        auto m = mista.find(kod);
        if (m == mista.end())
            m = mista.insert(kod, Misto{&soucty.misto(kod), &v.dny[kod], pracujiOSvatcich.contains(kod)});
        const bool obsazeno = r.value(3).toInt() != 0;
        const int pocet = r.value(4).toInt();
        if (!obsazeno && svatek && !m->pracujeOSvatcich) {
            v.svatecniVynechane += pocet;
            return;
        }
        const CitacVytizeni c = citac(obsazeno, pocet, r.value(5).toLongLong());
        const QString prac = kodPracovnika(r.value(2));
        auto w = pracovnici.find(prac);
        if (w == pracovnici.end())
            w = pracovnici.insert(prac, &soucty.pracovnik(prac));
        m->celkem->pricti(c);
        (*m->dny)[den].pricti(c);
        (*w)->pricti(c);
        if (hodina >= 0 && hodina < 24)
            v.mrizka[size_t(den.dayOfWeek() - 1)][size_t(hodina)].pricti(c);
        v.celkem.pricti(c);
    });
    for (auto& [kod, radek] : pracoviste)
        v.pracoviste.push_back(radek);
    for (auto& [kod, radek] : soucty.pracovnici)
        v.pracovnici.push_back(radek);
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

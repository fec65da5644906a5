// Founding a new working day: the marker rows of the day and of the pause, and the free slots.

#include "Rezervace.h"

#include "data/ciselniky/CiselnikyDat.h"
#include "data/spolecne/Spolecne.h"

#include "ZamekDne.h"
#include "toolkit/core/Connection.h"

#include "toolkit/core/Errors.h"

#include <algorithm>
#include <vector>

using tk::kMinute;
using tk::TDateTime;

namespace {

// Holds the generation flag for as long as a generation runs, however it ends.
class Generovani {
public:
    explicit Generovani(bool& flag) : flag_(flag) { flag_ = true; }
    ~Generovani() { flag_ = false; }
    Generovani(const Generovani&) = delete;
    Generovani& operator=(const Generovani&) = delete;

private:
    bool& flag_;
};

} // namespace

void TRezervace::VlozZnacku(TDateTime cas, const QString& kod, const QString& text) {
    tk::Dataset& q = *QReserve;
    q.insert();
    QReserveObjekt->setAsString(aktualniVyber().objKod);
    QReserveDatumCas->setAsDateTime(cas);
    QReserveDoba->setAsInteger(0);
    QReserveRCPacienta->setAsString(kod);
    QReserveJmenoPac->setAsString(text);
    q.post();
}

void TRezervace::GenerujIntervaly(TDateTime Od, TDateTime Do, int Interval) {
    tk::Dataset& q = *QReserve;
    q.edit();
    for (TDateTime zacatek : ZacatkyIntervalu(Od, Do, Interval)) {
        q.insert();
        QReserveObjekt->setAsString(aktualniVyber().objKod);
        QReserveDatumCas->setAsDateTime(zacatek);
        QReserveDoba->setAsInteger(Interval);
        // Empty text, not NULL: a free slot is found by comparing its client and name with blanks.
        QReserveRCPacienta->setAsString(QStringLiteral(""));
        QReserveJmenoPac->setAsString(QStringLiteral(""));
        q.post();
    }
}

void TRezervace::projdiNovyDen(const Vyber& v, const Pracoviste& p,
                               const std::function<void(TDateTime, const QString&, const QString&)>& znacka,
                               const std::function<void(TDateTime, TDateTime)>& usek) const {
    const bool vpp = cis_.QParamPVPP->asBoolean();
    const TDateTime den = tk::fromDate(v.datum);
    const auto cas = [&](tk::Field* h, tk::Field* m) {
        return den + tk::encodeTime(h->asInteger(), m->asInteger());
    };
    znacka(cas(cis_.QParamPPrOdH, cis_.QParamPPrOdM), QStringLiteral("1"),
           QStringLiteral("======ZPD======="));
    znacka(cas(cis_.QParamPPrDoH, cis_.QParamPPrDoM), QStringLiteral("4"),
           QStringLiteral("======KPD======="));
    if (p.gpp && vpp) {
        znacka(cas(cis_.QParamPPPOdH, cis_.QParamPPPOdM), QStringLiteral("2"),
               QStringLiteral("======ZPP======="));
        znacka(cas(cis_.QParamPPPDoH, cis_.QParamPPPDoM), QStringLiteral("3"),
               QStringLiteral("======KPP======="));
    }
    if (p.gin && p.interval > 0) {
        const TDateTime prOd = den + cis_.QParamPVPrOd->asDateTime();
        const TDateTime prDo = den + cis_.QParamPVPrDo->asDateTime();
        if (p.gpp && vpp) {
            usek(prOd, den + cis_.QParamPVPPOd->asDateTime());
            usek(den + cis_.QParamPVPPDo->asDateTime(), prDo);
        } else {
            usek(prOd, prDo);
        }
    }
}

void TRezervace::zapisHistoriiDne(const Vyber& v, int radku) {
    ZaznamHistorie z;
    z.akce = akce::NovyDen;
    z.objekt = v.objKod.trimmed();
    z.datumCas = tk::fromDate(v.datum);
    z.po = QStringLiteral("Řádků: %1").arg(radku);
    historie_.ZapisHistorii(z);
}

void TRezervace::zapisDen(const Vyber& v, const Pracoviste& p) {
    tk::Dataset& q = *QReserve;
    Generovani generovani(GenerovaniDne);
    projdiNovyDen(
        v, p, [this](TDateTime cas, const QString& kod, const QString& text) { VlozZnacku(cas, kod, text); },
        [&](TDateTime od, TDateTime doCasu) {
            KonecPredchozi = od;
            ZacatekNasledujici = doCasu;
            GenerujIntervaly(KonecPredchozi, ZacatekNasledujici, p.interval);
        });
    // A span without a whole slot leaves the last row in editing: drop it unposted.
    if (q.isEditing())
        q.cancel();
    zapisHistoriiDne(v, q.recordCount());
}

int TRezervace::zapisDenNaraz(const Vyber& v, const Pracoviste& p) {
    // What zapisDen writes row by row through the list, whose machinery costs more than the database's own
    // work: the same values, each as its field takes it, in one statement. Inside a held transaction (a
    // server) it waits for the transaction's end and goes with it.
    struct Radek {
        TDateTime cas;
        int doba;
        QString kod;
        QString text;
    };
    std::vector<Radek> radky;
    projdiNovyDen(
        v, p,
        [&](TDateTime cas, const QString& kod, const QString& text) {
            radky.push_back({cas, 0, kod, text});
        },
        [&](TDateTime od, TDateTime doCasu) {
            for (TDateTime zacatek : ZacatkyIntervalu(od, doCasu, p.interval))
                radky.push_back({zacatek, p.interval, QStringLiteral(""), QStringLiteral("")});
        });
    // The worker a new row gets (QReserveAfterInsert); a day is founded for no client.
    const QString pracovnik = v.kprNazvano                              ? v.kprKod
                              : v.stalyPracovnik != QLatin1String("00") ? v.stalyPracovnik
                                                                        : QStringLiteral("00");
    const std::vector<tk::Field*> pole{QReserveObjekt,     QReserveDatumCas, QReserveDoba,
                                       QReserveRCPacienta, QReserveJmenoPac, QReservePKZadanky,
                                       QReserveHotovo,     QReserveKodPrac};
    QStringList sloupce, otazniky;
    for (tk::Field* f : pole) {
        sloupce << f->fieldName();
        otazniky << QStringLiteral("?");
    }
    const QString radek = QLatin1Char('(') + otazniky.join(QLatin1Char(',')) + QLatin1Char(')');
    // A hundred rows a statement, well within the values one statement may bind.
    constexpr size_t kNaJednou = 100;
    for (size_t od = 0; od < radky.size(); od += kNaJednou) {
        QStringList hodnoty;
        QList<tk::Bound> vazby;
        for (size_t j = od; j < std::min(radky.size(), od + kNaJednou); ++j) {
            const Radek& r = radky[j];
            hodnoty << radek;
            const QVariantList radekHodnot{v.objKod, r.cas, r.doba, r.kod, r.text, 0, false, pracovnik};
            for (size_t i = 0; i < pole.size(); ++i)
                vazby << tk::Bound{pole[i]->normalize(radekHodnot.at(qsizetype(i))), pole[i]->type()};
        }
        sp_.SpojeniKL->writeHeld(QStringLiteral("insert into Reserve (") + sloupce.join(QLatin1Char(',')) +
                                     QStringLiteral(") values ") + hodnoty.join(QLatin1Char(',')),
                                 vazby);
    }
    zapisHistoriiDne(v, int(radky.size()));
    return int(radky.size());
}

void TRezervace::ZalozNovyDen() {
    const Vyber v = aktualniVyber();
    tk::Dataset& q = *QReserve;
    const auto zalozeniNelze = [this] {
        sp_.Odmitni(
            QStringLiteral(
                "Založení nového pracovního dne je možné jen pokud\r\n- je vybrán určitý den a pracoviště\r\n"
                "- je bez položek (přehled rezervací)\r\n- není omezen určitým klientem či pracovníkem\r\n"
                "- je zobrazeno vše\r\n  Generováno je podle nastavení v číselníku pracoviště\r\n"
                "  (generování polední pauzy či jednotlivých intervalů).\r\n"
                "  Začátky a konce pracovní doby pak můžete upravit ručně."),
            tk::MessageIcon::Information);
    };
    if (sp_.SpojeniKL->sendsTogether() && v.zapisovatelny()) {
        zalozNovyDenSpolu(v, zalozeniNelze);
        return;
    }
    if (sp_.SpojeniKL->writesOneAtATime() && v.zapisovatelny()) {
        zalozNovyDenJednimZapisem(v, zalozeniNelze);
        return;
    }
    q.close();
    q.open();
    if (!q.isEmpty() || !v.zapisovatelny())
        zalozeniNelze();
    // The re-read alone would let two stations founding the day at the same moment both write it: the
    // day's lock lets one through at a time, and the later one finds the rows below.
    DrzenyZamekDne zamek(*sp_.SpojeniKL, v.objKod, v.datum, sp_.IdPc);
    if (!zamek.ziskan()) {
        sp_.Odmitni(ZpravaZamceno(), tk::MessageIcon::Warning);
    }
    q.close();
    q.open();
    if (!q.isEmpty())
        zalozeniNelze();
    const Pracoviste p = cis_.NajdiPracoviste(v.objKod).value_or(Pracoviste{});
    try {
        // A day is written whole or not at all: a day left half-founded would no longer be offered for
        // founding. The panels learn of the day once it is written, not of each row.
        tk::ControlsDisabled tiseji(q);
        sp_.SpojeniKL->inTransaction([&] { zapisDen(v, p); });
    } catch (...) {
        // Show the day as the database has it after the rollback; closing drops the row being inserted
        // without a cancel, so the navigator and the step buttons are put back into browsing here.
        q.close();
        sp_.Hlidej([&] { q.open(); });
        RezimProhlizeni();
        throw;
    }
    q.close();
    q.open();
}

void TRezervace::zalozNovyDenSpolu(const Vyber& v, const std::function<void()>& zalozeniNelze) {
    tk::Dataset& q = *QReserve;
    tk::Connection& spojeni = *sp_.SpojeniKL;
    const tk::SqlDialect& sql = spojeni.dialect();
    const tk::BatchStep seznam = spojeni.step(q.sqlText(), {}, true);
    // The lock only while the day has no row: a day founded meanwhile is refused as founded, as the list
    // read before the lock would refuse it, and a lock held by another station as held.
    std::vector<tk::BatchStep> kroky{
        spojeni.step(ZamekPrazdnehoDne(sql, v.objKod, v.datum, sp_.IdPc), {}), seznam,
        spojeni.step(QStringLiteral("select Kod,Nazev,Interval,KPr,Gpp,Gin,So,Ne,Sv from Objekt where Kod=?"),
                     {tk::Bound{v.objKod, tk::FieldType::String}}, true)};
    for (tk::BatchStep& k : kroky)
        k.endsGroup = true;
    std::vector<tk::BatchAnswer> odpovedi = spojeni.sendTogether(kroky);
    const bool ziskan = !odpovedi[0].error && odpovedi[0].changed == 1;
    const auto pustZamek = [&] {
        if (ziskan)
            sp_.Hlidej([&] { OdemkniDenPracoviste(spojeni, v.objKod, v.datum, sp_.IdPc); });
    };
    try {
        for (const tk::BatchAnswer& a : odpovedi)
            if (a.error)
                std::rethrow_exception(a.error);
        q.close();
        q.openFrom(*odpovedi[1].rows);
    } catch (...) {
        pustZamek();
        throw;
    }
    if (!q.isEmpty()) {
        pustZamek();
        zalozeniNelze();
    }
    if (!ziskan)
        sp_.Odmitni(ZpravaZamceno(), tk::MessageIcon::Warning);
    // The workplace's settings as the look-up reads them.
    Pracoviste p;
    tk::Rows& r = *odpovedi[2].rows;
    r.exec({});
    if (r.next()) {
        const tk::Engine& e = *spojeni.engine();
        p.kod = e.fromDb(r.value(0), tk::FieldType::String).toString();
        p.nazev = e.fromDb(r.value(1), tk::FieldType::String).toString().trimmed();
        p.interval = e.fromDb(r.value(2), tk::FieldType::Integer).toInt();
        p.kpr = e.fromDb(r.value(3), tk::FieldType::String).toString();
        p.gpp = e.fromDb(r.value(4), tk::FieldType::Boolean).toBool();
        p.gin = e.fromDb(r.value(5), tk::FieldType::Boolean).toBool();
    }
    std::vector<tk::BatchAnswer> znovu;
    try {
        tk::ControlsDisabled tiseji(q);
        // The rows, the history row and the lock's release are one transaction: a failure keeps the lock,
        // given back below, and writes nothing.
        spojeni.inHeldTransaction([&] { zapisDenNaraz(v, p); },
                                  {spojeni.step(OdemykaciPrikaz(sql, v.objKod, v.datum, sp_.IdPc), {})},
                                  {seznam}, &znovu);
    } catch (...) {
        pustZamek();
        q.close();
        sp_.Hlidej([&] { q.open(); });
        RezimProhlizeni();
        throw;
    }
    q.close();
    if (znovu.size() == 1 && znovu.front().rows && !znovu.front().error)
        q.openFrom(*znovu.front().rows);
    else
        q.open();
}

void TRezervace::zalozNovyDenJednimZapisem(const Vyber& v, const std::function<void()>& zalozeniNelze) {
    tk::Dataset& q = *QReserve;
    tk::Connection& spojeni = *sp_.SpojeniKL;
    const tk::SqlDialect& sql = spojeni.dialect();
    const Pracoviste p = cis_.NajdiPracoviste(v.objKod).value_or(Pracoviste{});
    // The transaction holds the whole database until its commit: the lock taken, the day written and the
    // lock given back inside it cost one commit, and no other station writes between the lock and the rows.
    // A day founded or held meanwhile is refused as the lock taken alone would refuse it.
    enum class Odmitnuti { Zadne, Zalozen, Zamcen } odmitnuti = Odmitnuti::Zadne;
    try {
        tk::ControlsDisabled tiseji(q);
        spojeni.inTransaction([&] {
            const bool ziskan = spojeni.execute(ZamekPrazdnehoDne(sql, v.objKod, v.datum, sp_.IdPc), {}) == 1;
            q.close();
            q.open();
            if (!ziskan) {
                odmitnuti = q.isEmpty() ? Odmitnuti::Zamcen : Odmitnuti::Zalozen;
                return;
            }
            zapisDenNaraz(v, p);
            spojeni.execute(OdemykaciPrikaz(sql, v.objKod, v.datum, sp_.IdPc), {});
        });
    } catch (...) {
        q.close();
        sp_.Hlidej([&] { q.open(); });
        RezimProhlizeni();
        throw;
    }
    if (odmitnuti == Odmitnuti::Zalozen)
        zalozeniNelze();
    if (odmitnuti == Odmitnuti::Zamcen)
        sp_.Odmitni(ZpravaZamceno(), tk::MessageIcon::Warning);
    q.close();
    q.open();
}

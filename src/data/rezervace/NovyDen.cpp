// Founding a new working day: the marker rows of the day and of the pause, and the free slots.

#include "Rezervace.h"

#include "data/ciselniky/CiselnikyDat.h"
#include "data/spolecne/Spolecne.h"

#include "ZamekDne.h"
#include "toolkit/core/Connection.h"

#include "toolkit/core/Errors.h"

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

void TRezervace::ZalozNovyDen() {
    const Vyber v = aktualniVyber();
    tk::Dataset& q = *QReserve;
    q.close();
    q.open();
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
    const bool vpp = cis_.QParamPVPP->asBoolean();
    const TDateTime den = tk::fromDate(v.datum);
    const auto cas = [&](tk::Field* h, tk::Field* m) {
        return den + tk::encodeTime(h->asInteger(), m->asInteger());
    };
    try {
        // A day is written whole or not at all: a day left half-founded would no longer be offered for
        // founding.
        sp_.SpojeniKL->inTransaction([&] {
            Generovani generovani(GenerovaniDne);
            VlozZnacku(cas(cis_.QParamPPrOdH, cis_.QParamPPrOdM), QStringLiteral("1"),
                       QStringLiteral("======ZPD======="));
            VlozZnacku(cas(cis_.QParamPPrDoH, cis_.QParamPPrDoM), QStringLiteral("4"),
                       QStringLiteral("======KPD======="));
            if (p.gpp && vpp) {
                VlozZnacku(cas(cis_.QParamPPPOdH, cis_.QParamPPPOdM), QStringLiteral("2"),
                           QStringLiteral("======ZPP======="));
                VlozZnacku(cas(cis_.QParamPPPDoH, cis_.QParamPPPDoM), QStringLiteral("3"),
                           QStringLiteral("======KPP======="));
            }
            if (p.gin && p.interval > 0) {
                const auto span = [&](TDateTime od, TDateTime doCasu) {
                    KonecPredchozi = od;
                    ZacatekNasledujici = doCasu;
                    GenerujIntervaly(KonecPredchozi, ZacatekNasledujici, p.interval);
                };
                const TDateTime prOd = den + cis_.QParamPVPrOd->asDateTime();
                const TDateTime prDo = den + cis_.QParamPVPrDo->asDateTime();
                if (p.gpp && vpp) {
                    span(prOd, den + cis_.QParamPVPPOd->asDateTime());
                    span(den + cis_.QParamPVPPDo->asDateTime(), prDo);
                } else {
                    span(prOd, prDo);
                }
            }
            // A span without a whole slot leaves the last row in editing: drop it unposted.
            if (q.isEditing())
                q.cancel();
            ZaznamHistorie z;
            z.akce = akce::NovyDen;
            z.objekt = v.objKod.trimmed();
            z.datumCas = den;
            z.po = QStringLiteral("Řádků: %1").arg(q.recordCount());
            historie_.ZapisHistorii(z);
        });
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

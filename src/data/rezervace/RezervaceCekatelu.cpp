// What the waiting list reaches of the reservations: the list's current row, the look-ups of the code
// lists, and a booking under the rules of a booking by hand.

#include "Rezervace.h"

#include "toolkit/core/Clock.h"

#include "data/ciselniky/CiselnikyDat.h"
#include "data/spolecne/Spolecne.h"

#include "toolkit/core/Connection.h"

#include "Kurz.h"

#include "toolkit/core/Errors.h"

#include <cmath>

// Gives the row only when the list is open, has rows, is not being edited, a row is selected and
// the selection is writable, which means a workplace-day of a named workplace with everything
// shown. In every other case it returns nullopt, so the waiting list never reads a row being
// edited or one from a list that cannot be written. The workplace code is trimmed of blanks.
std::optional<TRezervaceCekatelu::RadekSeznamu> TRezervace::radekSeznamu() const {
    const tk::Dataset& q = *QReserve;
    if (!q.isActive() || q.isEmpty() || q.isEditing() || !maVyber())
        return std::nullopt;
    if (!aktualniVyber().zapisovatelny())
        return std::nullopt;
    RadekSeznamu r;
    r.termin.objekt = QReserveObjekt->asString().trimmed();
    r.termin.zacatek = QReserveDatumCas->asDateTime();
    r.termin.doba = QReserveDoba->asInteger();
    r.termin.kodPrac = QReserveKodPrac->asString();
    r.termin.idRes = QReserveIDRes->asInteger();
    r.rcPacienta = QReserveRCPacienta->asString();
    r.jmenoPac = QReserveJmenoPac->asString();
    return r;
}

bool TRezervace::rezervaceRozepsana() const {
    return QReserve->isEditing();
}

std::optional<QString> TRezervace::jmenoKlienta(const QString& text) const {
    return cis_.JmenoKlienta(text);
}

QString TRezervace::kodPracoviste(const QString& text) const {
    // The typed code is padded by DoplnNulami to width 5 before it is looked up.
    return DoplnNulami(text, 5);
}

std::optional<QString> TRezervace::nazevPracoviste(const QString& kod) const {
    const std::optional<Pracoviste> p = cis_.NajdiPracoviste(kod);
    return p ? std::optional<QString>(p->nazev) : std::nullopt;
}

// Working hours come from the parameter dataset's current row. When that dataset is closed or
// empty, nullopt is returned.
std::optional<std::pair<tk::TDateTime, tk::TDateTime>> TRezervace::pracovniDoba() const {
    if (!cis_.QParamP->isActive() || cis_.QParamP->isEmpty())
        return std::nullopt;
    return std::pair{cis_.QParamPVPrOd->asDateTime(), cis_.QParamPVPrDo->asDateTime()};
}

QString TRezervace::stanice() const {
    return sp_.IdPc;
}

void TRezervace::ohlas(const QString& text, tk::MessageIcon ikona) {
    sp_.Ohlas(text, ikona);
}

TRezervaceCekatelu::VysledekObjednani
TRezervace::objednej(const TerminCekatele& t, const QString& rcPacienta, const QString& jmenoPac,
                     const std::function<void(const tk::WrittenRow&)>& vZapisu) {
    const std::optional<Pracoviste> p = cis_.NajdiPracoviste(t.objekt);
    if (!p)
        throw tk::DatabaseError(QStringLiteral("Pracoviště \"%1\" neexistuje.").arg(t.objekt));
    Kurz k;
    k.objKod = p->kod;
    const QDate den = tk::toDate(t.zacatek);
    k.od = den;
    // Minutes from midnight are rounded to absorb the fraction's floating error. For example, 9:30
    // is 570 minutes after the start of the day, so lround gives 570.
    k.minuta = int(std::lround((t.zacatek - tk::fromDate(den)) / tk::kMinute));
    k.doba = t.doba;
    k.rc = rcPacienta;
    k.jmeno = jmenoPac;
    k.kodPrac = t.kodPrac;
    // QReserveAfterWrite calls the stored callback inside each written row's transaction. Konec
    // clears it on every way out (the return, either catch, or an exception passing through), so
    // no later write calls a stale callback.
    zapisCekatele_ = vZapisu;
    struct Konec {
        std::function<void(const tk::WrittenRow&)>& zapis;
        ~Konec() { zapis = nullptr; }
    } konec{zapisCekatele_};
    try {
        QString nezalozeno; // no day is founded here
        // The booking time is the toolkit clock's current time.
        objednejDen(k, den, *p, tk::clock().now(), false, nezalozeno);
    } catch (const TerminObsazen& o) {
        // The term was taken, and the name the exception carries goes back to the waiting list.
        return {StavObjednani::Obsazeno, o.jmeno};
    } catch (const tk::Abort&) {
        // A rule refused (the day is locked, the row changed meanwhile) and has told the user why.
        return {StavObjednani::Odmitnuto, QString()};
    }
    return {StavObjednani::Objednano, QString()};
}

// What the waiting list reaches of the reservations: the list's current row, the look-ups of the code
// lists, and a booking under the rules of a booking by hand.

#include "DmKL.h"

#include "Kurz.h"

#include "toolkit/core/Errors.h"

#include <cmath>

std::optional<TRezervaceCekatelu::RadekSeznamu> TDmKL::radekSeznamu() const {
    const tk::Dataset& q = *QReserve;
    // No row is offered while the list is closed, empty or being edited, when nothing is selected,
    // or when the selection cannot be written.
    if (!q.isActive() || q.isEmpty() || q.isEditing() || !maVyber())
        return std::nullopt;
    if (!aktualniVyber().zapisovatelny())
        return std::nullopt;
    RadekSeznamu r;
    // Surrounding spaces are cut from the workplace so the slot carries a bare code when it is
    // compared with others.
    r.termin.objekt = QReserveObjekt->asString().trimmed();
    r.termin.zacatek = QReserveDatumCas->asDateTime();
    r.termin.doba = QReserveDoba->asInteger();
    r.termin.kodPrac = QReserveKodPrac->asString();
    r.termin.idRes = QReserveIDRes->asInteger();
    r.rcPacienta = QReserveRCPacienta->asString();
    r.jmenoPac = QReserveJmenoPac->asString();
    return r;
}

bool TDmKL::rezervaceRozepsana() const {
    return QReserve->isEditing();
}

std::optional<QString> TDmKL::jmenoKlienta(const QString& text) const {
    return ciselniky_->JmenoKlienta(text);
}

QString TDmKL::kodPracoviste(const QString& text) const {
    return DoplnNulami(text, 5);
}

std::optional<QString> TDmKL::nazevPracoviste(const QString& kod) const {
    const std::optional<Pracoviste> p = ciselniky_->NajdiPracoviste(kod);
    return p ? std::optional<QString>(p->nazev) : std::nullopt;
}

std::optional<std::pair<tk::TDateTime, tk::TDateTime>> TDmKL::pracovniDoba() const {
    // Nothing when the parameter table is closed or has no row; otherwise the from and to times of
    // its current row.
    if (!ciselniky_->QParamP->isActive() || ciselniky_->QParamP->isEmpty())
        return std::nullopt;
    return std::pair{ciselniky_->QParamPVPrOd->asDateTime(), ciselniky_->QParamPVPrDo->asDateTime()};
}

QString TDmKL::stanice() const {
    return IdPc;
}

void TDmKL::ohlas(const QString& text, tk::MessageIcon ikona) {
    Ohlas(text, ikona);
}

TRezervaceCekatelu::VysledekObjednani
TDmKL::objednej(const TerminCekatele& t, const QString& rcPacienta, const QString& jmenoPac,
                const std::function<void(const tk::WrittenRow&)>& vZapisu) {
    const std::optional<Pracoviste> p = ciselniky_->NajdiPracoviste(t.objekt);
    // An unknown workplace is an error thrown to the caller, not a refusal.
    if (!p)
        throw tk::DatabaseError(QStringLiteral("Pracoviště \"%1\" neexistuje.").arg(t.objekt));
    Kurz k;
    k.objKod = p->kod;
    const QDate den = tk::toDate(t.zacatek);
    k.od = den;
    // The minute of the day comes from the time past the day's start, rounded so a floating error
    // cannot drop a minute: 9:30 gives 570 even if the division yields 569.9999.
    k.minuta = int(std::lround((t.zacatek - tk::fromDate(den)) / tk::kMinute));
    k.doba = t.doba;
    k.rc = rcPacienta;
    k.jmeno = jmenoPac;
    k.kodPrac = t.kodPrac;
    // The write inside objednejDen calls this hook; Konec clears it on every way out, exceptions
    // included, so a later booking by hand never calls it.
    zapisCekatele_ = vZapisu;
    struct Konec {
        std::function<void(const tk::WrittenRow&)>& zapis;
        ~Konec() { zapis = nullptr; }
    } konec{zapisCekatele_};
    try {
        QString nezalozeno; // no day is founded here
        objednejDen(k, den, *p, false, nezalozeno);
    } catch (const TerminObsazen& o) {
        return {StavObjednani::Obsazeno, o.jmeno};
    } catch (const tk::Abort&) {
        // A rule refused (the day is locked, the row changed meanwhile) and has told the user why.
        return {StavObjednani::Odmitnuto, QString()};
    }
    return {StavObjednani::Objednano, QString()};
}

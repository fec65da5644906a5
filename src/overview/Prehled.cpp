#include "Prehled.h"

#include "data/rezervace/Rezervace.h"
#include "overview/PKalendar.h"
#include "overview/PanelSeznamu.h"
#include "overview/PanelVyberu.h"

#include "toolkit/core/Clock.h"
#include "toolkit/core/Errors.h"
#include "toolkit/widgets/Guarded.h"

TPrehled::TPrehled(TRezervace& rezervace, TPanelVyberu& vyber, TPanelSeznamu& seznam, TPKalendar& kalendar,
                   QObject* parent)
    : QObject(parent), rez_(rezervace), GBObdobi(&vyber), PSeznam(&seznam), PKalendar(&kalendar) {
    connect(GBObdobi, &TPanelVyberu::vyberZmenen, this, tk::guarded(this, &TPrehled::ObnovVyber));
    PSeznam->obnovVyber = [this] { ObnovVyber(); };
    GBObdobi->predHledanimObjektu = [this](const QString& kod) {
        return PotlacitObnovu ? tk::ReadAhead() : CtiPredem(kod);
    };
    PSeznam->nepracovniDen = [this] { return GBObdobi->NepracovniDen; };
    PSeznam->ctiObnovuPredem = [this] { return CtiPredem(); };
    PSeznam->poZalozeniDne = [this] {
        // After a step from one of the client's bookings, the list lands on the same time of the new day.
        if (CilovyCas > 0 && !GBObdobi->vyber().rcpText.trimmed().isEmpty())
            PSeznam->NajdiCas(CilovyCas);
    };
    connect(PSeznam, &TPanelSeznamu::dvojklikSeznamu, this,
            tk::guarded(this, &TPrehled::DBGridSeznamDblClick));

    // Moving the selected date through time, and the week calendar's clicks turned into the selection.
    connect(GBObdobi, &TPanelVyberu::posunDne, this, tk::guarded(this, &TPrehled::UpDwDenClick));
    connect(GBObdobi, &TPanelVyberu::posunTydne, this, tk::guarded(this, &TPrehled::UpDwTydenClick));
    connect(GBObdobi, &TPanelVyberu::posunMesice, this, tk::guarded(this, &TPrehled::UpDwMesicClick));
    PSeznam->poNavigaci = [this](tk::DBNavigator::Button b) { NavigatorClick(b); };
    connect(PKalendar, &TPKalendar::denVybran, this, tk::guarded(this, &TPrehled::KalendarDenClick));
    connect(PKalendar, &TPKalendar::denKRezervaci, this, tk::guarded(this, &TPrehled::KalendarDenDblClick));
    connect(PKalendar, &TPKalendar::radekVybran, this, tk::guarded(this, &TPrehled::KalendarRadekClick));
    connect(PKalendar, &TPKalendar::radekKRezervaci, this,
            tk::guarded(this, &TPrehled::KalendarRadekDblClick));
    connect(PKalendar, &TPKalendar::tydenPosun, this, tk::guarded(this, &TPrehled::KalendarTydenClick));

    // The small buttons that preset the selection for printing or for booking.
    connect(GBObdobi, &TPanelVyberu::predvolbaObjektu, this, tk::guarded(this, &TPrehled::BbTiskOClick));
    connect(GBObdobi, &TPanelVyberu::predvolbaKlienta, this, tk::guarded(this, &TPrehled::BbTiskKClick));
    connect(GBObdobi, &TPanelVyberu::predvolbaPracovnika, this, tk::guarded(this, &TPrehled::BbTiskPClick));
}

// ----------------------------------------------------------------------------------------------------
// The selection's refresh

Vyber TPrehled::vyber() const {
    Vyber v = GBObdobi->vyber();
    v.zobrazeni = PSeznam->zobrazeni();
    return v;
}

tk::ReadAhead TPrehled::CtiPredem(const std::optional<QString>& hledanyObjekt) {
    ObnovaVyberu o;
    o.vyber = vyber();
    o.kodDne = GBObdobi->kodDne();
    if (hledanyObjekt) {
        o.vyber.objKod = *hledanyObjekt;
        o.vyber.objNazvano = true;
        o.kodDne = o.vyber.obj ? hledanyObjekt : std::nullopt;
        o.hledanyObjekt = hledanyObjekt;
    }
    o.rezim = PSeznam->rezimTlacitka();
    o.now = tk::clock().now();
    o.den = o.vyber.datum;
    o.pondeli = o.vyber.datum.addDays(1 - o.vyber.datum.dayOfWeek());
    o.objektKalendare = o.vyber.objKod;
    return rez_.CtiObnovuPredem(o);
}

void TPrehled::ObnovVyber() {
    if (PotlacitObnovu)
        tk::abort();
    // One round trip to a server for what the refresh reads.
    const tk::ReadAhead predem = CtiPredem();
    SestavSeznam();
    const RezimTlacitka rezimSeznamu = PSeznam->rezimTlacitka();
    GBObdobi->ZvyrazniDen();

    const Vyber v = vyber();
    if (v.zapisovatelny())
        PSeznam->NavigatorProhlizeni();
    else
        PSeznam->NavigatorJenCteni();

    const auto rezim = static_cast<RezimTlacitka>(urciRezimTlacitka(v, rez_.QReserve->isEmpty()));
    PSeznam->NastavRezimTlacitka(rezim);
    // The from-today condition of the list must always match the mode shown.
    if (rezim == RezimTiskK || rezimSeznamu == RezimTiskK)
        SestavSeznam();
}

void TPrehled::SestavSeznam() {
    const Vyber v = vyber();
    DenTydne = v.datum.dayOfWeek();
    PSeznam->SestavSeznam(v);
    if (pocetPolozek)
        pocetPolozek(rez_.QReserve->recordCount());
    SestavKalendar();
}

void TPrehled::SestavKalendar() {
    PKalendar->SestavKalendar(GBObdobi->datum(), DenTydne, GBObdobi->vyber().objKod,
                              GBObdobi->nazevObjektu());
}

void TPrehled::NastavRezervaci() {
    GBObdobi->zvolObdobi(Obdobi::Den);
    GBObdobi->filtrujObjekt(true);
    GBObdobi->filtrujKlienta(false);
    GBObdobi->filtrujPracovnika(false);
    PSeznam->zobraz(Zobrazeni::Vse);
}

void TPrehled::DBGridSeznamDblClick() {
    tk::Dataset& q = *rez_.QReserve;
    if (q.isEmpty() || q.recNo() == 0)
        return;
    const QString objekt = rez_.QReserveObjekt->asString();
    const QDate den = tk::toDate(rez_.QReserveVDen->asDateTime());
    {
        // The workplace's name and permanent worker follow its code; the refresh waits for the whole
        // selection.
        struct Potlaceni {
            bool& flag;
            ~Potlaceni() { flag = false; }
        } potlaceni{PotlacitObnovu};
        PotlacitObnovu = true;
        rez_.PosledniIDRes = rez_.QReserveIDRes->asInteger();
        GBObdobi->nastavKodObjektu(objekt);
        GBObdobi->NastavDatum(den);
    }
    GBObdobi->filtrujKlienta(false);
    GBObdobi->filtrujPracovnika(false);
    GBObdobi->filtrujObjekt(true);
    GBObdobi->zvolObdobi(Obdobi::Den);
    PSeznam->zobraz(Zobrazeni::Vse);
    ObnovVyber();
    q.locate(QStringLiteral("IDRes"), rez_.PosledniIDRes);
    for (tk::Dataset* d : rez_.dnyTydne())
        if (d->isActive())
            d->locate(QStringLiteral("IDRes"), rez_.PosledniIDRes);
}

// ----------------------------------------------------------------------------------------------------
// Moving through time

void TPrehled::posunObdobi(int dny, bool up) {
    // The list's current time travels along, so that the same slot is found on the new day.
    tk::Dataset& q = *rez_.QReserve;
    if (q.isActive() && !q.isEmpty() && rez_.QReserveDatumCas->asDateTime() > 0)
        CilovyCas = rez_.QReserveDatumCas->asDateTime();
    const int krok = up ? dny : -dny;
    CilovyCas += krok;
    GBObdobi->NastavDatum(GBObdobi->datum().addDays(krok));
    ObnovVyber();
    PSeznam->NajdiCas(CilovyCas);
}

void TPrehled::UpDwDenClick(bool up) {
    posunObdobi(1, up);
}

void TPrehled::UpDwTydenClick(bool up) {
    posunObdobi(7, up);
}

void TPrehled::UpDwMesicClick(bool up) {
    // Thirty days, not a calendar month: the weekday moves by two.
    posunObdobi(30, up);
}

void TPrehled::NavigatorClick(tk::DBNavigator::Button) {
    // The list is not rebuilt; only the calendar's marks and strips follow the change, read in one round
    // trip to a server.
    const QDate datum = GBObdobi->datum();
    const tk::ReadAhead predem =
        rez_.CtiKalendarPredem(GBObdobi->vyber().objKod, datum.addDays(1 - datum.dayOfWeek()));
    SestavKalendar();
}

void TPrehled::KalendarDenClick(const QDate& datum) {
    GBObdobi->NastavDatum(datum);
    ObnovVyber();
}

void TPrehled::KalendarDenDblClick(const QDate& datum) {
    GBObdobi->NastavDatum(datum);
    NastavRezervaci();
    ObnovVyber();
}

void TPrehled::KalendarRadekClick(int idRes) {
    // A row the list does not hold (another period, mode or filter) leaves the list where it is.
    tk::Dataset& q = *rez_.QReserve;
    if (q.isActive() && !q.isEditing())
        q.locate(QStringLiteral("IDRes"), idRes);
}

void TPrehled::KalendarRadekDblClick(const QDate& datum, int den, int idRes) {
    VybranyIDRes = idRes;
    GBObdobi->NastavDatum(datum);
    NastavRezervaci();
    ObnovVyber();
    rez_.dnyTydne().at(den)->locate(QStringLiteral("IDRes"), VybranyIDRes);
    rez_.QReserve->locate(QStringLiteral("IDRes"), VybranyIDRes);
}

void TPrehled::KalendarTydenClick(int dny) {
    GBObdobi->NastavDatum(GBObdobi->datum().addDays(dny));
    ObnovVyber();
}

// ----------------------------------------------------------------------------------------------------
// Presets

void TPrehled::BbTiskOClick() {
    NastavRezervaci();
}

void TPrehled::BbTiskKClick() {
    GBObdobi->zvolObdobi(Obdobi::Vse);
    GBObdobi->filtrujKlienta(true);
    PSeznam->zobraz(Zobrazeni::Obsazene);
    GBObdobi->filtrujObjekt(false);
    GBObdobi->filtrujPracovnika(false);
}

void TPrehled::BbTiskPClick() {
    GBObdobi->zvolObdobi(Obdobi::Den);
    GBObdobi->filtrujPracovnika(true);
    PSeznam->zobraz(Zobrazeni::Obsazene);
    GBObdobi->filtrujObjekt(false);
    GBObdobi->filtrujKlienta(false);
}

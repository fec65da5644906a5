/*
 * Opens and owns the code-list windows. Each opener creates its window on first call through
 * vytvorJednou and places it only then; later calls reuse the window where it stands. A QPointer
 * field turns null when its window is destroyed, so the next call creates it anew. List openers
 * first settle any half-written row, sort the data, position on the caller's code, store that code
 * as the pick, then show the window. The destructor deletes the windows that still exist.
 */
#include "Ciselniky.h"

#include "FoBlokRes.h"
#include "FoCekatele.h"
#include "FoHistorie.h"
#include "FoKlient.h"
#include "FoNabidka.h"
#include "FoObjekt.h"
#include "FoParamP.h"
#include "FoPracovP.h"
#include "FoSeznamP.h"
#include "FoSvatek.h"

#include "data/cekatele/Cekatele.h"
#include "data/ciselniky/CiselnikyDat.h"
#include "data/historie/Historie.h"
#include "data/rezervace/Rezervace.h"
#include "toolkit/core/Dialogs.h"

TCiselniky::TCiselniky(TCiselnikyDat& ciselnikyDat, TRezervace& rezervace, THistorie& historie,
                       TCekatele& cekatele, QWidget& hlavni, TVyberKodu& vyber)
    : cis_(ciselnikyDat), rez_(rezervace), historie_(historie), cekatele_(cekatele), hlavni_(hlavni),
      vyber_(vyber), napoveda_(hlavni) {
    // Used until the main window sets its own function.
    vybraneDatum = [] { return QDate::currentDate(); };
}

TCiselniky::~TCiselniky() {
    // Deleting a null pointer does nothing, so windows never opened or already destroyed are
    // skipped.
    for (QWidget* w : std::initializer_list<QWidget*>{FoKlient, FoObjekt, FoSeznamP, FoPracovP, FoSvatek,
                                                      FoParamP, FoBlokRes, FoHistorie, FoCekatele, FoNabidka})
        delete w;
}

void ukazOkno(QWidget* okno) {
    okno->show();
    okno->raise();
    okno->activateWindow();
    okno->setFocus();
}

namespace {

template <class Okno, class Vytvor>
Okno* vytvorJednou(QPointer<Okno>& okno, int Left, int Top, Vytvor vytvor) {
    // Position applied only at creation; an existing window keeps wherever it was moved.
    if (!okno) {
        okno = vytvor();
        okno->move(Left, Top);
    }
    return okno;
}

void najdi(tk::Dataset* d, const QString& pole, const QString& kod) {
    // With an empty code the dataset stays on its current row.
    if (kod.isEmpty())
        return;
    tk::LocateOptions partial;
    partial.partialKey = true;
    d->locate(pole, kod, partial);
}

// A row being written in the list is never dropped by opening the list anew (which re-sorts it): the user
// stores it first, or goes back to finish it; nothing is lost either way.
template <class Okno> bool rozepsanyZaznamVyresen(Okno* okno, tk::Dataset* d) {
    if (!d->isEditing())
        return true;
    // If the user declines, the window holding the row is brought forward and the opening stops.
    if (!tk::dialogs().question(
            QStringLiteral("V okně \"%1\" je rozepsaný záznam.\r\nUložit jej a pokračovat?")
                .arg(okno ? okno->windowTitle() : QString()),
            false, QStringLiteral("Rozepsaný záznam"))) {
        if (okno)
            ukazOkno(okno);
        return false;
    }
    // Stored as by the window's own Post, so that the window returns to browsing with it; a refused post
    // says why and leaves the row being written.
    if (okno)
        okno->ulozZaznam();
    else
        d->post();
    // True only if the post ended editing; a refused post leaves the row being written, and the
    // caller stops.
    return !d->isEditing();
}

template <class Okno>
void otevriSeznam(Okno* okno, int Mode, tk::Dataset* d, const QString& pole, const QString& Code,
                  TVyberKodu& vyber) {
    // Tag carries the mode for the window: 0 editor, 1 picker.
    okno->Tag = Mode;
    // Search reset, positioning and storing the pick come before showing, so the window opens on
    // the caller's row.
    okno->nastavVychoziHledani();
    najdi(d, pole, Code);
    vyber.VybranyKod = Code;
    ukazOkno(okno);
    okno->fokusMrizky();
}

} // namespace

void TCiselniky::OtevriObjekty(int Left, int Top, int Mode, const QString& Code) {
    if (!rozepsanyZaznamVyresen(FoObjekt.data(), cis_.QObjekt))
        return;
    // Sorted before the window is created or shown.
    cis_.SeradObjekty(0);
    auto* okno = vytvorJednou(FoObjekt, Left, Top, [this] { return new TFoObjekt(*this, cis_); });
    otevriSeznam(okno, Mode, cis_.QObjekt, QStringLiteral("Kod"), Code, vyber_);
}

void TCiselniky::OtevriKlienty(int Left, int Top, int Mode, const QString& Code) {
    // A client may be being written in the card as well as in the list.
    if (!(FoKlient ? rozepsanyZaznamVyresen(FoKlient.data(), cis_.QPacienti)
                   : rozepsanyZaznamVyresen(FoSeznamP.data(), cis_.QPacienti)))
        return;
    cis_.SeradPacienty(1);
    auto* okno = vytvorJednou(FoSeznamP, Left, Top, [this] { return new TFoSeznamP(*this, cis_); });
    // Fewer than 9 characters: a client identifier, else a birth number.
    const QString pole = Code.size() < 9 ? QStringLiteral("IDPacienta") : QStringLiteral("RC");
    otevriSeznam(okno, Mode, cis_.QPacienti, pole, Code, vyber_);
}

void TCiselniky::OtevriPracovniky(int Left, int Top, int Mode, const QString& Code) {
    if (!rozepsanyZaznamVyresen(FoPracovP.data(), cis_.QPracov))
        return;
    cis_.SeradPracovniky(1);
    auto* okno = vytvorJednou(FoPracovP, Left, Top, [this] { return new TFoPracovP(*this, cis_); });
    otevriSeznam(okno, Mode, cis_.QPracov, QStringLiteral("Kod"), Code, vyber_);
}

void TCiselniky::OtevriKlienta(int Left, int Top) {
    // An existing card keeps its place and is not brought forward.
    if (FoKlient)
        return;
    // Created without a parent and shown without being raised or focused, unlike the windows
    // opened through ukazOkno.
    FoKlient = new TFoKlient(cis_);
    FoKlient->move(Left, Top);
    FoKlient->show();
}

void TCiselniky::OtevriSvatky(int Left, int Top) {
    // The query is opened only when closed, so an open query keeps its current row.
    if (!cis_.QSvatek->isActive())
        cis_.QSvatek->open();
    ukazOkno(vytvorJednou(FoSvatek, Left, Top, [this] { return new TFoSvatek(*this, cis_); }));
}

void TCiselniky::OtevriParametry(int Left, int Top) {
    ukazOkno(vytvorJednou(FoParamP, Left, Top, [this] { return new TFoParamP(cis_, napoveda_); }));
}

void TCiselniky::OtevriBlokRes(int Left, int Top) {
    if (!rez_.QBlokRes->isActive())
        rez_.QBlokRes->open();
    ukazOkno(vytvorJednou(FoBlokRes, Left, Top, [this] { return new TFoBlokRes(rez_, napoveda_); }));
}

void TCiselniky::OtevriHistorii(int Left, int Top, const FiltrHistorie& filtr) {
    TFoHistorie* okno = vytvorJednou(FoHistorie, Left, Top, [this] {
        auto* h = new TFoHistorie(historie_, napoveda_);
        // Set once, at creation. It checks tiskniHistorii at print time, so that function may be
        // assigned after the window exists, and printing does nothing while it is unset.
        h->tiskni = [this, h](const QString& filtr) {
            if (tiskniHistorii)
                tiskniHistorii(h, filtr);
        };
        return h;
    });
    ukazOkno(okno);
    // The filter is applied on every call, after showing, so a reused window switches to the new
    // filter.
    okno->zobraz(filtr);
}

void TCiselniky::OtevriCekatele(int Left, int Top) {
    tk::Dataset* seznam = cekatele_.seznam()->dataset();
    if (!rozepsanyZaznamVyresen(FoCekatele.data(), seznam))
        return;
    cekatele_.serad(2);
    auto* okno = vytvorJednou(FoCekatele, Left, Top, [this] { return new TFoCekatele(*this, cekatele_); });
    // Mode 0 with an empty code: an editor, no positioning, and the stored pick is reset to empty.
    otevriSeznam(okno, 0, seznam, QStringLiteral("RCPacienta"), QString(), vyber_);
}

TFoNabidka* TCiselniky::OtevriNabidku(int Left, int Top, const TerminCekatele& termin) {
    TFoNabidka* okno =
        vytvorJednou(FoNabidka, Left, Top, [this] { return new TFoNabidka(cekatele_, napoveda_); });
    ukazOkno(okno);
    okno->zobraz(termin);
    // Returned so the caller can connect to its signals; while the window exists, each call
    // returns the same one.
    return okno;
}

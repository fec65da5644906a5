/*
 * Connects the main window to the code-list windows. PripojCiselniky creates the TCiselniky owner
 * from the data module's services and gives it the selected date. It points the code-field pickers
 * at its openers and connects each menu action, the list panel's signals and the Ctrl+H and Ctrl+K
 * shortcuts to handlers wrapped in tk::guarded. Each handler opens a window at an offset from the
 * main window's current position. PripojCiselniky must run before any handler fires, since every
 * handler dereferences Ciselniky.
 */
#include "FoKL.h"
#include "codelists/Ciselniky.h"
#include "codelists/FoNabidka.h"
#include "data/SluzbyDat.h"
#include "data/cekatele/Cekatele.h"
#include "data/rezervace/Rezervace.h"
#include "overview/PanelSeznamu.h"
#include "overview/PanelVyberu.h"

#include <QShortcut>

#include "toolkit/core/Errors.h"
#include "toolkit/widgets/Guarded.h"

// The code-list menu: the windows are placed relative to the main window.

void TFoKL::PripojCiselniky() {
    // Receives VyberKodu, whose VybranyKod each list opener sets to the caller's code, so a pick
    // is seen by the main window too.
    Ciselniky = std::make_unique<TCiselniky>(dm_.ciselniky(), dm_.rezervace(), dm_.historie(), dm_.cekatele(),
                                             *this, VyberKodu);
    // Replaces the constructor's default of today; the lambda reads the period box when called, so
    // it always gives its current date.
    Ciselniky->vybraneDatum = [this] { return GBObdobi->datum(); };
    // The code fields' pickers open the same windows the menu does.
    OtevriObjekty = [this](int l, int t, int m, const QString& c) { Ciselniky->OtevriObjekty(l, t, m, c); };
    OtevriKlienty = [this](int l, int t, int m, const QString& c) { Ciselniky->OtevriKlienty(l, t, m, c); };
    OtevriPracovniky = [this](int l, int t, int m, const QString& c) {
        Ciselniky->OtevriPracovniky(l, t, m, c);
    };
    // Connects a menu action to a member handler wrapped in tk::guarded, so each line below names
    // only the pair.
    auto pripoj = [this](QAction* a, void (TFoKL::*handler)()) {
        connect(a, &QAction::triggered, this, tk::guarded(this, handler));
    };
    pripoj(N11Pracoviste, &TFoKL::N11PracovisteClick);
    pripoj(N12VolneDny, &TFoKL::N12VolneDnyClick);
    pripoj(N13Parametry, &TFoKL::N13ParametryClick);
    pripoj(N14Pacienti, &TFoKL::N14PacientiClick);
    pripoj(N15Pracov, &TFoKL::N15PracovClick);
    pripoj(N21BlokRes, &TFoKL::N21BlokResClick);
    pripoj(N22Historie, &TFoKL::N22HistorieClick);
    connect(PSeznam, &TPanelSeznamu::historie, this, tk::guarded(this, &TFoKL::HistorieRadku));
    // Ctrl+H opens the same row history as the list panel's historie signal.
    auto* historie = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_H), this);
    connect(historie, &QShortcut::activated, this, tk::guarded(this, &TFoKL::HistorieRadku));
    pripoj(N23Cekatele, &TFoKL::N23CekateleClick);
    connect(PSeznam, &TPanelSeznamu::cekatele, this, tk::guarded(this, &TFoKL::CekateleTerminu));
    auto* cekatele = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_K), this);
    // Unlike the panel's cekatele signal, the shortcut does nothing unless the list panel reports
    // at least one waiting client.
    connect(cekatele, &QShortcut::activated, this, [this] {
        if (PSeznam->pocetCekatelu() > 0)
            tk::guard([this] { CekateleTerminu(); });
    });
}

// Most windows open 10 right and 51 down from the main window's top-left; holidays and offers use
// 120 down, locks 365 and 155.
void TFoKL::N11PracovisteClick() {
    Ciselniky->OtevriObjekty(x() + 10, y() + 51, 1, QString());
}

void TFoKL::N12VolneDnyClick() {
    Ciselniky->OtevriSvatky(x() + 10, y() + 120);
}

void TFoKL::N13ParametryClick() {
    Ciselniky->OtevriParametry(x() + 10, y() + 51);
}

void TFoKL::N14PacientiClick() {
    Ciselniky->OtevriKlienty(x() + 10, y() + 51, 0, QString());
}

void TFoKL::N15PracovClick() {
    Ciselniky->OtevriPracovniky(x() + 10, y() + 51, 0, QString());
}

void TFoKL::N21BlokResClick() {
    Ciselniky->OtevriBlokRes(x() + 365, y() + 155);
}

void TFoKL::N22HistorieClick() {
    // The selected workplace-day, when one is selected; else all changes.
    FiltrHistorie f;
    if (dm_.rezervace().maVyber()) {
        const Vyber& v = dm_.rezervace().aktualniVyber();
        if (v.denPracoviste()) {
            // Trimmed, so a code stored with surrounding spaces filters by its bare text.
            f.objekt = v.objKod.trimmed();
            f.den = v.datum;
        }
    }
    Ciselniky->OtevriHistorii(x() + 10, y() + 51, f);
}

void TFoKL::HistorieRadku() {
    // An empty optional means the current row gives no filter, and no window opens.
    if (const std::optional<FiltrHistorie> f = dm_.rezervace().FiltrHistorieRadku())
        Ciselniky->OtevriHistorii(x() + 10, y() + 51, *f);
}

void TFoKL::N23CekateleClick() {
    Ciselniky->OtevriCekatele(x() + 10, y() + 51);
}

void TFoKL::CekateleTerminu() {
    // A row without a slot opens nothing.
    const std::optional<TerminCekatele> termin = dm_.cekatele().terminRadku();
    if (!termin)
        return;
    TFoNabidka* okno = Ciselniky->OtevriNabidku(x() + 10, y() + 120, *termin);
    // The list shows the slot again after a booking, whoever got it.
    disconnect(okno, nullptr, this, nullptr);
    // The slot's IDRes is copied at opening. After a booking, ObnovVyber reloads the list, then
    // the row with that IDRes is located again.
    connect(okno, &TFoNabidka::seznamZmenen, this, [this, idRes = termin->idRes] {
        tk::guard([this, idRes] {
            ObnovVyber();
            dm_.rezervace().QReserve->locate(QStringLiteral("IDRes"), idRes);
        });
    });
}

#pragma once

#include "data/cekatele/Cekatele.h"
#include "data/rezervace/Rezervace.h"

#include "toolkit/widgets/DBGrid.h"
#include "toolkit/widgets/DBNavigator.h"

#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QWidget>
#include <functional>
#include <optional>

class TRezervace;
class TCekatele;

// The reservation list with what drives it: the record navigator, the universal button, the lock mark,
// the display box "Zobrazit" and the list grid on its tab. It is the one place that knows the navigator's
// layouts and hints.
class TPanelSeznamu : public QWidget {
    Q_OBJECT
public:
    TPanelSeznamu(TRezervace& rezervace, TCekatele& cekatele, QWidget* parent);

    // Set by the main window: its refresh; the selected day's kind (0 a working day of the workplace);
    // what follows a founded day (the list moves to the target time).
    std::function<void()> obnovVyber;
    std::function<int()> nepracovniDen;
    std::function<void()> poZalozeniDne;
    // The reads of the refresh, sent ahead (see TRezervace::CtiObnovuPredem).
    std::function<tk::ReadAhead()> ctiObnovuPredem;
    // Prints a report of the project beside the program over the list, by its name.
    std::function<void(const QString& sestava)> tiskniSestavu;

    // Handlers.
    // The universal button: prints the list of a workplace's or a worker's day, or a client's bookings,
    // or founds the day in mode "Nový D"; then the refresh.
    void BbTiskNovyClick();

    // The display mode of the display box.
    Zobrazeni zobrazeni() const;
    // Rebuilds the list for the selection in the universal button's current mode.
    void SestavSeznam(const Vyber& vyber);
    // Sets the universal button's mode, caption and hint; the client mode also turns the display box into
    // "Vše"/"Aktuální".
    void NastavRezimTlacitka(RezimTlacitka rezim);
    RezimTlacitka rezimTlacitka() const;
    // Moves the list to the row that starts at `cas`, past a marker row.
    void NajdiCas(tk::TDateTime cas);
    // Founds the working day of the selection (the universal button's "Nový D").
    void ZalozNovyDen();

    // The navigator's layouts: before the first refresh, for a selection that can be written, for one
    // that cannot, and while a row is written.
    void NavigatorStart();
    void NavigatorProhlizeni();
    void NavigatorJenCteni();
    void NavigatorUprava();
    static const QStringList& napovedyNavigatoru();

    // The lock of the workplace-day taken or released: the list and the display box wait meanwhile.
    void denZamcen();
    void denOdemcen();

    // The display box checked as a click would, refreshing.
    void zobraz(Zobrazeni zobrazeni);
    // The display box hidden while a notice covers its place, and shown again.
    void ukazZobrazeni(bool ukazat);
    bool zobrazeniVidet() const;
    // The locked main window shows none of the list; the password shows it.
    void skryjPredHeslem();
    void ukazPoHesle();
    // "Opakovat" can be used now (it is shown and enabled): Ctrl+O does what its click does.
    bool lzeOpakovat() const;
    // "Čekatelé: N" on a free slot: the count read again (`znovu`: also for the same slot, the waiting
    // list changed), shown when there are any. The count shown now, 0 when hidden.
    void ukazCekatele(bool znovu);
    int pocetCekatelu() const;

    // Runs after a navigator button's action succeeded; set by the overview.
    std::function<void(tk::DBNavigator::Button)> poNavigaci;

Q_SIGNALS:
    // A double click on a row of the list.
    void dvojklikSeznamu();
    // "Opakovat" was clicked.
    void opakovat();
    // The history of the current row's slot was asked for (the list's context menu).
    void historie();
    // "Čekatelé: N" was clicked.
    void cekatele();

private:
    QLabel* LbBlok;
    tk::DBNavigator* Navigator;
    QPushButton* BbTiskNovy;
    QPushButton* BbOpakovat; // a course of visits from the booked row; the main window handles it
    QPushButton* BbCekatele; // the waiting clients that fit the free slot; the main window handles it
    std::optional<TerminCekatele> cekateleTermin_;
    int cekatelePocet_ = 0;
    QGroupBox* GBZobraz;
    QRadioButton *RBZVolno, *RBZObsazeno, *RBZVse;
    QTabWidget* PgCReserve;
    QWidget* TbSSeznam;
    tk::DBGrid* DBGridSeznam;
    QMenu* MnSeznam; // the list's context menu

    void vytvor();
    void obnov();

    TRezervace& rez_;
    TCekatele& cekatele_;
};

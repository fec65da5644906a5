#pragma once

#include "codelists/Ciselniky.h"
#include "data/rezervace/Rezervace.h"
#include "overview/Prehled.h"

#include "toolkit/core/DateTime.h"
#include "toolkit/core/IniFile.h"
#include "toolkit/widgets/DBNavigator.h"
#include "toolkit/widgets/WindowKeyFilter.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

class TSluzbyDat;
class TPanelVyberu;
class TPanelSeznamu;
class TPanelDetailu;
class TPKalendar;
class TFoVytizeni;
namespace rv {
class RvProject;
}

// The main window. It composes its panels (the selection box, the reservation detail, the reservation
// list, the week calendar) and wires them to each other and to the data
// module, whose record rules report their changes of mode by signals. It is created locked: only the
// disabled selection box, the password prompt and the picture are shown until the access password is
// given. The start sequence runs when the window first becomes active.
class TFoKL : public QMainWindow {
    Q_OBJECT
public:
    // `dm`: the data module, owned by the caller and living longer than the window. `programFolder`: the
    // folder of the program, with or without a trailing separator; empty means the folder of the running
    // executable. The settings file is looked for in its parent when the folder's own name has six
    // characters.
    explicit TFoKL(TSluzbyDat& dm, const QString& programFolder = QString(), QWidget* parent = nullptr);
    ~TFoKL() override;

    TSluzbyDat& dm() const { return dm_; }

    // The overview's refresh and its writable-selection preset (overview/Prehled.h), for whoever drives the
    // window.
    void ObnovVyber() { Prehled->ObnovVyber(); }
    void NastavRezervaci() { Prehled->NastavRezervaci(); }

    // The opening routines of the list windows (Left, Top, Mode, Code); the code fields' pick requests
    // call them. They open the code-list windows; a test may put a recorder in their place.
    std::function<void(int Left, int Top, int Mode, const QString&Code)> OtevriObjekty, OtevriKlienty,
        OtevriPracovniky;
    // The selection as the controls hold it now.
    Vyber vyber() const { return Prehled->vyber(); }

    // The report project beside the program, reading the list and the parameter row; the universal
    // button prints through it.
    std::unique_ptr<rv::RvProject> RvKalendo;
    // The same project reading the history window's list, for its "Tisk".
    std::unique_ptr<rv::RvProject> RvHistorie;

    // Hooks. ukonciProgram ends the program (by default it quits the application's event loop once the
    // running handler has returned).
    std::function<void()> ukonciProgram;

    bool isUnlocked() const { return unlocked_; }
    QString statusText(int panel) const; // panel 0..3
    void setStatusText(int panel, const QString& text);

    // Variables of the main window's unit, living for the whole run.
    QString SlozkaProgramu; // the program's folder with a trailing separator
    QString SlozkaKN;       // SlozkaProgramu less its last 7 characters: the settings file's folder
    std::unique_ptr<tk::IniFile> IniSoubor;
    bool StartNeprobehl = true;
    int ChybyPripojeni = 0;
    bool VerzeOK = false;
    TVyberKodu VyberKodu;                       // shared with the list windows
    QString& VybranyKod = VyberKodu.VybranyKod; // a code picked in a list window, waiting for delivery
    std::unique_ptr<TCiselniky> Ciselniky;      // the code-list windows and their opening routines
    // How the starts of this run went: once a start could not use a database, only the service and help
    // menus are offered while the own database stays out of reach.
    enum class Start { Bezchybny = 0, BezDatabaze = 1 };
    Q_ENUM(Start)
    Start StavStartu = Start::Bezchybny;

    // Panels.
    TPanelVyberu* GBObdobi;
    TPanelDetailu* GBDetail;
    TPanelSeznamu* PSeznam;
    TPKalendar* PKalendar;
    // The selection box, the list and the calendar driven as one; a child of the window, so that it
    // outlives the panels, whose controls still report while the window is torn down.
    TPrehled* Prehled;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The maintenance commands' side of the window (FoKLUdrzba.cpp) shows its notices and menu marks.
    friend class OknoUdrzbyKL;

    // Handlers.
    void FormCreate();
    void FormActivate();
    void FormKeyDown(QKeyEvent* event);
    bool FormKeyPress(QWidget* receiver, QKeyEvent* event); // true when the key was swallowed
    // All of the window's keys, seen before its controls see them; true when the key was swallowed.
    bool klavesaOkna(QWidget* control, QKeyEvent* key);
    void FormClose();
    void BtOKClick();
    bool EdHesloKeyPress(QKeyEvent* event); // true when the key was swallowed
    void N11PracovisteClick();
    void N12VolneDnyClick();
    void N13ParametryClick();
    void N14PacientiClick();
    void N15PracovClick();
    void N21BlokResClick();
    // The history window: from the menu for the selected workplace-day, from the list for its row's slot.
    void N22HistorieClick();
    void HistorieRadku();
    // The waiting list from the menu; the waiting clients that fit the free slot of the list's current
    // row ("Čekatelé: N" and Ctrl+K), one of whom is booked into it.
    void N23CekateleClick();
    void CekateleTerminu();
    // The occupancy window, for the selected date and workplace (FoKLVytizeni.cpp).
    void N24VytizeniClick();
    void N2RedukceClick();
    void N31ZalohaClick();
    void N32ObnovaClick();
    void N33InstalaceClick();
    void N3XClick();
    void N41NapovedaClick();
    void N4OaplikaciClick();

    // The start sequence: the data layer connects and opens the databases (data/StartDat.h); the window
    // shows the wait, the upgrade notice and the refusals, and sets its menu items and status bar.
    void OtevriData();
    // "Opakovat" (and Ctrl+O): a course of further visits from the booked row of a writable selection.
    void BbOpakovatClick();

    // Menu.
    QMenu *N1Ciselniky, *N2Rezervace, *N3Servis, *N4Napoveda;
    QAction *N11Pracoviste, *N12VolneDny, *N13Parametry, *N14Pacienti, *N15Pracov;
    QAction *N21BlokRes, *N22Historie, *N2Redukce;
    QAction* N23Cekatele;
    QAction* N24Vytizeni;
    QPointer<TFoVytizeni> FoVytizeni;
    QAction *N31Zaloha, *N32Obnova, *N33Instalace, *N3X;
    QAction *N41Napoveda, *N4Oaplikaci;

    // Locked window.
    QLabel* LbHeslo;
    QLineEdit* EdHeslo;
    QPushButton* BtOK;
    QLabel* ImgUvod;
    QLabel* LbZprava;

    QStatusBar* StatusBar;
    std::array<QLabel*, 4> StatusPanels{};

    void PripojCiselniky();
    void vytvorMenu();
    void vytvorZamceni();
    void vytvorStatusBar();
    void pripojPanely();
    void PripojTisk();
    void spustStart();
    void dorucVybranyKod();
    void odemkni();
    void ukazPocetRezervaci(); // the caption of the unlocked window
    void ukonci();             // ukonciProgram, or the queued quit

    TSluzbyDat& dm_;
    bool unlocked_ = false;
    bool activating_ = false;
    bool returningFromModal_ = false;
    bool closing_ = false;
    std::unique_ptr<tk::WindowKeyFilter> klavesy_;
};

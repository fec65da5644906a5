#pragma once

#include "FoNapovedaP.h"
#include "VyberKodu.h"

#include <QDate>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class TCiselnikyDat;
class TRezervace;
class THistorie;
class TCekatele;
class TFoObjekt;
class TFoSeznamP;
class TFoPracovP;
class TFoKlient;
class TFoSvatek;
class TFoParamP;
class TFoBlokRes;
class TFoHistorie;
class TFoCekatele;
class TFoNabidka;
struct FiltrHistorie;
struct TerminCekatele;

// The code-list windows of the program: each is created by its opening routine when it does not exist,
// destroyed when the user closes it, and placed relative to the main window given here. The three list
// openers also serve as pickers: the pick comes back through the shared picker state. Each window is
// handed only the data service it works on: the code lists, the reservations' lock rows, the history or
// the waiting list.
class TCiselniky {
public:
    TCiselniky(TCiselnikyDat& ciselnikyDat, TRezervace& rezervace, THistorie& historie, TCekatele& cekatele,
               QWidget& hlavni, TVyberKodu& vyber);
    ~TCiselniky(); // destroys the windows that exist
    TCiselniky(const TCiselniky&) = delete;
    TCiselniky& operator=(const TCiselniky&) = delete;

    TVyberKodu& vyber() { return vyber_; }
    // The main window's position, which the windows' offsets count from.
    int Left() const { return hlavni_.x(); }
    int Top() const { return hlavni_.y(); }
    // The date selected in the main window (the holidays' import year); today when not set.
    std::function<QDate()> vybraneDatum;
    // The help window, which the main window and the code-list windows open with F1.
    TNapoveda& napoveda() { return napoveda_; }

    // Mode 0 editor, 1 picker; Code the caller's current code, positioned on and kept as the pick.
    void OtevriObjekty(int Left, int Top, int Mode, const QString& Code);
    void OtevriKlienty(int Left, int Top, int Mode, const QString& Code);
    void OtevriPracovniky(int Left, int Top, int Mode, const QString& Code);
    void OtevriKlienta(int Left, int Top);
    void OtevriSvatky(int Left, int Top);
    void OtevriParametry(int Left, int Top);
    void OtevriBlokRes(int Left, int Top);
    // The history window (one), showing what the filter passes.
    void OtevriHistorii(int Left, int Top, const FiltrHistorie& filtr);
    // Prints the history window's list, the filter described in words; set by the program, which holds
    // the reports.
    std::function<void(QWidget* okno, const QString& filtr)> tiskniHistorii;
    // The waiting list (editor).
    void OtevriCekatele(int Left, int Top);
    // The waiting clients that fit a free slot (one window, showing the slot given last).
    TFoNabidka* OtevriNabidku(int Left, int Top, const TerminCekatele& termin);

    QPointer<TFoObjekt> FoObjekt;
    QPointer<TFoSeznamP> FoSeznamP;
    QPointer<TFoPracovP> FoPracovP;
    QPointer<TFoKlient> FoKlient;
    QPointer<TFoSvatek> FoSvatek;
    QPointer<TFoParamP> FoParamP;
    QPointer<TFoBlokRes> FoBlokRes;
    QPointer<TFoHistorie> FoHistorie;
    QPointer<TFoCekatele> FoCekatele;
    QPointer<TFoNabidka> FoNabidka;

private:
    TCiselnikyDat& cis_;
    TRezervace& rez_;
    THistorie& historie_;
    TCekatele& cekatele_;
    QWidget& hlavni_;
    TVyberKodu& vyber_;
    TNapoveda napoveda_;
};

// Makes a window visible and gives it the focus.
void ukazOkno(QWidget* okno);

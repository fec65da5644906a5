#pragma once

#include "data/rezervace/Rezervace.h"

#include "toolkit/core/DateTime.h"
#include "toolkit/widgets/DBNavigator.h"

#include <QDate>
#include <QObject>
#include <functional>

class TRezervace;
class TPanelVyberu;
class TPanelSeznamu;
class TPKalendar;

// The reservation overview: the selection box, the reservation list and the week calendar driven as one.
// Every change of the selection comes here and rebuilds the list and the calendar; the spinners, the
// calendar's headers, slots and week buttons and a double click on the list move the selection; the small
// buttons of the selection box preset it for booking or printing. The main window owns it beside the
// panels and shows what it reports.
class TPrehled : public QObject {
    Q_OBJECT
public:
    TPrehled(TRezervace& rezervace, TPanelVyberu& vyber, TPanelSeznamu& seznam, TPKalendar& kalendar,
             QObject* parent = nullptr);

    // The selection as the controls hold it now.
    Vyber vyber() const;

    // The refresh of the selection: the list, the week calendar, the date's frame, the navigator and the
    // universal button.
    void ObnovVyber();
    void SestavSeznam();
    void SestavKalendar();
    // The writable selection preset: "Den", the workplace filter alone, "Vše".
    void NastavRezervaci();
    // A double click on the list: the writable selection of the clicked row's workplace and day, with
    // the row current.
    void DBGridSeznamDblClick();

    // Moving through time and the week calendar's clicks.
    void UpDwDenClick(bool up);
    void UpDwTydenClick(bool up);
    void UpDwMesicClick(bool up);
    void NavigatorClick(tk::DBNavigator::Button button);
    void KalendarDenClick(const QDate& datum);
    void KalendarDenDblClick(const QDate& datum);
    void KalendarRadekClick(int idRes);
    void KalendarRadekDblClick(const QDate& datum, int den, int idRes);
    void KalendarTydenClick(int dny);

    // The preset buttons of the selection box.
    void BbTiskOClick();
    void BbTiskKClick();
    void BbTiskPClick();

    // Told the number of rows of the list after each rebuild; set by the main window.
    std::function<void(int pocet)> pocetPolozek;

    int DenTydne = 0;
    tk::TDateTime CilovyCas = 0; // the time the list moves to on the next day shown
    bool PotlacitObnovu = false; // the refresh waits while several controls of the selection change
    int VybranyIDRes = 0;        // the slot double-clicked in the calendar, kept across the refresh

private:
    void posunObdobi(int dny, bool up);
    // The reads of the refresh sent ahead (TRezervace::CtiObnovuPredem), with the selection as it stands;
    // where `hledanyObjekt` is given, as it will stand once that code typed is looked up and names a
    // workplace.
    tk::ReadAhead CtiPredem(const std::optional<QString>& hledanyObjekt = std::nullopt);

    TRezervace& rez_;
    TPanelVyberu* const GBObdobi;
    TPanelSeznamu* const PSeznam;
    TPKalendar* const PKalendar;
};

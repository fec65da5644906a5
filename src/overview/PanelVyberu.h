#pragma once

#include "toolkit/widgets/CodeField.h"
#include "toolkit/widgets/UpDown.h"

#include "data/rezervace/Rezervace.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

class TCiselnikyDat;
class QKeyEvent;

// The selection box "Výběr období" (GBObdobi): the period, the selected date with its coloured frame and
// spinners, and the three filters with their code fields, names and quick buttons. Every change of the
// selection is told by `vyberZmenen`, which the overview wires to its refresh.
class TPanelVyberu : public QGroupBox {
    Q_OBJECT
public:
    TPanelVyberu(TCiselnikyDat& ciselniky, QWidget* parent);

    // Sets the selected date without running its change handler.
    void NastavDatum(const QDate& datum);
    // Colours the frame of the selected date after its kind of day (working, Saturday, Sunday, holiday).
    void ZvyrazniDen();
    // The workplace whose days ZvyrazniDen tells (the filter on and the code naming one); none: the
    // clinic's days.
    std::optional<QString> kodDne() const;
    // The selection as the box holds it (the display mode is not the box's: it stays at its default).
    Vyber vyber() const;

    // Called when a code typed into EdVObj is about to be looked up, before the refresh that follows:
    // what it returns is held while the look-up and the refresh run (the overview's reads sent ahead).
    std::function<tk::ReadAhead(const QString& kod)> predHledanimObjektu;

    // The permanent worker of the workplace last looked up from EdVObj; "00" when none.
    QString StalyPracovnik = QStringLiteral("00");
    // 0 a working day; +1 a Saturday, +2 a Sunday, +10 a holiday the workplace does not work on.
    int NepracovniDen = 0;

    // What the overview and the main window ask of the box. Checking a period or a filter runs its handler
    // as a click would; the overview keeps the order of its presets, each step refreshing.
    void zvolObdobi(Obdobi obdobi);
    void filtrujObjekt(bool zapnout);
    void filtrujKlienta(bool zapnout);
    void filtrujPracovnika(bool zapnout);
    // Types a code into a filter's field, with the field's look-up.
    void nastavKodObjektu(const QString& kod);
    void nastavKlienta(const QString& rc);
    QDate datum() const;
    QString nazevObjektu() const;
    // The names of the filters empty, and the date's frame in the box's own colour: the start's look.
    void smazNazvy();
    void skryjZvyrazneni();
    // The clients come from the Kinemo register: the client filter says it looks them up by birth number.
    void klientiZKinema();
    // The code fields appear once the password is given.
    void ukazKodovaPole();
    // A code picked in a list window goes to the field that asked for it (its pick mark waiting); the marks
    // are forgotten when the main window is active again.
    bool cekaNaKod() const;
    void dorucKod(const QString& kod);
    void zrusZnackyVyberu();

Q_SIGNALS:
    // The selection changed: a period or filter checked, the date or a code changed.
    void vyberZmenen();
    // A code field asks for its list window as a picker, starting at `kod` (double click or F7); the field
    // has set its pick mark.
    void vybratObjekt(const QString& kod);
    void vybratKlienta(const QString& kod);
    void vybratPracovnika(const QString& kod);
    // The spinners: the selected date a day, a week or thirty days up or down.
    void posunDne(bool nahoru);
    void posunTydne(bool nahoru);
    void posunMesice(bool nahoru);
    // The small buttons that preset the selection: booking or printing a workplace's day ("R", "T"), a
    // client's bookings, a worker's day.
    void predvolbaObjektu();
    void predvolbaKlienta();
    void predvolbaPracovnika();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void EdVDatumChange();
    void EdVDatumExit();
    bool EdVDatumKeyPress(QKeyEvent* event); // true when the key was swallowed
    // The code fields: look-up on every change, zero fill on leaving; their pickers ask the main window.
    void EdVObjChange();
    void EdVObjExit();
    void EdVRCPChange();
    bool EdVRCPKeyPress(QKeyEvent* event); // true when the key was swallowed
    void EdVKPrChange();
    void EdVKPrExit();

    QRadioButton *RBVDen, *RBVTyden, *RBVMesic, *RBVRok, *RBVVse;
    QLabel* LbZvyrazni;
    QDateEdit* EdVDatum;
    QLabel *LbMesic, *LbTyden, *LbDen;
    TUpDown *UpDwMesic, *UpDwTyden, *UpDwDen;
    QPushButton *BbOjednat, *BbTiskO, *BbTiskK, *BbTiskP;
    QCheckBox *ChBVObj, *ChBVRCP, *ChBVKPr;
    QLineEdit *EdVObj, *EdVRCP, *EdVKPr;
    QLabel *LbVNazObj, *LbVJmPac, *LbVJmPr;
    // Each code with its name and picker.
    tk::CodeField *KodVObj, *KodVRCP, *KodVKPr;

    void vytvor();
    void pripoj();
    void obnov();
    bool poleEvent(QObject* watched, QEvent* event);

    TCiselnikyDat& cis_;
};

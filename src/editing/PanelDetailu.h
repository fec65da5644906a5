#pragma once

#include "toolkit/widgets/CodeField.h"
#include "toolkit/widgets/DBCheckBox.h"
#include "toolkit/widgets/DBEdit.h"
#include "toolkit/widgets/UpDown.h"

#include <QGroupBox>
#include <QLabel>

class TRezervace;
class TCiselnikyDat;
class QKeyEvent;
class QMouseEvent;
class QTimer;

// The detail of the current reservation, "Detail rezervace" (GBDetail): the row's start, end and length,
// its workplace, client and worker, and the done flag, in data-aware fields of the reservation list.
class TPanelDetailu : public QGroupBox {
    Q_OBJECT
public:
    TPanelDetailu(TRezervace& rezervace, TCiselnikyDat& ciselniky, QWidget* parent);

    // Copies the selection's client into the row being written (Insert, Ctrl+left or right click).
    void KopirujKlienta();

    // The step buttons work only while a row is written.
    void povolKroky(bool povolit);
    // Puts the focus into the control of a field of the reservation list.
    void fokusPole(const QString& pole);
    // The warning colours back to black when the workplace-day is released.
    void zrusVarovani();

    // A code picked in a list window goes into the field that asked for it (its pick mark waiting), while a
    // row is written; the marks are forgotten when the main window is active again.
    bool cekaNaKod() const;
    void dorucKod(const QString& kod);
    void zrusZnackyVyberu();

Q_SIGNALS:
    // The client's or worker's field asks for its list window as a picker, starting at `kod` (double click
    // or F7); the field has set its pick mark.
    void vybratKlienta(const QString& kod);
    void vybratPracovnika(const QString& kod);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void EdDDatumChange();
    bool EdDDatumKeyPress(QKeyEvent* event); // true when the key was swallowed
    void EdDDatumExit();
    void EdDCasDoChange();
    void EdDRCPChange();
    void doplnJmenoKlienta(); // the client's name into the row, for the birth number shown
    // The pickers: a double click into an empty field starts the list at the selection's code.
    void EdDRCPPick(bool byDoubleClick);
    void EdDRCPKeyDown(QKeyEvent* event);
    bool EdDRCPMouseDown(QMouseEvent* event); // true when the click was taken
    void EdDObjChange();
    void EdDKPrChange();
    void EdDKPrPick(bool byDoubleClick);
    void EdDKPrEnter();
    void EdDKPrExit();
    void UpDwHodClick(bool nahoru);
    void UpDw10minClick(bool nahoru);
    void UpDwMinClick(bool nahoru);
    void UpDwDobaClick(bool nahoru);

    QLabel *LbKdy, *LbPomlcka, *LbDoba, *LbMin, *LbKde, *LbDNazObj, *LbKdo, *LbKym, *LbDJmPr;
    tk::DBEdit *EdDDatum, *EdDCasDo, *EdDDoba, *EdDObj, *EdDRCP, *EdDJmPac, *EdDKPr;
    TUpDown *UpDwHod, *UpDw10min, *UpDwMin, *UpDwDoba;
    tk::DBCheckBox* ChBDHotovo;
    // Each code with its name and picker (the workplace's has none: it is never typed into).
    tk::CodeField *KodDObj, *KodDRCP, *KodDKPr;

    void vytvor();
    void pripoj();
    bool piseSe() const; // the row is in edit or insert state
    void posunStart(double oKolik);

    TRezervace& rez_;
    TCiselnikyDat& cis_;
    // The client is looked up once the keys that came together are taken (a pasted or scanned number, keys
    // typed faster than a look-up on a server): one look-up for the text they leave, not one per key.
    QTimer* hledaniKlienta_;
    QString jmenoPredHledanim_; // the row's name when the look-up was asked for: a name typed since wins
};

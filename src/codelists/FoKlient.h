#pragma once

#include "toolkit/widgets/DBEdit.h"
#include "toolkit/widgets/DBNavigator.h"
#include "toolkit/widgets/WindowKeyFilter.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QWidget>
#include <memory>

class TCiselnikyDat;

// Checks a birth number as typed (blanks ignored, PosudRC). An empty text, and a text that is not a whole
// number ("Toto není tvar RČ" is shown whatever `Show` says), leave `Error` untouched; otherwise `Error`
// tells whether the number is wrong, and `Show` lets a wrong one be reported with "Chybné RČ".
void KontrolaRC(const QString& Text, bool Show, bool& Error);

// The client card "Klient": every detail of the clients list's current row, the birth-number check and
// the insurer's abbreviation. It moves with the list; closing it drops an unposted change.
class TFoKlient : public QWidget {
    Q_OBJECT
public:
    explicit TFoKlient(TCiselnikyDat& cis, QWidget* parent = nullptr);

    // Stores the row being written, as the navigator's Post does.
    void ulozZaznam();

    // The abbreviation of an insurer's code, empty for an unknown one.
    static QString ZkratkaZP(const QString& kod);

    void FormCreate();
    void FormClose();
    bool FormKeyPress(QKeyEvent* event);
    void EdRCExit();
    bool EdRCKeyPress(QKeyEvent* event);
    void EdDatNarExit();
    bool EdDatNarKeyPress(QKeyEvent* event);
    void EdKodZPChange();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    tk::DBEdit *EdTitul, *EdPrijmeni, *EdJmeno, *EdUlice, *EdPSC, *EdMisto, *EdTelefon, *EdMail, *EdRC,
        *EdDatNar, *EdKodZP, *EdID;
    QPlainTextEdit* MemPoznamka;
    QFrame* PanelZP;
    QLabel* LbZkrZP;
    tk::DBNavigator* Navigator;

    void ukazPoznamku();
    void zapisPoznamku();
    TCiselnikyDat& cis_;
    bool ukazuji_ = false;
    double odmitnuteDatum_ = 0; // the birth date the focus was last brought back for

    // The window's keys, and the leaving of the checked fields, before the controls see them.
    bool klavesaOkna(QWidget* control, QKeyEvent* key);
    bool odchodPole(QObject* watched, QEvent* event);
    std::unique_ptr<tk::WindowKeyFilter> klavesy_;
};

#pragma once

#include "toolkit/widgets/DBCheckBox.h"
#include "toolkit/widgets/DBEdit.h"
#include "toolkit/widgets/DBNavigator.h"
#include "toolkit/widgets/WindowKeyFilter.h"

#include <QLabel>
#include <QStatusBar>
#include <QWidget>
#include <memory>

class TCiselnikyDat;
class TNapoveda;

// The parameters "Parametry": the one row of working hours, lunch pause, working days, the password and
// the client source. Edited only after the navigator's Edit; it cannot be closed while edited.
class TFoParamP : public QWidget {
    Q_OBJECT
public:
    TFoParamP(TCiselnikyDat& cis, TNapoveda& napoveda, QWidget* parent = nullptr);

    void FormActivate();
    bool FormClose(); // false: refused
    bool FormKeyDown(QKeyEvent* event);
    bool FormKeyPress(QKeyEvent* event);
    void NavigatorClick(tk::DBNavigator::Button button);
    bool EdHesloClick();
    void EdHesloExit();
    bool EdHesloKeyPress(QKeyEvent* event);
    // The check of an hour or minute typed, made as the field is left; false (said) when it is refused.
    bool CasPlati(tk::DBEdit* pole);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel *LbPrDoba, *LbHod1, *LbMin1, *LbHod2, *LbMin2;
    tk::DBEdit *EdPrOdH, *EdPrOdM, *EdPrDoH, *EdPeDoM, *EdPPOdH, *EdPPOdM, *EdPPDoH, *EdPPDoM;
    tk::DBCheckBox *ChBPP, *ChBSo, *ChBNe, *ChBSvatek, *ChBDbKN;
    tk::DBEdit* EdHeslo;
    tk::DBNavigator* Navigator;
    QStatusBar* StatusBar;

    void zamaskuj();
    tk::DBEdit* casovePole(QObject* watched) const;
    bool casovaUdalost(tk::DBEdit* pole, QEvent* event);
    TCiselnikyDat& cis_;
    TNapoveda& napoveda_;
    QVariant puvodniCas_; // the value of the time field as it was entered

    // The window's keys, and the time fields' and the password's own events, before the controls see them.
    bool klavesaOkna(QWidget* control, QKeyEvent* key);
    bool udalostPole(QObject* watched, QEvent* event);
    std::unique_ptr<tk::WindowKeyFilter> klavesy_;
};

/*
 * Declares a separate window over the locked workplace-days of a TRezervace, showing them in a
 * grid with a navigator, a status bar and a label; it holds its TRezervace and TNapoveda by
 * reference, so both must outlive it, and owns its key filter.
 */
#pragma once

#include "toolkit/widgets/DBGrid.h"
#include "toolkit/widgets/DBNavigator.h"
#include "toolkit/widgets/WindowKeyFilter.h"

#include <QLabel>
#include <QStatusBar>
#include <QWidget>
#include <memory>

// The locks of workplace-days "Blokované rezervace": deleting one frees its workplace-day for everybody.
class TRezervace;
class TNapoveda;

class TFoBlokRes : public QWidget {
    Q_OBJECT
public:
    TFoBlokRes(TRezervace& rezervace, TNapoveda& napoveda, QWidget* parent = nullptr);

    void FormCreate();
    void FormClose();
    bool FormKeyDown(QKeyEvent* event);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    tk::DBGrid* DBGrid1;
    tk::DBNavigator* Navigator;
    QStatusBar* StatusBar;
    QLabel* PanelPC;

    TRezervace& rez_;
    TNapoveda& napoveda_;
    std::unique_ptr<tk::WindowKeyFilter> klavesy_;
};

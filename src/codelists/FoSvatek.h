#pragma once

#include "toolkit/widgets/DBGrid.h"
#include "toolkit/widgets/DBNavigator.h"
#include "toolkit/widgets/WindowKeyFilter.h"

#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QWidget>
#include <memory>

class TCiselniky;
class TCiselnikyDat;

// The holidays "Svátky": typed by hand in the grid, or a whole year replaced by the Czech public holidays
// with "Import" (the year of the date selected in the main window).
class TFoSvatek : public QWidget {
    Q_OBJECT
public:
    TFoSvatek(TCiselniky& ciselniky, TCiselnikyDat& cis, QWidget* parent = nullptr);

    int RokImportu = 0;

    void FormCreate();
    void FormActivate();
    void FormClose();
    bool FormKeyDown(QKeyEvent* event);
    bool FoGridKeyDown(QKeyEvent* event);
    bool FoGridKeyPress(QKeyEvent* event);
    void BbImportClick();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    tk::DBGrid* FoGrid;
    tk::DBNavigator* DBNavigator;
    QPushButton* BbImport;
    QStatusBar* StatusBar;

    TCiselniky& ciselniky_;
    TCiselnikyDat& cis_;

    // The window's keys before the controls see them.
    bool klavesaOkna(QWidget* control, QKeyEvent* key);
    std::unique_ptr<tk::WindowKeyFilter> klavesy_;
};

#pragma once

#include "data/historie/Historie.h"

#include "toolkit/widgets/DBGrid.h"
#include "toolkit/widgets/DBNavigator.h"
#include "toolkit/widgets/DateEdit.h"
#include "toolkit/widgets/WindowKeyFilter.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QWidget>
#include <functional>
#include <memory>

class THistorie;
class TNapoveda;

// "Historie změn": who booked, moved or cancelled which slot, when and from which station, newest
// first; the history is only read here. The filters (a workplace-day, a client, a station, the days of
// the change) apply together when "Filtrovat" is clicked or Enter is pressed in one of them; F3 goes to
// the client's box. "Tisk" (Ctrl+P) prints the list as filtered.
class TFoHistorie : public QWidget {
    Q_OBJECT
public:
    TFoHistorie(THistorie& historie, TNapoveda& napoveda, QWidget* parent = nullptr);

    // Shows the history the filter passes, its parts put into the filter's boxes.
    void zobraz(const FiltrHistorie& filtr);
    // The filter the boxes give.
    FiltrHistorie filtr() const;
    // Applies the boxes' filter.
    void Filtrovat();
    // The applied filter in words, as the printed list's header says it.
    QString popisFiltru() const;
    // Prints the list with the filter's description; set by the window's owner.
    std::function<void(const QString& filtr)> tiskni;
    void Tisk();
    bool FormKeyDown(QKeyEvent* event);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLineEdit* EdHObjekt;
    QCheckBox* CBHDen;
    tk::DateEdit* DEHDen;
    QLineEdit* EdHledat; // the client
    QLineEdit* EdHStanice;
    QCheckBox* CBHObdobi;
    QCheckBox* CBHRadek; // only the row the window was opened for, while there is one
    std::optional<int> idRes_;
    tk::DateEdit *DEHOd, *DEHDo;
    QPushButton *BbHFiltrovat, *BbHTisk;
    FiltrHistorie pouzity_; // the filter the list shows
    tk::DBGrid* HGrid;
    tk::DBNavigator* Navigator;
    QStatusBar* StatusBar;
    QLabel* PanelPocet;

    THistorie& historie_;
    TNapoveda& napoveda_;
    std::unique_ptr<tk::WindowKeyFilter> klavesy_;
};

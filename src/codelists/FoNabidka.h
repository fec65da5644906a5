#pragma once

#include "data/cekatele/Cekatele.h"

#include "toolkit/widgets/DBGrid.h"
#include "toolkit/widgets/WindowKeyFilter.h"

#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QWidget>
#include <memory>

class TNapoveda;

// "Čekatelé na termín": the waiting clients that fit one free slot, priority first, then the longest
// waiting. Enter, a double click or "Objednat" books the chosen one into the slot; Esc leaves.
class TFoNabidka : public QWidget {
    Q_OBJECT
public:
    TFoNabidka(TCekatele& cekatele, TNapoveda& napoveda, QWidget* parent = nullptr);
    ~TFoNabidka() override;

    // Shows the entries that fit the slot.
    void zobraz(const TerminCekatele& termin);
    const TerminCekatele& termin() const { return termin_; }
    // Books the current entry; the window closes when it is booked, and shows the offer again otherwise.
    void Objednat();
    bool FormKeyDown(QKeyEvent* event);

Q_SIGNALS:
    // A booking was tried: the reservation list is to be read again, booked or not.
    void seznamZmenen();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* LbNTermin;
    tk::DBGrid* NGrid;
    QPushButton* BbNObjednat;
    QStatusBar* StatusBar;

    TCekatele& cekatele_;
    TNapoveda& napoveda_;
    TerminCekatele termin_;
    // Goes before the controls do: no key reaches a window half taken down.
    std::unique_ptr<tk::WindowKeyFilter> klavesy_;
};

#pragma once

// The program as its entry builds it, on a temporary installation: the data module, the main window and
// the hidden help window, with the recording dialogs installed. Ending the program is recorded instead
// of quitting the test.

#include "support/KalendoFixture.h"
#include "support/Ovladac.h"
#include "support/tk_TestEnv.h"

#include "app/FoKL.h"
#include "codelists/FoNapovedaP.h"
#include "data/DmKL.h"
#include "editing/PanelDetailu.h"
#include "overview/PKalendar.h"
#include "overview/PanelSeznamu.h"
#include "overview/PanelVyberu.h"

#include "toolkit/core/Errors.h"
#include "toolkit/widgets/Look.h"

#include <QApplication>
#include <QTest>
#include <memory>

using tk::setTag;
using tk::tagOf;

namespace kltest {

// Lets pending window messages through as the program's own waiter does, without sleeping: the wait
// window takes the activation from the main window and gives it back.
class EventWaiter : public tk::Waiter {
public:
    void processEvents() override { QCoreApplication::processEvents(); }
    void wait(int) override {}
};

class Program {
public:
    explicit Program(ProgramFolder& folder, bool ownWaiter = true)
        : Program(folder.slozkaProgramu(), ownWaiter) {}
    // A program installed in an existing folder (a station of its own beside the test).
    explicit Program(const QString& slozkaProgramu, bool ownWaiter = true) {
        if (ownWaiter)
            tk::setWaiter(std::make_unique<EventWaiter>());
        dm_ = std::make_unique<TDmKL>(slozkaProgramu);
        window = std::make_unique<TFoKL>(*dm_, slozkaProgramu);
        window->ukonciProgram = [this] { ++ended; };
        window->Ciselniky->napoveda().vytvor();
    }
    ~Program() {
        window.reset();
        dm_.reset();
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    TFoKL& w() { return *window; }
    // The program's data module, as the entry gives it to the main window.
    TDmKL& dm() { return *dm_; }

    // The window becomes active: shown the first time, then brought back from another window, as when the
    // user switches to another program and back.
    bool activate() {
        if (!window->isVisible()) {
            window->show();
        } else {
            if (!other_) {
                other_ = std::make_unique<QWidget>();
                other_->resize(100, 100);
            }
            other_->show();
            other_->activateWindow();
            if (!QTest::qWaitForWindowActive(other_.get()))
                return false;
        }
        window->activateWindow();
        return QTest::qWaitForWindowActive(window.get());
    }

    // Types a password and presses OK.
    void givePassword(const QString& text) {
        kltest::ovladac<QLineEdit>(window.get(), "EdHeslo")->clear();
        QTest::keyClicks(kltest::ovladac<QLineEdit>(window.get(), "EdHeslo"), text);
        kltest::klikni(kltest::ovladac<QPushButton>(window.get(), "BtOK"));
    }

private:
    std::unique_ptr<TDmKL> dm_; // before the window, which it outlives

public:
    std::unique_ptr<TFoKL> window;
    int ended = 0;

private:
    std::unique_ptr<QWidget> other_;
};

// A control's place in the main window's working area, whichever panel holds it.
inline QRect vOkne(const QWidget* control) {
    const auto* okno = qobject_cast<const QMainWindow*>(control->window());
    const QWidget* plocha = okno ? okno->centralWidget() : control->window();
    return QRect(control->mapTo(plocha, QPoint(0, 0)), control->size());
}

inline bool menuEnabled(QMenu* menu) {
    return menu->menuAction()->isEnabled();
}

} // namespace kltest

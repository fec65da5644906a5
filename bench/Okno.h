#pragma once

// The program's main window as the benchmark drives it: built as the program's entry builds it, its
// controls found by their names, the selection set as a user would set it.

#include "Common.h"

#include "app/FoKL.h"
#include "codelists/Ciselniky.h"
#include "codelists/FoNapovedaP.h"
#include "data/DmKL.h"
#include "overview/PanelSeznamu.h"
#include "overview/PanelVyberu.h"

#include "toolkit/core/Errors.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <functional>
#include <memory>

namespace bench {

// A control of the main window's panels, found by its design name as a user's script would.
template <class T> T* control(QWidget& panel, const char* name) {
    auto* c = panel.findChild<T*>(QString::fromLatin1(name));
    if (!c)
        throw tk::DatabaseError(QStringLiteral("no control %1").arg(QLatin1String(name)));
    return c;
}

// The program as its entry builds it: the data module, the main window and the hidden help window.
class Program {
public:
    explicit Program(const QString& folder) {
        dm = std::make_unique<TDmKL>(folder);
        w = std::make_unique<TFoKL>(*dm, folder);
        w->ukonciProgram = [] {};
        w->Ciselniky->napoveda().vytvor();
    }
    ~Program() {
        w.reset();
        dm.reset();
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Shows the window and lets it become active, which runs the start sequence; true when it ends at the
    // password prompt.
    bool start() {
        w->show();
        w->activateWindow();
        QElapsedTimer t;
        t.start();
        while ((w->StartNeprobehl || !w->isActiveWindow()) && t.elapsed() < 60000)
            QApplication::processEvents();
        QApplication::processEvents();
        return !w->StartNeprobehl && w->ChybyPripojeni == 0 && w->VerzeOK &&
               control<QLineEdit>(*w, "EdHeslo")->isVisible();
    }

    std::unique_ptr<TDmKL> dm;
    std::unique_ptr<TFoKL> w;
};

void setSelection(TFoKL& w, const std::function<void()>& changes);
QRadioButton* periodButton(TPanelVyberu& v, Obdobi o);
void workplaceSelection(TFoKL& w, Obdobi o, const QDate& day, const QString& workplace = measuredWorkplace());
QVariant scalar(TDmKL& dm, const QString& sql, const QList<tk::Bound>& binds = {},
                const QList<tk::FieldType>& types = {});

} // namespace bench

#include "app/Program.h"

#include "app/FoKL.h"
#include "codelists/Ciselniky.h"
#include "codelists/FoNapovedaP.h"
#include "data/SluzbyDat.h"

#include "toolkit/core/Dialogs.h"
#include "toolkit/widgets/WidgetDialogs.h"

#include <QCoreApplication>
#include <memory>

int SpustKalendo(const QString& slozkaProgramu) {
    QCoreApplication::setApplicationName(QStringLiteral("Kalendo"));
    // The boxes' buttons and the file dialogs speak Czech like the rest of the program.
    tk::installCzechQtTexts();
    tk::setDialogs(std::make_unique<tk::WidgetDialogs>());

    // The data module first, then the main window, then the help window (hidden). The data module is
    // owned here and outlives every window; the main window's closing frees the help and code-list
    // windows and ends the loop.
    auto dm = VytvorDataProgramu(slozkaProgramu);
    auto okno = std::make_unique<TFoKL>(*dm, slozkaProgramu);
    okno->Ciselniky->napoveda().vytvor();
    okno->show();
    // The start sequence runs when the window becomes active; ask for it rather than wait for the window
    // manager to give it.
    okno->activateWindow();
    const int result = QCoreApplication::exec();
    okno.reset();
    return result;
}

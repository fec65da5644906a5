#include "FoKL.h"

#include "data/SluzbyDat.h"
#include "data/rezervace/Rezervace.h"
#include "occupancy/FoVytizeni.h"
#include "overview/PanelVyberu.h"

// "2 Rezervace" -> "4 Vytížení": the occupancy window, made on first use and freed when closed.

void TFoKL::N24VytizeniClick() {
    // The month of the selected date; the selected workplace when the selection names one.
    QString objekt;
    if (dm_.rezervace().maVyber()) {
        const Vyber& v = dm_.rezervace().aktualniVyber();
        if (v.obj && v.objNazvano)
            objekt = v.objKod.trimmed();
    }
    if (!FoVytizeni) {
        FoVytizeni = new TFoVytizeni(dm_.ciselniky(), dm_.spolecne(), dm_.ProjektSestav(), this);
        FoVytizeni->move(x() + 10, y() + 51);
    }
    FoVytizeni->zobraz(GBObdobi->datum(), objekt);
    FoVytizeni->show();
    FoVytizeni->raise();
    FoVytizeni->activateWindow();
}

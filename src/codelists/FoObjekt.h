#pragma once

#include "FoSeznam.h"

class TCiselnikyDat;

// The workplaces list "Pracoviště", edited in place in the grid. Besides the shared list behaviour its
// status bar explains the selected column, and the permanent worker's cell is filled by picking from the
// workers list (window mode 2 while that pick is under way).
class TFoObjekt : public TFoSeznam {
    Q_OBJECT
public:
    TFoObjekt(TCiselniky& ciselniky, TCiselnikyDat& cis, QWidget* parent = nullptr);

    void FoGridColEnter();
    void FoGridColExit();
    void FoGridDblClick() override;

protected:
    void serad(int poradi) override;
    bool dalsiKlavesa(QKeyEvent* event) override;

private:
    TCiselnikyDat& cis_;
    bool naBunceKPr() const;
    void vyberPracovnika();
};

#pragma once

#include "FoSeznam.h"

class TCiselnikyDat;

// The workers list "Rehabilitační pracovníci", edited in place in the grid; only browsed when the
// workers come from the Kinemo database.
class TFoPracovP : public TFoSeznam {
    Q_OBJECT
public:
    TFoPracovP(TCiselniky& ciselniky, TCiselnikyDat& cis, QWidget* parent = nullptr);
    void FormCreate();

protected:
    void serad(int poradi) override;

private:
    TCiselnikyDat& cis_;
};

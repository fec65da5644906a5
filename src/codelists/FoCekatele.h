#pragma once

#include "FoSeznam.h"

class TCekatele;

// "Čekatelé": the waiting list, edited in place in the grid like the workplaces. The client's cell and
// the workplace's cell are filled by typing or by picking (F7 or a double click) from the clients or the
// workplaces list (window mode 2 while that pick is under way); an empty workplace means any.
class TFoCekatele : public TFoSeznam {
    Q_OBJECT
public:
    TFoCekatele(TCiselniky& ciselniky, TCekatele& cekatele, QWidget* parent = nullptr);

    void FoGridDblClick() override;

protected:
    void serad(int poradi) override;
    bool dalsiKlavesa(QKeyEvent* event) override;

private:
    TCekatele& cekatele_;
    // The cell being edited is the client's or the workplace's: open its list as a picker.
    bool vyberDoBunky();
};

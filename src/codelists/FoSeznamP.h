#pragma once

#include "FoSeznam.h"

class TCiselnikyDat;

// The clients list "Seznam klientů"; its grid only browses, the client card edits. Clients from the
// Kinemo database are only browsed.
class TFoSeznamP : public TFoSeznam {
    Q_OBJECT
public:
    TFoSeznamP(TCiselniky& ciselniky, TCiselnikyDat& cis, QWidget* parent = nullptr);
    void FormCreate();
    void NavigatorClick(tk::DBNavigator::Button button) override;

protected:
    void serad(int poradi) override;
    QString kodRadku() const override;
    void poVyberu(bool dvojklik) override;
    void mimoVyber(bool dvojklik) override;
    bool dalsiKlavesa(QKeyEvent* event) override;

private:
    TCiselnikyDat& cis_;
    void otevriKartu();
};

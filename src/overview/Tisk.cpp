// The report project of the universal button's printing modes, and the small buttons of the selection box
// that preset the selection for printing or for booking.

#include "app/FoKL.h"
#include "data/DmKL.h"
#include "overview/PanelSeznamu.h"
#include "overview/PanelVyberu.h"
#include "reports/RvSystem.h"

#include "toolkit/core/Errors.h"

// Builds the report project from the data module's project file and binds it to the reservation
// list and the ParamP row. The list panel prints through it, and each report reads its day from
// the selection box's date. GBObdobi and PSeznam are dereferenced here, so they must exist before
// this runs.
void TFoKL::PripojTisk() {
    RvKalendo = std::make_unique<rv::RvProject>(dm_.RvKalendoProjectFile);
    RvKalendo->setSeznam(dm_.QReserve);
    RvKalendo->setRadek(QStringLiteral("ParamP"), dm_.QParamP);
    PSeznam->tiskniSestavu = [this](const QString& sestava) { RvKalendo->ExecuteReport(sestava, this); };
    RvKalendo->denSestavy = [this] { return GBObdobi->EdVDatum->date(); };
    // Each preset button runs its handler on this window inside tk::guard, through a member
    // pointer, so one helper serves all four buttons.
    const auto pripoj = [this](QPushButton* b, void (TFoKL::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, handler] { tk::guard([&] { (this->*handler)(); }); });
    };
    pripoj(GBObdobi->BbTiskO, &TFoKL::BbTiskOClick);
    // Booking a workplace's day and printing it start from the same writable preset.
    pripoj(GBObdobi->BbOjednat, &TFoKL::BbTiskOClick);
    pripoj(GBObdobi->BbTiskK, &TFoKL::BbTiskKClick);
    pripoj(GBObdobi->BbTiskP, &TFoKL::BbTiskPClick);
}

void TFoKL::BbTiskOClick() {
    NastavRezervaci();
}

// The period and the client filter are checked before the other filters are cleared. The header
// says each checked control runs its handler as a click would, so every step refreshes on its own.
void TFoKL::BbTiskKClick() {
    GBObdobi->RBVVse->setChecked(true);
    GBObdobi->ChBVRCP->setChecked(true);
    PSeznam->RBZObsazeno->setChecked(true);
    GBObdobi->ChBVObj->setChecked(false);
    GBObdobi->ChBVKPr->setChecked(false);
}

void TFoKL::BbTiskPClick() {
    GBObdobi->RBVDen->setChecked(true);
    GBObdobi->ChBVKPr->setChecked(true);
    PSeznam->RBZObsazeno->setChecked(true);
    GBObdobi->ChBVObj->setChecked(false);
    GBObdobi->ChBVRCP->setChecked(false);
}

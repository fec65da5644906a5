/*
 * Sets up the clients list on the shared list window. Its code column is RC and its name column
 * VCeleJmeno, while the name search looks in Prijmeni. The grid is always read-only. The client
 * card is opened through TCiselniky by the Insert key, by the navigator's Insert or Edit, and by a
 * double click or Enter outside picker mode. A pick hands back the birth number, or the client's
 * identifier when there is no birth number.
 */
#include "FoSeznamP.h"

#include "Ciselniky.h"

#include "OknoCiselniku.h"
#include "data/ciselniky/CiselnikyDat.h"

#include "data/ciselniky/CiselnikyDat.h"

#include <QKeyEvent>

namespace {

SeznamPopis popis(TCiselnikyDat& cis) {
    SeznamPopis p("FoSeznamP", QStringLiteral("Seznam klientů"), cis.DSPacienti, QStringLiteral("RC"),
                  QStringLiteral("VCeleJmeno"));
    p.hledatNazev = QStringLiteral("Prijmeni");
    p.lbKod = QStringLiteral("RČ");
    // Both the title-click label and the default label read "Jméno", so a name sort and an opening
    // routine show the same text.
    p.lbNazev = p.lbVychozi = QStringLiteral("Jméno");
    p.rezimVychozi = 1;
    // Esc leaves the picker even while the grid is in edit mode.
    p.escVzdy = true;
    p.napovedy = napovedyCiselniku(QStringLiteral("klient"), QStringLiteral("klienta"),
                                   QStringLiteral("Opravit údaje klienta"));
    return p;
}

} // namespace

TFoSeznamP::TFoSeznamP(TCiselniky& ciselniky, TCiselnikyDat& cis, QWidget* parent)
    : TFoSeznam(ciselniky, popis(cis), parent), cis_(cis) {
    const Qt::Alignment center = Qt::AlignCenter;
    FoGrid->setColumns({sloupec(QStringLiteral("RC"), QStringLiteral("RČ *")),
                        sloupec(QStringLiteral("VCeleJmeno"), QStringLiteral("Jméno *")),
                        sloupec(QStringLiteral("Ulice"), QStringLiteral("Bydliště")),
                        sloupec(QStringLiteral("Misto")), // the field's label
                        sloupec(QStringLiteral("DatNar"), QStringLiteral("Narozen"), center),
                        sloupec(QStringLiteral("KodZP"), QStringLiteral("ZP"), center)});
    FoGrid->setReadOnlyGrid(true);
    rozsirSloupce(FoGrid);
    pridejStatusBar({QStringLiteral(" F1"), QStringLiteral("Insert -> Detail")});
    FormCreate();
    resize(700, 420);
}

void TFoSeznamP::FormCreate() {
    // Only the visible buttons follow from navigatorKlientu. Its result is not used because the
    // grid stays read-only either way.
    navigatorKlientu(cis_, Navigator);
}

void TFoSeznamP::serad(int poradi) {
    cis_.SeradPacienty(poradi);
}

QString TFoSeznamP::kodRadku() const {
    // Clients without a birth number are known by their identifier.
    const QString rc = BezMezer(cis_.QPacientiRC->asString());
    // An RC that is empty after BezMezer hands back the trimmed IDPacienta instead.
    return rc.isEmpty() ? cis_.QPacientiIDPacienta->asString().trimmed() : rc;
}

void TFoSeznamP::poVyberu(bool dvojklik) {
    // A pick by double click closes the window, which is deleted on close (pripravOkno) after
    // FormClose has reopened the dataset. A pick by Enter only hides the window.
    if (dvojklik)
        close();
    else
        hide();
}

void TFoSeznamP::otevriKartu() {
    ciselniky_.OtevriKlienta(x() + 10, y() + 10);
}

void TFoSeznamP::mimoVyber(bool) {
    otevriKartu();
}

void TFoSeznamP::NavigatorClick(tk::DBNavigator::Button button) {
    // Replaces the base handler entirely: the grid's mode never switches, and the other buttons
    // act only as the navigator does by itself.
    if (button == tk::DBNavigator::Insert || button == tk::DBNavigator::Edit)
        otevriKartu();
}

// The Insert key opens the card; any other key goes unhandled.
bool TFoSeznamP::dalsiKlavesa(QKeyEvent* event) {
    if (event->key() != Qt::Key_Insert)
        return false;
    otevriKartu();
    return true;
}

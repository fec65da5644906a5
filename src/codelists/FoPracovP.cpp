/*
 * Sets up the workers list on the shared list window. The description handed to the base names
 * DSPracov as the source, Kod as the code column and Prijmeni as the name column, and starts in
 * name search. The constructor then lays out four columns. It lets the grid edit in place only
 * when navigatorKlientu shows the editing buttons.
 */
#include "FoPracovP.h"

#include "Ciselniky.h"
#include "OknoCiselniku.h"

#include "data/ciselniky/CiselnikyDat.h"

namespace {

// This is built before the base constructor runs, because the base moves it into popis_ and wires
// the grid and navigator to its source.
SeznamPopis popis(TCiselnikyDat& cis) {
    SeznamPopis p("FoPracovP", QStringLiteral("Rehabilitační pracovníci"), cis.DSPracov,
                  QStringLiteral("Kod"), QStringLiteral("Prijmeni"));
    p.lbKod = QStringLiteral("Kód");
    p.lbNazev = QStringLiteral("Příjmení");
    p.lbVychozi = QStringLiteral("Jméno");
    p.rezimVychozi = 1;
    // With this set, the navigator's Insert and Edit put the grid into edit mode, and every other
    // button puts it back to browsing.
    p.prepinaMrizku = true;
    p.napovedy = napovedyCiselniku(QStringLiteral("pracovník"), QStringLiteral("pracovníka"),
                                   QStringLiteral("Opravit údaje pracovníka"));
    return p;
}

} // namespace

TFoPracovP::TFoPracovP(TCiselniky& ciselniky, TCiselnikyDat& cis, QWidget* parent)
    : TFoSeznam(ciselniky, popis(cis), parent), cis_(cis) {
    const Qt::Alignment center = Qt::AlignCenter;
    FoGrid->setColumns({sloupec(QStringLiteral("Kod"), QStringLiteral("Kód *"), center),
                        sloupec(QStringLiteral("Titul"), QStringLiteral("Titul")),
                        sloupec(QStringLiteral("Prijmeni"), QStringLiteral("Příjmení *")),
                        sloupec(QStringLiteral("Jmeno"), QStringLiteral("Jméno"))});
    rozsirSloupce(FoGrid);
    LbCo->setText(QStringLiteral("Příjmení"));
    // Search mode 1 searches Prijmeni with Czech letter matching, which agrees with the LbCo text
    // set just above.
    FoGrid->setProperty("Tag", 1);
    FormCreate();
    resize(460, 400);
}

void TFoPracovP::FormCreate() {
    // The grid is read-only when navigatorKlientu returns false, that is, when only browsing
    // buttons are shown.
    FoGrid->setReadOnlyGrid(!navigatorKlientu(cis_, Navigator));
}

void TFoPracovP::serad(int poradi) {
    cis_.SeradPracovniky(poradi);
}

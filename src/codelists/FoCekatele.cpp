/*
 * Sets up the waiting-list window on top of TFoSeznam, which gets a list description built from
 * TCekatele, while this class adds the columns, the status bar and the window size. Ordering is
 * passed on to TCekatele. A double click and F7 share one path: when the grid is editing the
 * client's or the workplace's cell, that cell's list opens as a picker through TCiselniky.
 * Otherwise a double click falls back to the base behaviour, and only in browse mode.
 */
#include "FoCekatele.h"

#include "Ciselniky.h"
#include "OknoCiselniku.h"

#include "data/cekatele/Cekatele.h"
#include "toolkit/core/Errors.h"
#include "toolkit/widgets/Guarded.h"

#include <QKeyEvent>
#include <algorithm>

namespace {

// Runs inside the base initializer, before cekatele_ is bound, so it takes the list as a
// parameter; RCPacienta is the key field and JmenoPac the name field, also the default one.
SeznamPopis popis(const TCekatele& cekatele) {
    SeznamPopis p("FoCekatele", QStringLiteral("Čekatelé"), cekatele.seznam(), QStringLiteral("RCPacienta"),
                  QStringLiteral("JmenoPac"));
    p.lbKod = QStringLiteral("Klient");
    p.lbNazev = p.lbVychozi = QStringLiteral("Jméno");
    p.rezimVychozi = 1;
    p.prazdnyNehledat = true;
    p.prepinaMrizku = true;
    p.napovedy = napovedyCiselniku(QStringLiteral("čekatel"), QStringLiteral("čekatele"),
                                   QStringLiteral("Opravit údaje"));
    return p;
}

} // namespace

TFoCekatele::TFoCekatele(TCiselniky& ciselniky, TCekatele& cekatele, QWidget* parent)
    : TFoSeznam(ciselniky, popis(cekatele), parent), cekatele_(cekatele) {
    const Qt::Alignment center = Qt::AlignCenter;
    QList<tk::GridColumn> columns;
    const Qt::Alignment vlevo = Qt::AlignLeft | Qt::AlignVCenter;
    columns << sloupec(QStringLiteral("RCPacienta"), QStringLiteral("Klient *"), vlevo, 100);
    columns << sloupec(QStringLiteral("JmenoPac"), QString(), vlevo, 180);
    columns << sloupec(QStringLiteral("Objekt"), QStringLiteral("Pracoviště"), center);
    // Field names without diacritics, paired by index with the headings below; the loop runs over
    // dny.size(), so titulky needs at least as many entries.
    const QStringList dny{QStringLiteral("Po"), QStringLiteral("Ut"), QStringLiteral("St"),
                          QStringLiteral("Ct"), QStringLiteral("Pa"), QStringLiteral("So"),
                          QStringLiteral("Ne")};
    const QStringList titulky{QStringLiteral("Po"), QStringLiteral("Út"), QStringLiteral("St"),
                              QStringLiteral("Čt"), QStringLiteral("Pá"), QStringLiteral("So"),
                              QStringLiteral("Ne")};
    for (int i = 0; i < dny.size(); ++i)
        columns << sloupec(dny.at(i), titulky.at(i), center, 30);
    columns << sloupec(QStringLiteral("CasOd"), QStringLiteral("Od *"), center);
    columns << sloupec(QStringLiteral("CasDo"), QStringLiteral("Do *"), center);
    columns << sloupec(QStringLiteral("DatumOd"), QString(), center);
    columns << sloupec(QStringLiteral("DatumDo"), QString(), center);
    columns << sloupec(QStringLiteral("Priorita"), QString(), center);
    columns << sloupec(QStringLiteral("Poznamka"), QString(), vlevo, 160);
    columns << sloupec(QStringLiteral("Zadano"), QString(), center);
    // IdPc gets only its name, so its heading, alignment and width come from sloupec's defaults.
    columns << sloupec(QStringLiteral("IdPc"));
    FoGrid->setColumns(columns);
    Navigator->setFixedWidth(300);
    pridejStatusBar({QStringLiteral(" F1"), QStringLiteral(" F7 vybere klienta nebo pracoviště (prázdné = "
                                                           "kterékoli)")});
    // The wider of 900 and sirkaMrizky's result: a grid needing 1050 px gives a 1050 px window,
    // one needing 700 px gives 900.
    resize(std::max(900, sirkaMrizky(FoGrid, 12)), 420);
}

void TFoCekatele::serad(int poradi) {
    cekatele_.serad(poradi);
}

// Returns false unless the grid is in edit mode and the dataset is editing; a missing selected
// field gives an empty name, which matches neither pickable cell.
bool TFoCekatele::vyberDoBunky() {
    if (FoGrid->mode() != tk::DBGrid::Mode::Edit || !dataset()->isEditing())
        return false;
    tk::Field* pole = FoGrid->selectedField();
    const QString jmeno = pole ? pole->fieldName() : QString();
    if (jmeno == QLatin1String("RCPacienta"))
        vyberZeSeznamu(pole, &TCiselniky::OtevriKlienty);
    else if (jmeno == QLatin1String("Objekt"))
        vyberZeSeznamu(pole, &TCiselniky::OtevriObjekty);
    else
        return false;
    return true;
}

// In edit mode on any other cell a double click does nothing; the base behaviour runs only in
// browse mode.
void TFoCekatele::FoGridDblClick() {
    if (!vyberDoBunky() && FoGrid->mode() == tk::DBGrid::Mode::Browse)
        TFoSeznam::FoGridDblClick();
}

// F7 counts as handled only when a picker opened; otherwise false lets the key go on.
bool TFoCekatele::dalsiKlavesa(QKeyEvent* event) {
    return event->key() == Qt::Key_F7 && vyberDoBunky();
}

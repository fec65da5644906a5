/*
 * Workplace code list window built on TFoSeznam and bound to the DSObjekt dataset. Moving between
 * grid columns swaps the second status panel between a generic text and a hint for that column. In
 * edit mode the KPr cell is filled by picking a worker, by double click or by F7. Sorting is
 * passed to the data layer.
 */
#include "FoObjekt.h"

#include "Ciselniky.h"

#include "OknoCiselniku.h"

#include "data/ciselniky/CiselnikyDat.h"
#include "toolkit/core/Errors.h"
#include "toolkit/widgets/Guarded.h"

#include <QHash>
#include <QKeyEvent>

namespace {

// Kod is the key field and Nazev the name field; one caption serves both the code label and the
// default label.
SeznamPopis popis(TCiselnikyDat& cis) {
    SeznamPopis p("FoObjekt", QStringLiteral("Pracoviště"), cis.DSObjekt, QStringLiteral("Kod"),
                  QStringLiteral("Nazev"));
    p.lbKod = p.lbVychozi = QStringLiteral("Kód");
    p.lbNazev = QStringLiteral("Název");
    p.prazdnyNehledat = true;
    p.prepinaMrizku = true;
    p.napovedy =
        napovedyCiselniku(QStringLiteral("věta"), QStringLiteral("větu"), QStringLiteral("Opravit údaje"));
    return p;
}

const QString kNapoveda = QStringLiteral(" Nápověda");

// Hints are keyed by field name. A name missing from the table gives an empty string, which
// FoGridColEnter treats as no hint.
QString napovedaSloupce(const QString& pole) {
    static const QHash<QString, QString> hints = {
        {QStringLiteral("Interval"), QStringLiteral(" Obvyklá doba použití v minutách")},
        {QStringLiteral("KPr"), QStringLiteral(" Kód stálého rehabilitačního pracovníka (pokud je)")},
        {QStringLiteral("Gpp"),
         QStringLiteral(" Generování polední pauzy při založení nového pracovního dne [A/N]")},
        {QStringLiteral("Gin"),
         QStringLiteral(" Generování intervalů při založení nového pracovního dne [A/N]")},
        {QStringLiteral("So"), QStringLiteral(" Pracovní sobota [A/N]")},
        {QStringLiteral("Ne"), QStringLiteral(" Pracovní neděle [A/N]")},
        {QStringLiteral("Sv"), QStringLiteral(" Práce ve svátek [A/N]")},
    };
    return hints.value(pole);
}

} // namespace

TFoObjekt::TFoObjekt(TCiselniky& ciselniky, TCiselnikyDat& cis, QWidget* parent)
    : TFoSeznam(ciselniky, popis(cis), parent), cis_(cis) {
    const Qt::Alignment center = Qt::AlignCenter;
    QList<tk::GridColumn> columns;
    columns << sloupec(QStringLiteral("Kod"), QStringLiteral("Kód *"), center);
    columns << sloupec(QStringLiteral("Nazev"), QStringLiteral("Název pracoviště *"));
    // The seven remaining fields use their field names as centred column titles.
    for (const char* pole : {"Interval", "KPr", "Gpp", "Gin", "So", "Ne", "Sv"})
        columns << sloupec(QString::fromLatin1(pole), QString::fromLatin1(pole), center);
    FoGrid->setColumns(columns);
    Navigator->setFixedWidth(300);
    pridejStatusBar({QStringLiteral(" F1"), kNapoveda});
    // Exit runs before enter, so the panel is reset to the generic text first and a column without
    // a hint never keeps the previous hint. Moving from Gin to Nazev replaces the Gin hint with "
    // Nápověda", and that text stays.
    connect(FoGrid, &tk::DBGrid::selectedColumnChanged, this, [this] {
        tk::guard([this] {
            FoGridColExit();
            FoGridColEnter();
        });
    });
    // The window is at least 640 wide; a grid needing 800 widens it to 800.
    resize(std::max(640, sirkaMrizky(FoGrid, 12)), 420);
}

void TFoObjekt::serad(int poradi) {
    cis_.SeradObjekty(poradi);
}

void TFoObjekt::FoGridColEnter() {
    tk::Field* f = FoGrid->selectedField();
    const QString hint = f ? napovedaSloupce(f->fieldName()) : QString();
    if (!hint.isEmpty())
        panel(1)->setText(hint);
}

void TFoObjekt::FoGridColExit() {
    panel(1)->setText(kNapoveda);
}

bool TFoObjekt::naBunceKPr() const {
    // The KPr column is found by comparing its field with cis_.QObjektKPr, not by its position.
    return FoGrid->mode() == tk::DBGrid::Mode::Edit && FoGrid->selectedField() == cis_.QObjektKPr;
}

void TFoObjekt::vyberPracovnika() {
    vyberZeSeznamu(cis_.QObjektKPr, &TCiselniky::OtevriPracovniky);
}

void TFoObjekt::FoGridDblClick() {
    // In edit mode, a double click on any other cell does nothing. Only browse mode passes it to
    // the shared handler.
    if (naBunceKPr())
        vyberPracovnika();
    else if (FoGrid->mode() == tk::DBGrid::Mode::Browse)
        TFoSeznam::FoGridDblClick();
}

bool TFoObjekt::dalsiKlavesa(QKeyEvent* event) {
    // Returning false lets the shared list handle the key, including F7 outside the KPr cell.
    if (event->key() == Qt::Key_F7 && naBunceKPr()) {
        vyberPracovnika();
        return true;
    }
    return false;
}

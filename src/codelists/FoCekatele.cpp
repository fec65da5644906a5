#include "FoCekatele.h"

#include "Ciselniky.h"
#include "OknoCiselniku.h"

#include "data/cekatele/Cekatele.h"
#include "toolkit/core/Errors.h"
#include "toolkit/widgets/Guarded.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <algorithm>

namespace {

SeznamPopis popis(const TCekatele& cekatele) {
    SeznamPopis p;
    p.jmeno = "FoCekatele";
    p.titulek = QStringLiteral("Čekatelé");
    p.zdroj = cekatele.seznam();
    p.kodPole = p.hledatKod = QStringLiteral("RCPacienta");
    p.nazevPole = p.hledatNazev = QStringLiteral("JmenoPac");
    p.lbKod = QStringLiteral("Klient");
    p.lbNazev = p.lbVychozi = QStringLiteral("Jméno");
    p.rezimVychozi = 1;
    p.prazdnyNehledat = true;
    p.escVzdy = false;
    p.prepinaMrizku = true;
    p.napovedy = {QStringLiteral("První čekatel"),       QStringLiteral("Předchozí čekatel"),
                  QStringLiteral("Následující čekatel"), QStringLiteral("Poslední čekatel"),
                  QStringLiteral("Přidat čekatele"),     QStringLiteral("Smazat čekatele"),
                  QStringLiteral("Opravit údaje"),       QStringLiteral("Potvrdit změny"),
                  QStringLiteral("Zrušit změny"),        QStringLiteral("Refresh na síti")};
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
    columns << sloupec(QStringLiteral("IdPc"));
    FoGrid->setColumns(columns);
    Navigator->setFixedWidth(300);
    pridejStatusBar({QStringLiteral(" F1"), QStringLiteral(" F7 vybere klienta nebo pracoviště (prázdné = "
                                                           "kterékoli)")});
    rozsirSloupce(FoGrid);
    // Wide enough for every column without scrolling.
    int sirka = FoGrid->verticalHeader()->width() + 2 * FoGrid->frameWidth() +
                FoGrid->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 12;
    for (int i = 0; i < FoGrid->columnCount(); ++i)
        sirka += FoGrid->columnWidth(i);
    resize(std::max(900, sirka), 420);
}

void TFoCekatele::serad(int poradi) {
    cekatele_.serad(poradi);
}

bool TFoCekatele::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        tk::guard([this] { FormActivate(); });
    return TFoSeznam::event(event);
}

void TFoCekatele::FormActivate() {
    if (Tag != 2)
        return;
    QString& kod = ciselniky_.vyber().VybranyKod;
    // A pick that comes after the row was cancelled is dropped.
    if (!kod.isEmpty() && vybiranePole_ && dataset()->isEditing())
        vybiranePole_->setAsString(kod);
    Tag = puvodniRezim_;
    vybiranePole_ = nullptr;
    kod.clear();
}

bool TFoCekatele::vyberDoBunky() {
    if (FoGrid->mode() != tk::DBGrid::Mode::Edit || !dataset()->isEditing())
        return false;
    tk::Field* pole = FoGrid->selectedField();
    const bool klient = pole && pole->fieldName() == QLatin1String("RCPacienta");
    if (!klient && !(pole && pole->fieldName() == QLatin1String("Objekt")))
        return false;
    QString kod = pole->asString().trimmed();
    if (QLineEdit* e = FoGrid->cellEditor())
        kod = e->text().trimmed();
    if (Tag != 2)
        puvodniRezim_ = Tag;
    Tag = 2;
    vybiranePole_ = pole;
    if (klient)
        ciselniky_.OtevriKlienty(ciselniky_.Left() + 10, ciselniky_.Top() + 51, 1, kod);
    else
        ciselniky_.OtevriObjekty(ciselniky_.Left() + 10, ciselniky_.Top() + 51, 1, kod);
    return true;
}

void TFoCekatele::FoGridDblClick() {
    if (!vyberDoBunky() && FoGrid->mode() == tk::DBGrid::Mode::Browse)
        TFoSeznam::FoGridDblClick();
}

void TFoCekatele::mimoVyber(bool) {}

bool TFoCekatele::dalsiKlavesa(QKeyEvent* event) {
    return event->key() == Qt::Key_F7 && vyberDoBunky();
}

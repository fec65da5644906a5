/*
 * Implements the holidays window over cis_.DSSvatek: a grid that is always in edit mode, a
 * navigator, and an Import button. Each activation takes the import year from the date selected in
 * TCiselniky. Import asks for confirmation, refuses years outside 2000 to 2099, and leaves the
 * replacing to ImportujSvatky. A window key filter gives klavesaOkna every key before the
 * controls: F1 for help, Enter for the next column, and a filter on what is typed into a Datum
 * cell. Closing drops an unfinished row and reopens the query.
 */
#include "FoSvatek.h"

#include "Ciselniky.h"
#include "FoNapovedaP.h"

#include "OknoCiselniku.h"

#include "data/ciselniky/CiselnikyDat.h"
#include "toolkit/core/Dialogs.h"
#include "toolkit/core/Errors.h"
#include "toolkit/widgets/Guarded.h"
#include "toolkit/widgets/Keys.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

TFoSvatek::TFoSvatek(TCiselniky& ciselniky, TCiselnikyDat& cis, QWidget* parent)
    : QWidget(parent, Qt::Window), ciselniky_(ciselniky), cis_(cis) {
    pripravOkno(this, "FoSvatek", QStringLiteral("Svátky"));

    FoGrid = new tk::DBGrid(this);
    FoGrid->setObjectName(QStringLiteral("FoGrid"));
    FoGrid->setDataSource(cis_.DSSvatek);
    FoGrid->setColumns({sloupec(QStringLiteral("Datum")), sloupec(QStringLiteral("Nazev"))});
    // The grid stays in edit mode, since nothing in this window switches it back to browsing.
    FoGrid->setMode(tk::DBGrid::Mode::Edit);
    DBNavigator = new tk::DBNavigator(this);
    DBNavigator->setObjectName(QStringLiteral("DBNavigator"));
    DBNavigator->setDataSource(cis_.DSSvatek);
    DBNavigator->setHints(
        napovedyCiselniku(QStringLiteral("věta"), QStringLiteral("větu"), QStringLiteral("Opravit údaje")));
    DBNavigator->setFixedWidth(300);
    BbImport = new QPushButton(QStringLiteral("Import"), this);
    BbImport->setObjectName(QStringLiteral("BbImport"));
    StatusBar = stavovyRadek(this, {QStringLiteral(" F1"), QStringLiteral(" Nápověda")});

    auto* dole = new QHBoxLayout;
    dole->addWidget(DBNavigator);
    dole->addStretch(1);
    dole->addWidget(BbImport);
    auto* sloupec = new QVBoxLayout(this);
    sloupec->setContentsMargins(4, 4, 4, 0);
    sloupec->addWidget(FoGrid, 1);
    sloupec->addLayout(dole);
    sloupec->addWidget(StatusBar);

    connect(BbImport, &QPushButton::clicked, this, tk::guarded(this, &TFoSvatek::BbImportClick));
    klavesy_ = std::make_unique<tk::WindowKeyFilter>(
        this, [this](QWidget* control, QKeyEvent* key) { return klavesaOkna(control, key); });
    resize(520, 420);
    // FormCreate runs after the layout is complete.
    FormCreate();
}

void TFoSvatek::FormCreate() {
    // The latest holiday first.
    if (cis_.QSvatek->isActive())
        cis_.QSvatek->last();
}

bool TFoSvatek::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        tk::guard([this] { FormActivate(); });
    return QWidget::event(event);
}

void TFoSvatek::FormActivate() {
    // The year is read on every activation, so a date chosen in the main window while this window
    // was open counts when the user returns.
    RokImportu = ciselniky_.vybraneDatum().year();
    BbImport->setToolTip(QStringLiteral("Import svátků ČR pro rok ") + QString::number(RokImportu) +
                         QStringLiteral(" (rok dle vybraného data)"));
}

void TFoSvatek::BbImportClick() {
    const QString rok = QString::number(RokImportu);
    const bool ano = tk::dialogs().question(
        QStringLiteral("Všechny již pořízené svátky v roce ") + rok +
            QStringLiteral("\r\nbudou vymazány a vygenerovány znovu.\r\n"
                           "Případné vlastní volné dny pak doplňte ručně."),
        true, QStringLiteral("Kalendo - Generování svátků ČR pro rok ") + rok, tk::MessageIcon::Warning);
    // Declining leaves the data unchanged and says so. The year bounds are checked only after a
    // yes.
    if (!ano) {
        tk::dialogs().message(QStringLiteral("Soubor svátků zůstal nezměn."));
        return;
    }
    // For example, 2100 and 1999 are refused with a message, while every year from 2000 to 2099
    // reaches ImportujSvatky.
    if (RokImportu > 2099) {
        tk::dialogs().message(QStringLiteral("Tak daleko dopředu to už neumím."));
        return;
    }
    if (RokImportu < 2000) {
        tk::dialogs().message(QStringLiteral("Jóóó to byla jiná doba."));
        return;
    }
    cis_.ImportujSvatky(RokImportu);
}

bool TFoSvatek::FormKeyDown(QKeyEvent* event) {
    // Only F1 is handled here, through the help window's naF1; its result says whether the key was
    // consumed.
    return ciselniky_.napoveda().naF1(event);
}

bool TFoSvatek::FoGridKeyDown(QKeyEvent* event) {
    // Enter on the grid always moves to the next column, wrapping from the last to the first.
    if (!tk::isEnterKey(event))
        return false;
    dalsiSloupec(FoGrid);
    return true;
}

bool TFoSvatek::FoGridKeyPress(QKeyEvent* event) {
    // Only the Datum column is filtered; other cells take any key.
    if (FoGrid->selectedField() != cis_.QSvatekDatum)
        return false;
    const QChar c = tk::typedCharacter(event);
    // A null character means the key types nothing, so the key is left alone.
    if (c.isNull())
        return false; // moving and editing keys, shortcuts
    // A comma is typed as a dot into the cell editor. The comma itself is swallowed even when no
    // editor is open.
    if (c == QLatin1Char(',')) {
        if (QLineEdit* e = FoGrid->cellEditor())
            e->insert(QStringLiteral("."));
        return true;
    }
    // Returning true swallows the key. Only a blank and the characters '.' to ':' (dot, slash,
    // digits, colon) get through to the cell.
    return !(c == QLatin1Char(' ') || (c >= QLatin1Char('.') && c <= QLatin1Char(':')));
}

bool TFoSvatek::klavesaOkna(QWidget* control, QKeyEvent* key) {
    // The cell editor's typing; its Enter reaches the grid itself.
    const bool vBunce = control != FoGrid && FoGrid->isAncestorOf(control) && !tk::isEnterKey(key);
    return FormKeyDown(key) || (control == FoGrid && FoGridKeyDown(key)) || (vBunce && FoGridKeyPress(key));
}

void TFoSvatek::closeEvent(QCloseEvent* event) {
    tk::guard([this] { FormClose(); });
    event->accept();
}

void TFoSvatek::FormClose() {
    tk::Dataset* d = cis_.QSvatek;
    // An unfinished row is dropped, not stored, before the query is reopened.
    if (d->isEditing())
        d->cancel();
    d->close();
    d->open();
}

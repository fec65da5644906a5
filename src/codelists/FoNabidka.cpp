/*
 * Shows the waiting entries offered for one free slot and books the chosen one into it. zobraz
 * opens the offer for the slot in TCekatele, fills the heading and widens the window if the grid
 * needs it. Objednat books the current grid row through the same TCekatele, then either closes the
 * window or shows the offer again, and in both cases emits seznamZmenen. Closing the window closes
 * the offer, and keys reach FormKeyDown through a window-wide filter.
 */
#include "FoNabidka.h"

#include "FoNapovedaP.h"
#include "OknoCiselniku.h"

#include "toolkit/core/Errors.h"
#include "toolkit/widgets/Guarded.h"
#include "toolkit/widgets/Keys.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

// The grid is read-only and in browse mode, so a double click or Enter never starts editing a row.
// Both lead to Objednat, as the button does.
TFoNabidka::TFoNabidka(TCekatele& cekatele, TNapoveda& napoveda, QWidget* parent)
    : QWidget(parent, Qt::Window), cekatele_(cekatele), napoveda_(napoveda) {
    pripravOkno(this, "FoNabidka", QStringLiteral("Čekatelé na termín"));

    LbNTermin = new QLabel(this);
    LbNTermin->setObjectName(QStringLiteral("LbNTermin"));
    NGrid = new tk::DBGrid(this);
    NGrid->setObjectName(QStringLiteral("NGrid"));
    NGrid->setDataSource(cekatele_.nabidka());
    NGrid->setColumns(
        {sloupec(QStringLiteral("Priorita"), QString(), Qt::AlignCenter), sloupec(QStringLiteral("JmenoPac")),
         sloupec(QStringLiteral("RCPacienta")), sloupec(QStringLiteral("Objekt"), QString(), Qt::AlignCenter),
         sloupec(QStringLiteral("CasOd"), QString(), Qt::AlignCenter),
         sloupec(QStringLiteral("CasDo"), QString(), Qt::AlignCenter),
         sloupec(QStringLiteral("Zadano"), QString(), Qt::AlignCenter),
         sloupec(QStringLiteral("VObjednan"), QString(), Qt::AlignLeft | Qt::AlignVCenter, 150),
         sloupec(QStringLiteral("Poznamka"), QString(), Qt::AlignLeft | Qt::AlignVCenter, 200)});
    NGrid->setReadOnlyGrid(true);
    NGrid->setMode(tk::DBGrid::Mode::Browse);
    BbNObjednat = new QPushButton(QStringLiteral("Objednat"), this);
    BbNObjednat->setObjectName(QStringLiteral("BbNObjednat"));
    BbNObjednat->setToolTip(QStringLiteral("Objednat vybraného čekatele na termín (Enter)"));
    StatusBar = stavovyRadek(this, {QStringLiteral("F1"), QStringLiteral("Enter objedná, Esc zavře")});

    auto* sloupec = new QVBoxLayout(this);
    sloupec->setContentsMargins(4, 4, 4, 0);
    sloupec->addWidget(LbNTermin);
    sloupec->addWidget(NGrid, 1);
    auto* dole = new QHBoxLayout;
    dole->addStretch(1);
    dole->addWidget(BbNObjednat);
    sloupec->addLayout(dole);
    sloupec->addWidget(StatusBar);

    // The button and the double click run Objednat inside tk::guard. Enter reaches it directly
    // from FormKeyDown.
    connect(BbNObjednat, &QPushButton::clicked, this, [this] { tk::guard([this] { Objednat(); }); });
    connect(NGrid, &tk::DBGrid::cellDoubleClicked, this, [this] { tk::guard([this] { Objednat(); }); });
    klavesy_ = std::make_unique<tk::WindowKeyFilter>(
        this, [this](QWidget*, QKeyEvent* key) { return FormKeyDown(key); });
    resize(760, 300);
}

TFoNabidka::~TFoNabidka() = default;

// termin_ is stored first because Objednat books into it and shows it again after a failed
// booking. The heading count and the button come from the offer just opened. With zero entries the
// button is disabled, but Enter still calls Objednat, which then finds no current entry.
void TFoNabidka::zobraz(const TerminCekatele& termin) {
    termin_ = termin;
    cekatele_.otevriNabidku(termin);
    LbNTermin->setText(
        QStringLiteral("Termín %1 – %2, pracoviště %3 %4: čekatelů %5")
            .arg(tk::formatDateTime(QStringLiteral("ddd d.m.yyyy h:nn"), termin.zacatek),
                 tk::formatDateTime(QStringLiteral("h:nn"), termin.zacatek + termin.doba * tk::kMinute),
                 termin.objekt, cekatele_.nazevPracoviste(termin.objekt))
            .arg(cekatele_.pocetNabidnutych()));
    BbNObjednat->setEnabled(cekatele_.pocetNabidnutych() > 0);
    // Every column whole, without scrolling.
    const int sirka = sirkaMrizky(NGrid, 16);
    // The window only grows. If it is 760 wide and the grid needs 900, it becomes 900 wide; if the
    // grid needs 700, it stays at 760.
    if (width() < sirka)
        resize(sirka, height());
    NGrid->setFocus();
}

void TFoNabidka::Objednat() {
    const std::optional<int> idCek = cekatele_.nabidnuty();
    // With no current entry, for example an empty offer, nothing is booked and no signal is sent.
    if (!idCek)
        return;
    if (cekatele_.objednej(*idCek, termin_)) {
        // close() runs closeEvent, which closes the offer before the signal has the main list read
        // again.
        close();
        Q_EMIT seznamZmenen();
        return;
    }
    // Nothing was booked: the list of the main window shows what the slot holds now, and the offer what
    // is left of it.
    Q_EMIT seznamZmenen();
    // Opening the same slot again reads the offer anew, so the heading count and the button's
    // state follow what is left.
    zobraz(termin_);
}

bool TFoNabidka::FormKeyDown(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_F1:
        // A new help window is placed 10 pixels right of and below the main window's corner; an
        // existing one keeps its place.
        napoveda_.otevri(10, 10);
        return true;
    case Qt::Key_Escape:
        close();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Objednat();
        return true;
    default:
        return false;
    }
}

void TFoNabidka::closeEvent(QCloseEvent* event) {
    // Every way of closing ends the offer here: Esc, a successful booking or the window frame.
    tk::guard([this] { cekatele_.zavriNabidku(); });
    event->accept();
}

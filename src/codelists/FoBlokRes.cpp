/*
 * A window listing reservation locks, read-only, from the reservations' QBlokRes. Its navigator
 * shows moving buttons and Delete, and a status line names the local station. The query is closed
 * and reopened both when the window is made and when it closes, so each new window shows the locks
 * as they are. F1 goes to the help window through the window's key filter.
 */
#include "FoBlokRes.h"

#include "FoNapovedaP.h"

#include "OknoCiselniku.h"

#include "data/rezervace/Rezervace.h"
#include "toolkit/core/Errors.h"
#include "toolkit/widgets/Guarded.h"
#include "toolkit/widgets/Keys.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

TFoBlokRes::TFoBlokRes(TRezervace& rezervace, TNapoveda& napoveda, QWidget* parent)
    : QWidget(parent, Qt::Window), rez_(rezervace), napoveda_(napoveda) {
    pripravOkno(this, "FoBlokRes", QStringLiteral("Blokované rezervace"));

    DBGrid1 = new tk::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(rez_.DSBlokRes);
    DBGrid1->setColumns(
        {sloupec(QStringLiteral("Objekt"), QString(), Qt::AlignRight | Qt::AlignVCenter),
         sloupec(QStringLiteral("Datum"), QString(), Qt::AlignCenter, 90),
         sloupec(QStringLiteral("IdPC"), QStringLiteral("Počítač"), Qt::AlignLeft | Qt::AlignVCenter, 100)});
    // Rows are not edited in the grid; the navigator's Delete is the only change offered.
    DBGrid1->setReadOnlyGrid(true);
    rozsirSloupce(DBGrid1);
    Navigator = new tk::DBNavigator(this);
    Navigator->setObjectName(QStringLiteral("Navigator"));
    Navigator->setDataSource(rez_.DSBlokRes);
    Navigator->setVisibleButtons({tk::DBNavigator::First, tk::DBNavigator::Prior, tk::DBNavigator::Next,
                                  tk::DBNavigator::Last, tk::DBNavigator::Delete});
    // One hint per navigator button in order; buttons not shown get empty strings.
    Navigator->setHints({QStringLiteral("První věta"), QStringLiteral("Předchozí věta"),
                         QStringLiteral("Následující věta"), QStringLiteral("Poslední věta"), QString(),
                         QStringLiteral("Zrušit blokaci rezervace"), QString(), QString(), QString(),
                         QString()});
    Navigator->setFixedWidth(150);
    PanelPC = new QLabel(this);
    PanelPC->setObjectName(QStringLiteral("PanelPC"));
    StatusBar = stavovyRadek(this, {QStringLiteral("F1")}, PanelPC);

    auto* sloupec = new QVBoxLayout(this);
    sloupec->setContentsMargins(4, 4, 4, 0);
    sloupec->addWidget(DBGrid1, 1);
    auto* dole = new QHBoxLayout;
    dole->addWidget(Navigator);
    dole->addStretch(1);
    sloupec->addLayout(dole);
    sloupec->addWidget(StatusBar);
    // Every key pressed in the window goes to FormKeyDown, which passes only F1 handling to the
    // help window.
    klavesy_ = std::make_unique<tk::WindowKeyFilter>(
        this, [this](QWidget*, QKeyEvent* key) { return FormKeyDown(key); });
    resize(330, 300);
    // Runs last, after the grid and navigator are bound to DSBlokRes.
    FormCreate();
}

void TFoBlokRes::FormCreate() {
    // A new window shows the locks as they are now.
    rez_.QBlokRes->close();
    PanelPC->setText(QStringLiteral("Local PC : ") + rez_.stanice());
    rez_.QBlokRes->open();
}

bool TFoBlokRes::FormKeyDown(QKeyEvent* event) {
    return napoveda_.naF1(event);
}

void TFoBlokRes::closeEvent(QCloseEvent* event) {
    tk::guard([this] { FormClose(); });
    event->accept();
}

void TFoBlokRes::FormClose() {
    // Reopened rather than left closed, so the dataset stays active for OtevriBlokRes's isActive
    // check and the next window.
    rez_.QBlokRes->close();
    rez_.QBlokRes->open();
}

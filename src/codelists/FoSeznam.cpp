/*
 * Implements the shared list window: a search box, a grid over the description's data source, a
 * navigator, and the picker side of choosing a code. A window key filter hands every key to
 * klavesaOkna before any control sees it. FormKeyDown is tried first, then the search box and grid
 * handling, and finally Enter becomes a pick through vyber. Tag holds the window mode and FoGrid's
 * "Tag" property holds the search mode; title clicks and opening routines set the search mode and
 * EdHledatChange reads it. A pick for one of this window's cells sets Tag to 2 and keeps the
 * field, and the next WindowActivate writes the returned code back in prevezmiVyber.
 */
#include "FoSeznam.h"

#include "Ciselniky.h"
#include "FoNapovedaP.h"
#include "OknoCiselniku.h"

#include "toolkit/core/Errors.h"
#include "toolkit/widgets/Guarded.h"
#include "toolkit/widgets/Keys.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

// popis is moved into popis_ before the body runs, and the body reads the name, caption, source
// and hints only from popis_.
TFoSeznam::TFoSeznam(TCiselniky& ciselniky, SeznamPopis popis, QWidget* parent)
    : QWidget(parent, Qt::Window), ciselniky_(ciselniky), popis_(std::move(popis)) {
    pripravOkno(this, popis_.jmeno, popis_.titulek);

    LbHledat = new QLabel(QStringLiteral("Hledat"), this);
    LbHledat->setObjectName(QStringLiteral("LbHledat"));
    EdHledat = new QLineEdit(this);
    EdHledat->setObjectName(QStringLiteral("EdHledat"));
    LbCo = new QLabel(this);
    LbCo->setObjectName(QStringLiteral("LbCo"));
    LbCo->setMinimumWidth(80);
    FoGrid = new tk::DBGrid(this);
    FoGrid->setObjectName(QStringLiteral("FoGrid"));
    FoGrid->setDataSource(popis_.zdroj);
    Navigator = new tk::DBNavigator(this);
    Navigator->setObjectName(QStringLiteral("Navigator"));
    Navigator->setDataSource(popis_.zdroj);
    Navigator->setHints(popis_.napovedy);

    auto* hledat = new QHBoxLayout;
    hledat->addWidget(LbHledat);
    hledat->addWidget(EdHledat, 1);
    hledat->addWidget(LbCo);
    auto* dole = new QHBoxLayout;
    dole->addWidget(Navigator);
    dole->addStretch(1);
    auto* sloupec = new QVBoxLayout(this);
    sloupec->setContentsMargins(4, 4, 4, 0);
    sloupec->addLayout(hledat);
    sloupec->addWidget(FoGrid, 1);
    sloupec->addLayout(dole);

    setTabOrder(EdHledat, FoGrid);
    setTabOrder(FoGrid, Navigator);

    connect(EdHledat, &QLineEdit::textChanged, this, tk::guarded(this, &TFoSeznam::EdHledatChange));
    connect(FoGrid, &tk::DBGrid::titleClicked, this, tk::guarded(this, &TFoSeznam::FoGridTitleClick));
    connect(FoGrid, &tk::DBGrid::cellDoubleClicked, this, tk::guarded(this, &TFoSeznam::FoGridDblClick));
    Navigator->onClick = [this](tk::DBNavigator::Button b) { NavigatorClick(b); };
    // klavesaOkna returning true consumes the key. sledujHledani only watches the search box's
    // focus changes.
    klavesy_ = std::make_unique<tk::WindowKeyFilter>(
        this, [this](QWidget* control, QKeyEvent* key) { return klavesaOkna(control, key); },
        [this](QObject* watched, QEvent* event) { return sledujHledani(watched, event); });
}

tk::Dataset* TFoSeznam::dataset() const {
    return popis_.zdroj->dataset();
}

int TFoSeznam::rezimHledani() const {
    return FoGrid->property("Tag").toInt();
}

void TFoSeznam::nastavVychoziHledani() {
    LbCo->setText(popis_.lbVychozi);
    FoGrid->setProperty("Tag", popis_.rezimVychozi);
}

void TFoSeznam::pridejStatusBar(const QStringList& panely) {
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    for (const QString& text : panely) {
        auto* p = new QLabel(text, StatusBar);
        p->setFrameShape(QFrame::Panel);
        p->setFrameShadow(QFrame::Sunken);
        // The first panel keeps its own size, and each later panel gets stretch 1 and shares the
        // room that is left.
        StatusBar->addWidget(p, panely_.isEmpty() ? 0 : 1);
        panely_ << p;
    }
    // layout() is the QVBoxLayout made in the constructor, so the bar goes below the navigator
    // row.
    layout()->addWidget(StatusBar);
}

QLabel* TFoSeznam::panel(int index) const {
    // Any index out of range, including every index before pridejStatusBar has run, gives nullptr.
    return index >= 0 && index < panely_.size() ? panely_[index] : nullptr;
}

// ----------------------------------------------------------------------------------------------------
// Search box

void TFoSeznam::EdHledatChange() {
    tk::Dataset* d = dataset();
    const QString text = EdHledat->text();
    // Nothing is located on a closed dataset. A blank text is skipped only in lists that set
    // prazdnyNehledat.
    if (!d->isActive() || (popis_.prazdnyNehledat && text.trimmed().isEmpty()))
        return;
    // An empty text begins every key; it finds only an empty one.
    tk::LocateOptions partial;
    partial.partialKey = !text.isEmpty();
    // A name is found by its letters as the list orders them: "čer" finds ČERMÁK, "hruby" HRUBÝ.
    partial.czech = rezimHledani() == 1;
    // Mode 0 searches hledatKod and any other mode searches hledatNazev. These can differ from the
    // sort columns: the clients list sorts by VCeleJmeno but searches Prijmeni.
    d->locate(rezimHledani() == 0 ? popis_.hledatKod : popis_.hledatNazev, text, partial);
}

// The box is cleared both when it gains focus and when it loses it, so each search starts from an
// empty text.
void TFoSeznam::EdHledatEnter() {
    EdHledat->clear();
}

void TFoSeznam::EdHledatExit() {
    EdHledat->clear();
}

bool TFoSeznam::EdHledatKeyPress(QKeyEvent* event) {
    return tk::enterAsTab(this, event);
}

// ----------------------------------------------------------------------------------------------------
// Grid

void TFoSeznam::FoGridTitleClick(int column) {
    // A column without a field, or any column other than kodPole or nazevPole, leaves the order
    // and the search mode as they were.
    tk::Field* f = FoGrid->columnField(column);
    if (!f)
        return;
    int poradi = -1;
    if (f->fieldName() == popis_.kodPole)
        poradi = 0;
    else if (f->fieldName() == popis_.nazevPole)
        poradi = 1;
    if (poradi < 0)
        return;
    // The subclass reorders the data first. The label and search mode then follow, so that typing
    // searches the column just sorted.
    serad(poradi);
    LbCo->setText(poradi == 0 ? popis_.lbKod : popis_.lbNazev);
    FoGrid->setProperty("Tag", poradi);
}

bool TFoSeznam::muzeVybrat() const {
    // A pick needs picker mode, a browsing grid and focus outside the search box.
    return Tag == 1 && FoGrid->mode() == tk::DBGrid::Mode::Browse && !EdHledat->hasFocus();
}

void TFoSeznam::vyber(bool dvojklik) {
    if (muzeVybrat()) {
        // An empty list hands back nothing, and the window stays open.
        if (dataset()->isEmpty())
            return;
        // The picked code is left in the shared VybranyKod, where the window that asked reads it.
        ciselniky_.vyber().VybranyKod = kodRadku();
        poVyberu(dvojklik);
        return;
    }
    // In mode 2, while a pick for a cell is under way, a double click or Enter does nothing. In
    // mode 0 the subclass's mimoVyber runs.
    if (Tag != 1)
        mimoVyber(dvojklik);
}

QString TFoSeznam::kodRadku() const {
    return dataset()->fieldByName(popis_.kodPole).asString();
}

void TFoSeznam::poVyberu(bool) {
    hide();
}

void TFoSeznam::mimoVyber(bool) {}

void TFoSeznam::FoGridDblClick() {
    vyber(true);
}

bool TFoSeznam::FoGridKeyDown(QKeyEvent* event) {
    // Only in edit mode does Enter move to the next column, wrapping from the last to the first.
    // In browse mode the key falls through to klavesaOkna's pick.
    if (FoGrid->mode() != tk::DBGrid::Mode::Edit)
        return false;
    if (!tk::isEnterKey(event))
        return false;
    dalsiSloupec(FoGrid);
    return true;
}

void TFoSeznam::NavigatorClick(tk::DBNavigator::Button button) {
    // Lists without prepinaMrizku leave the grid's mode alone, and they skip the reopen after
    // Post.
    if (!popis_.prepinaMrizku)
        return;
    FoGrid->setFocus();
    const bool upravy = button == tk::DBNavigator::Insert || button == tk::DBNavigator::Edit;
    // Every button other than Insert or Edit, Post and Cancel included, puts the grid back into
    // browse mode.
    FoGrid->setMode(upravy ? tk::DBGrid::Mode::Edit : tk::DBGrid::Mode::Browse);
    if (button == tk::DBNavigator::Post) {
        // The posted row in its sorted place.
        tk::Dataset* d = dataset();
        // The code is read before closing because the reopened dataset no longer sits on that row.
        // Locating the code again puts the cursor on the row in its sorted place.
        const QString kod = d->fieldByName(popis_.kodPole).asString();
        d->close();
        d->open();
        tk::LocateOptions partial;
        partial.partialKey = true;
        d->locate(popis_.kodPole, kod, partial);
    }
}

void TFoSeznam::vyberZeSeznamu(tk::Field* pole, OtevriSeznam otevri) {
    // The open cell editor's text wins over the field, because it holds what was typed but not yet
    // stored.
    QString kod = pole->asString().trimmed();
    if (QLineEdit* e = FoGrid->cellEditor())
        kod = e->text().trimmed();
    // A second pick started while one is pending keeps the mode from before the first, so 2 is
    // never remembered as the mode to return to.
    if (Tag != 2)
        PuvodniRezim = Tag;
    Tag = 2;
    vybiranePole_ = pole;
    (ciselniky_.*otevri)(ciselniky_.Left() + 10, ciselniky_.Top() + 51, 1, kod);
}

void TFoSeznam::prevezmiVyber() {
    // Only a pending pick is taken over; any other activation does nothing here.
    if (Tag != 2)
        return;
    QString& kod = ciselniky_.vyber().VybranyKod;
    // A pick that comes after the row was cancelled is dropped.
    if (!kod.isEmpty() && vybiranePole_ && dataset()->isEditing())
        vybiranePole_->setAsString(kod);
    // The mode is restored and the shared code cleared even when the code was dropped, so a later
    // activation cannot take the same code again.
    Tag = PuvodniRezim;
    PuvodniRezim = 0;
    vybiranePole_ = nullptr;
    kod.clear();
}

bool TFoSeznam::event(QEvent* event) {
    // Every activation checks for a returned pick, and the call runs inside tk::guard instead of
    // straight in the event handler.
    if (event->type() == QEvent::WindowActivate)
        tk::guard([this] { prevezmiVyber(); });
    return QWidget::event(event);
}

// ----------------------------------------------------------------------------------------------------
// Keys and closing

bool TFoSeznam::dalsiKlavesa(QKeyEvent*) {
    // By default a window has no keys beyond the shared ones.
    return false;
}

bool TFoSeznam::FormKeyDown(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_F1:
        ciselniky_.napoveda().otevri(10, 10);
        return true;
    case Qt::Key_F3:
        EdHledat->setFocus();
        return true;
    case Qt::Key_Escape:
        // Esc hides only a picker, and it clears VybranyKod so the window that asked gets no code.
        // In editor mode Esc is passed on. With escVzdy a picker also leaves while its grid edits.
        if (Tag == 1 && (popis_.escVzdy || FoGrid->mode() == tk::DBGrid::Mode::Browse)) {
            ciselniky_.vyber().VybranyKod.clear();
            hide();
            return true;
        }
        return false;
    default:
        // F1, F3 and Esc never reach dalsiKlavesa.
        return dalsiKlavesa(event);
    }
}

bool TFoSeznam::sledujHledani(QObject* watched, QEvent* event) {
    if (watched == EdHledat) {
        if (event->type() == QEvent::FocusIn)
            EdHledatEnter();
        else if (event->type() == QEvent::FocusOut)
            EdHledatExit();
    }
    // This always returns false, because focus changes are only observed and never consumed.
    return false;
}

bool TFoSeznam::klavesaOkna(QWidget* control, QKeyEvent* key) {
    // Window keys come first, so F1, F3 and Esc work from every control.
    if (FormKeyDown(key))
        return true;
    // Keys in the search box never lead to a pick.
    if (control == EdHledat)
        return EdHledatKeyPress(key);
    // The cell editor takes its text and passes Enter on to the grid itself.
    if (control == FoGrid && FoGridKeyDown(key))
        return true;
    // Enter anywhere else picks, or runs mimoVyber. The exception is the grid's cell editor, a
    // child of the grid, which keeps its Enter.
    if (!tk::isEnterKey(key) || (control != FoGrid && FoGrid->isAncestorOf(control)))
        return false;
    vyber(false);
    return true;
}

void TFoSeznam::closeEvent(QCloseEvent* event) {
    // The close is always accepted, and FormClose runs inside tk::guard.
    tk::guard([this] { FormClose(); });
    event->accept();
}

void TFoSeznam::FormClose() {
    // The list on its first row with its current query.
    tk::Dataset* d = dataset();
    // An unfinished row is cancelled, not stored, before the dataset is closed and opened again.
    if (d->isEditing())
        d->cancel();
    d->close();
    d->open();
}

void TFoSeznam::ulozZaznam() {
    Navigator->click(tk::DBNavigator::Post);
}

void TFoSeznam::fokusMrizky() {
    FoGrid->setFocus();
}

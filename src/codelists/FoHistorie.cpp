/*
 * Builds the read-only history window: a filter panel, a grid and a navigator bound to THistorie's
 * DSHistorie, and a status bar with the change count. zobraz fills the boxes from a FiltrHistorie
 * and applies it. filtr reads the boxes back, and Filtrovat opens the history with that filter and
 * keeps it in pouzity_. Tisk hands the owner's tiskni callback a description of pouzity_, so the
 * print header always describes the list shown. Closing the window closes the history query.
 */
#include "FoHistorie.h"

#include "FoNapovedaP.h"
#include "OknoCiselniku.h"

#include "data/historie/Historie.h"
#include "toolkit/core/Errors.h"
#include "toolkit/widgets/Guarded.h"
#include "toolkit/widgets/Keys.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Sets the object name and returns the same pointer, so creating and naming fit in one expression.
template <class W> W* nazvany(W* w, const char* jmeno) {
    w->setObjectName(QString::fromLatin1(jmeno));
    return w;
}

} // namespace

TFoHistorie::TFoHistorie(THistorie& historie, TNapoveda& napoveda, QWidget* parent)
    : QWidget(parent, Qt::Window), historie_(historie), napoveda_(napoveda) {
    pripravOkno(this, "FoHistorie", QStringLiteral("Historie změn"));

    EdHObjekt = nazvany(new QLineEdit(this), "EdHObjekt");
    EdHObjekt->setMaxLength(5);
    EdHObjekt->setToolTip(QStringLiteral("Kód pracoviště"));
    CBHDen = nazvany(new QCheckBox(QStringLiteral("Den"), this), "CBHDen");
    DEHDen = nazvany(new tk::DateEdit(this), "DEHDen");
    EdHledat = nazvany(new QLineEdit(this), "EdHledat");
    EdHledat->setMaxLength(10);
    EdHledat->setToolTip(QStringLiteral("Rodné číslo (identifikátor) klienta  (F3)"));
    EdHStanice = nazvany(new QLineEdit(this), "EdHStanice");
    EdHStanice->setMaxLength(10);
    CBHObdobi = nazvany(new QCheckBox(QStringLiteral("Změněno od"), this), "CBHObdobi");
    DEHOd = nazvany(new tk::DateEdit(this), "DEHOd");
    DEHDo = nazvany(new tk::DateEdit(this), "DEHDo");
    // Hidden until zobraz receives a row id to offer.
    CBHRadek = nazvany(new QCheckBox(this), "CBHRadek");
    CBHRadek->hide();
    BbHFiltrovat = nazvany(new QPushButton(QStringLiteral("Filtrovat"), this), "BbHFiltrovat");
    BbHTisk = nazvany(new QPushButton(QStringLiteral("Tisk"), this), "BbHTisk");
    BbHTisk->setToolTip(QStringLiteral("Vytisknout seznam, jak je vyfiltrován  (Ctrl+P)"));
    // All three date boxes start at today, so ticking a box without picking a date filters by
    // today.
    const QDate dnes = QDate::currentDate();
    for (tk::DateEdit* d : {DEHDen, DEHOd, DEHDo})
        d->setDate(dnes);

    HGrid = nazvany(new tk::DBGrid(this), "HGrid");
    // The grid and the navigator below share DSHistorie, so moving in either one moves the other.
    HGrid->setDataSource(historie_.DSHistorie);
    // Before and after are the long texts: they get the room, and the whole text on hovering.
    tk::GridColumn pred = sloupec(QStringLiteral("Pred"), QString(), Qt::AlignLeft | Qt::AlignVCenter, 330);
    tk::GridColumn po = sloupec(QStringLiteral("Po"), QString(), Qt::AlignLeft | Qt::AlignVCenter, 330);
    pred.fullTextTip = po.fullTextTip = true;
    HGrid->setColumns(
        {sloupec(QStringLiteral("Cas"), QString(), Qt::AlignCenter, 165), sloupec(QStringLiteral("IdPc")),
         sloupec(QStringLiteral("Akce"), QString(), Qt::AlignLeft | Qt::AlignVCenter, 110),
         sloupec(QStringLiteral("Objekt"), QString(), Qt::AlignRight | Qt::AlignVCenter),
         sloupec(QStringLiteral("DatumCas"), QString(), Qt::AlignCenter, 170),
         sloupec(QStringLiteral("RCPacienta"), QString(), Qt::AlignLeft | Qt::AlignVCenter, 105), pred, po});
    HGrid->setReadOnlyGrid(true);
    HGrid->setMode(tk::DBGrid::Mode::Browse);
    Navigator = nazvany(new tk::DBNavigator(this), "Navigator");
    Navigator->setDataSource(historie_.DSHistorie);
    // Only the four moving buttons are shown; setHints gets ten entries, and only the first four
    // have text.
    Navigator->setVisibleButtons(
        {tk::DBNavigator::First, tk::DBNavigator::Prior, tk::DBNavigator::Next, tk::DBNavigator::Last});
    Navigator->setHints({QStringLiteral("První věta"), QStringLiteral("Předchozí věta"),
                         QStringLiteral("Následující věta"), QStringLiteral("Poslední věta"), QString(),
                         QString(), QString(), QString(), QString(), QString()});
    Navigator->setFixedWidth(120);
    PanelPocet = nazvany(new QLabel(this), "PanelPocet");
    StatusBar = stavovyRadek(
        this, {QStringLiteral("F1"), QStringLiteral("F3 klient"), QStringLiteral("Ctrl+P tisk")}, PanelPocet);

    // Two rows of six cells; CBHRadek spans columns 2 to 5 of a third row, the buttons sit in
    // column 6, and the stretch in column 7 keeps the panel to the left.
    auto* filtry = new QGridLayout;
    auto popisek = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
    const QList<QList<QWidget*>> radky{
        {popisek("Pracoviště"), EdHObjekt, CBHDen, DEHDen, popisek("Klient"), EdHledat},
        {popisek("Stanice"), EdHStanice, CBHObdobi, DEHOd, popisek("do"), DEHDo}};
    for (int r = 0; r < radky.size(); ++r)
        for (int c = 0; c < radky.at(r).size(); ++c)
            filtry->addWidget(radky.at(r).at(c), r, c);
    filtry->addWidget(CBHRadek, 2, 2, 1, 4);
    filtry->addWidget(BbHFiltrovat, 0, 6);
    filtry->addWidget(BbHTisk, 1, 6);
    filtry->setColumnStretch(7, 1);

    auto* sloupec = new QVBoxLayout(this);
    sloupec->setContentsMargins(4, 4, 4, 0);
    sloupec->addLayout(filtry);
    sloupec->addWidget(HGrid, 1);
    auto* dole = new QHBoxLayout;
    dole->addWidget(Navigator);
    dole->addStretch(1);
    sloupec->addLayout(dole);
    sloupec->addWidget(StatusBar);

    connect(BbHFiltrovat, &QPushButton::clicked, this, [this] { tk::guard([this] { Filtrovat(); }); });
    connect(BbHTisk, &QPushButton::clicked, this, [this] { tk::guard([this] { Tisk(); }); });
    // Enter applies the filter only from the three text boxes; the date boxes and check boxes need
    // the button.
    for (QLineEdit* e : {EdHObjekt, EdHledat, EdHStanice})
        connect(e, &QLineEdit::returnPressed, this, [this] { tk::guard([this] { Filtrovat(); }); });
    // Keys reaching the window go to FormKeyDown, which tells the filter whether a key was
    // consumed.
    klavesy_ = std::make_unique<tk::WindowKeyFilter>(
        this, [this](QWidget*, QKeyEvent* key) { return FormKeyDown(key); });
    // Wide enough for every column where the screen allows it.
    const int sirka = screen() ? screen()->availableGeometry().width() : 1400;
    resize(qMin(1400, sirka), 420);
}

// An absent day or period end unticks its box but leaves the previous date in the date box; filtr
// later reads both ends whenever CBHObdobi is ticked, so a filter with only od gets doDne from
// whatever DEHDo shows.
void TFoHistorie::zobraz(const FiltrHistorie& f) {
    EdHObjekt->setText(f.objekt);
    CBHDen->setChecked(f.den.has_value());
    if (f.den)
        DEHDen->setDate(*f.den);
    EdHledat->setText(f.rcPacienta);
    EdHStanice->setText(f.idPc);
    CBHObdobi->setChecked(f.od.has_value() || f.doDne.has_value());
    if (f.od)
        DEHOd->setDate(*f.od);
    if (f.doDne)
        DEHDo->setDate(*f.doDne);
    // With no row id the box is hidden and unticked, so filtr drops the row condition.
    idRes_ = f.idRes;
    CBHRadek->setVisible(idRes_.has_value());
    CBHRadek->setChecked(idRes_.has_value());
    if (idRes_)
        CBHRadek->setText(QStringLiteral("Jen řádek %1 seznamu rezervací").arg(*idRes_));
    Filtrovat();
}

// Text boxes are trimmed; dates count only while their box is ticked, and od and doDne are always
// set together.
FiltrHistorie TFoHistorie::filtr() const {
    FiltrHistorie f;
    f.objekt = EdHObjekt->text().trimmed();
    if (CBHDen->isChecked())
        f.den = DEHDen->date();
    f.rcPacienta = EdHledat->text().trimmed();
    f.idPc = EdHStanice->text().trimmed();
    if (CBHObdobi->isChecked()) {
        f.od = DEHOd->date();
        f.doDne = DEHDo->date();
    }
    if (idRes_ && CBHRadek->isChecked())
        f.idRes = idRes_;
    return f;
}

// pouzity_ is updated only after OtevriHistorii returns, so if it throws, the stored filter still
// matches the list left on screen.
void TFoHistorie::Filtrovat() {
    const FiltrHistorie f = filtr();
    historie_.OtevriHistorii(f);
    pouzity_ = f;
    PanelPocet->setText(QStringLiteral("Počet změn: ") + QString::number(historie_.QHistorie->recordCount()));
}

// Parts come in a fixed order and join with commas: objekt "A1" and client "123" give "Filtr:
// pracoviště A1, klient 123"; no parts give "Všechny změny".
QString TFoHistorie::popisFiltru() const {
    const FiltrHistorie& f = pouzity_;
    const auto den = [](const QDate& d) { return d.toString(QStringLiteral("d.M.yyyy")); };
    QStringList casti;
    if (!f.objekt.isEmpty())
        casti << QStringLiteral("pracoviště ") + f.objekt;
    if (f.den)
        casti << QStringLiteral("den ") + den(*f.den);
    if (f.idRes)
        casti << QStringLiteral("řádek %1").arg(*f.idRes);
    if (!f.rcPacienta.isEmpty())
        casti << QStringLiteral("klient ") + f.rcPacienta;
    if (!f.idPc.isEmpty())
        casti << QStringLiteral("stanice ") + f.idPc;
    if (f.od || f.doDne)
        casti << QStringLiteral("změněno %1 – %2")
                     .arg(f.od ? den(*f.od) : QString(), f.doDne ? den(*f.doDne) : QString());
    return casti.isEmpty() ? QStringLiteral("Všechny změny")
                           : QStringLiteral("Filtr: ") + casti.join(QStringLiteral(", "));
}

// Does nothing while the owner has not set tiskni.
void TFoHistorie::Tisk() {
    // What is printed is what the list shows, not boxes edited since without "Filtrovat".
    if (tiskni)
        tiskni(popisFiltru());
}

// Ctrl+P needs Control alone; with Shift added it falls through to the switch and is not handled.
// Unhandled keys return false and go on to the control.
bool TFoHistorie::FormKeyDown(QKeyEvent* event) {
    if (event->key() == Qt::Key_P && event->modifiers() == Qt::ControlModifier) {
        Tisk();
        return true;
    }
    switch (event->key()) {
    case Qt::Key_F1:
        napoveda_.otevri(10, 10);
        return true;
    case Qt::Key_F3:
        // Selecting the text lets the next typing replace the previous client.
        EdHledat->setFocus();
        EdHledat->selectAll();
        return true;
    default:
        return false;
    }
}

// The query is closed through tk::guard before the close is accepted.
void TFoHistorie::closeEvent(QCloseEvent* event) {
    tk::guard([this] { historie_.QHistorie->close(); });
    event->accept();
}

#include "PanelVyberu.h"

#include "data/ciselniky/CiselnikyDat.h"

#include "toolkit/core/Dialogs.h"
#include "toolkit/core/Errors.h"
#include "toolkit/widgets/DateEdit.h"
#include "toolkit/widgets/DateKeyFilter.h"
#include "toolkit/widgets/ElidedLabel.h"
#include "toolkit/widgets/Guarded.h"
#include "toolkit/widgets/Keys.h"
#include "toolkit/widgets/Look.h"

#include <QKeyEvent>
#include <array>

using namespace tk;

namespace {
// The width of the left column of the main window and of the boxes in it.
constexpr int kColumnWidth = 662;
const QColor kLightOrange(254, 217, 129);
} // namespace

TPanelVyberu::TPanelVyberu(TCiselnikyDat& ciselniky, QWidget* parent)
    : QGroupBox(QStringLiteral("Výběr období"), parent), cis_(ciselniky) {
    setObjectName(QStringLiteral("GBObdobi"));
    vytvor();
    pripoj();
}

void TPanelVyberu::vytvor() {
    setGeometry(3, 0, kColumnWidth, 97);
    setBackground(this, kSkyBlue);
    {
        // Disabled while locked, yet still to be read on the blue: a darker grey than the style's.
        QPalette palette = this->palette();
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(QPalette::Disabled, role, QColor(80, 95, 120));
        setPalette(palette);
    }
    const int inner = kColumnWidth - 3; // the right edge inside the frame

    // Period: one row of radio buttons under the title.
    RBVDen = named(new QRadioButton(QStringLiteral("Den"), this), "RBVDen");
    RBVTyden = named(new QRadioButton(QStringLiteral("Týden"), this), "RBVTyden");
    RBVMesic = named(new QRadioButton(QStringLiteral("Měsíc"), this), "RBVMesic");
    RBVRok = named(new QRadioButton(QStringLiteral("Rok"), this), "RBVRok");
    RBVVse = named(new QRadioButton(QStringLiteral("Vše"), this), "RBVVse");
    int x = 6;
    for (QRadioButton* rb : {RBVDen, RBVTyden, RBVMesic, RBVRok, RBVVse}) {
        rb->setGeometry(x, 24, captionWidth(rb), 22);
        x += captionWidth(rb) + 4;
    }
    const int filtersLeft = x + 2;
    RBVDen->setChecked(true);

    // The date with the coloured frame behind it.
    LbZvyrazni = named(new QLabel(this), "LbZvyrazni");
    LbZvyrazni->setGeometry(6, 50, 170, 41);
    LbZvyrazni->setAutoFillBackground(true);
    EdVDatum = named(new tk::DateEdit(this), "EdVDatum");
    EdVDatum->setFont(tahoma(17, true));
    EdVDatum->setDisplayFormat(QStringLiteral("ddd dd.MM.yyyy"));
    EdVDatum->setCalendarPopup(true);
    EdVDatum->setGeometry(10, 56, 162, 29);

    // Spinners right of the date: month, week, day.
    LbMesic = named(new QLabel(QStringLiteral("m"), this), "LbMesic");
    LbTyden = named(new QLabel(QStringLiteral("t"), this), "LbTyden");
    LbDen = named(new QLabel(QStringLiteral("d"), this), "LbDen");
    UpDwMesic = named(new TUpDown(this), "UpDwMesic");
    UpDwTyden = named(new TUpDown(this), "UpDwTyden");
    UpDwDen = named(new TUpDown(this), "UpDwDen");
    UpDwMesic->setToolTip(QStringLiteral("+/- Měsíc"));
    UpDwTyden->setToolTip(QStringLiteral("+/- Týden"));
    UpDwDen->setToolTip(QStringLiteral("+/- Den"));
    x = 184;
    QLabel* labels[] = {LbMesic, LbTyden, LbDen};
    TUpDown* spinners[] = {UpDwMesic, UpDwTyden, UpDwDen};
    for (int i = 0; i < 3; ++i) {
        labels[i]->setFont(tahoma(13));
        labels[i]->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        labels[i]->setGeometry(x, 46, 20, 15);
        spinners[i]->setGeometry(x + 1, 61, 18, 30);
        spinners[i]->setRange(0, 10000);
        spinners[i]->setPosition(1000);
        x += 24;
    }

    // The three filters, one per row: quick buttons, check box, code field, name.
    auto button = [&](const char* name, const QString& caption, const QString& hint) {
        QPushButton* b = named(new QPushButton(caption, this), name);
        b->setToolTip(hint);
        b->setFont(tahoma(13, true));
        b->setFocusPolicy(Qt::NoFocus);
        b->hide();
        return b;
    };
    BbOjednat = button("BbOjednat", QStringLiteral("R"), QStringLiteral("Nastavení na rezevaci Pracoviště"));
    BbTiskO = button("BbTiskO", QStringLiteral("T"), QStringLiteral("Nastavení na tisk rozvrhu Pracoviště"));
    BbTiskK = button("BbTiskK", QStringLiteral("T"), QStringLiteral("Nastavení na tisk rozvrhu Klienta "));
    BbTiskP = button("BbTiskP", QStringLiteral("T"), QStringLiteral("Nastavení na tisk rozvrhu  Pracovníka"));

    ChBVObj = named(new QCheckBox(QStringLiteral("Pracoviště"), this), "ChBVObj");
    ChBVRCP = named(new QCheckBox(QStringLiteral("Klient"), this), "ChBVRCP");
    ChBVKPr = named(new QCheckBox(QStringLiteral("Pracovník "), this), "ChBVKPr");
    ChBVObj->setToolTip(QStringLiteral("Kód"));
    ChBVRCP->setToolTip(QStringLiteral("RČ"));
    ChBVKPr->setToolTip(QStringLiteral("Kód"));

    EdVObj = named(new QLineEdit(QStringLiteral("00000"), this), "EdVObj");
    EdVRCP = named(new QLineEdit(this), "EdVRCP");
    EdVKPr = named(new QLineEdit(QStringLiteral("00"), this), "EdVKPr");
    for (QLineEdit* e : {EdVObj, EdVRCP, EdVKPr}) {
        e->setFont(tahoma(13));
        e->hide();
    }

    LbVNazObj = named(new tk::ElidedLabel(QStringLiteral("Název pracoviště"), this), "LbVNazObj");
    LbVNazObj->setFont(tahoma(17, true, true));
    LbVJmPac = named(new tk::ElidedLabel(QStringLiteral("Jméno Pacienta"), this), "LbVJmPac");
    LbVJmPac->setFont(tahoma(13, false, true));
    LbVJmPr = named(new tk::ElidedLabel(QStringLiteral("Jméno Pracovníka"), this), "LbVJmPr");
    LbVJmPr->setFont(tahoma(13, false, true));
    KodVObj = new tk::CodeField(EdVObj, LbVNazObj, this);
    KodVRCP = new tk::CodeField(EdVRCP, LbVJmPac, this);
    KodVKPr = new tk::CodeField(EdVKPr, LbVJmPr, this);

    // The check box caption may become "Klient (RČ)"; the column is wide enough for either.
    const int checkWidth = std::max(
        {captionWidth(ChBVObj), captionWidth(ChBVKPr), captionWidth(ChBVRCP, QStringLiteral("Klient (RČ)"))});
    struct Row {
        QCheckBox* check;
        tk::CodeField* code;
        int y, editWidth, nameWidth;
        QString sample;
    };
    const Row rows[] = {
        {ChBVObj, KodVObj, 22, 42, 163, QStringLiteral("00000")},
        {ChBVRCP, KodVRCP, 47, 77, 127, QStringLiteral("0000000000")},
        {ChBVKPr, KodVKPr, 72, 20, 186, QStringLiteral("00")},
    };
    // The quick buttons and check boxes follow the radio buttons. A face wider than the design's would
    // leave the client's name too little room: then the columns move left until the name has its design
    // width, which the rows under the radio buttons allow (not past the spinners), and the workplace's
    // two quick buttons, which would meet the radio buttons, go to the end of their row.
    const Row& klient = rows[1];
    const int klientEdit = widthFor(klient.code->edit(), klient.sample, klient.editWidth);
    const int nejvic = inner - klient.nameWidth - 3 - klientEdit;
    const int nejmene = UpDwDen->geometry().right() + 5 + 27 + checkWidth + 2;
    int editX = filtersLeft + 26 + 27 + checkWidth + 2;
    const bool tlacitkaNaKonci = editX > nejvic;
    if (tlacitkaNaKonci)
        editX = std::max(nejvic, nejmene);
    const int checkX = editX - 2 - checkWidth;
    const int buttonX = checkX - 27;
    for (const Row& r : rows) {
        r.check->setGeometry(checkX, r.y, checkWidth, 23);
        const int w = widthFor(r.code->edit(), r.sample, r.editWidth);
        const int nameX = editX + w + 3;
        const int right = tlacitkaNaKonci && &r == &rows[0] ? inner - 2 * 26 : inner;
        r.code->edit()->setGeometry(editX, r.y, w, 23);
        r.code->name()->setGeometry(nameX, r.y, std::min(r.nameWidth, right - nameX), 23);
    }
    BbOjednat->setGeometry(tlacitkaNaKonci ? inner - 50 : filtersLeft, 21, 24, 24);
    BbTiskO->setGeometry(tlacitkaNaKonci ? inner - 24 : buttonX, 21, 24, 24);
    BbTiskK->setGeometry(buttonX, 46, 24, 24);
    BbTiskP->setGeometry(buttonX, 71, 24, 24);
}

void TPanelVyberu::pripoj() {
    // Checking a period, by the user or by the program, refreshes; unchecking one by checking a neighbour
    // refreshes once, for the neighbour. A filter's box refreshes as it is ticked or cleared.
    for (QRadioButton* rb : {RBVDen, RBVTyden, RBVMesic, RBVRok, RBVVse})
        connect(rb, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                tk::guard([this] { obnov(); });
        });
    for (QCheckBox* chb : {ChBVObj, ChBVRCP, ChBVKPr})
        connect(chb, &QCheckBox::toggled, this, tk::guarded(this, &TPanelVyberu::obnov));
    connect(EdVDatum, &QDateEdit::dateChanged, this, tk::guarded(this, &TPanelVyberu::EdVDatumChange));
    connect(EdVObj, &QLineEdit::textChanged, this, tk::guarded(this, &TPanelVyberu::EdVObjChange));
    connect(EdVRCP, &QLineEdit::textChanged, this, tk::guarded(this, &TPanelVyberu::EdVRCPChange));
    connect(EdVKPr, &QLineEdit::textChanged, this, tk::guarded(this, &TPanelVyberu::EdVKPrChange));
    for (QLineEdit* e : {EdVObj, EdVRCP, EdVKPr})
        e->installEventFilter(this);
    connect(KodVObj, &tk::CodeField::pickRequested, this,
            [this] { Q_EMIT vybratObjekt(EdVObj->text().trimmed()); });
    connect(KodVRCP, &tk::CodeField::pickRequested, this,
            [this] { Q_EMIT vybratKlienta(EdVRCP->text().trimmed()); });
    connect(KodVKPr, &tk::CodeField::pickRequested, this,
            [this] { Q_EMIT vybratPracovnika(EdVKPr->text().trimmed()); });
    connect(UpDwDen, &TUpDown::clicked, this, &TPanelVyberu::posunDne);
    connect(UpDwTyden, &TUpDown::clicked, this, &TPanelVyberu::posunTydne);
    connect(UpDwMesic, &TUpDown::clicked, this, &TPanelVyberu::posunMesice);
    connect(BbTiskO, &QPushButton::clicked, this, &TPanelVyberu::predvolbaObjektu);
    connect(BbOjednat, &QPushButton::clicked, this, &TPanelVyberu::predvolbaObjektu);
    connect(BbTiskK, &QPushButton::clicked, this, &TPanelVyberu::predvolbaKlienta);
    connect(BbTiskP, &QPushButton::clicked, this, &TPanelVyberu::predvolbaPracovnika);
    // The date's keys reach its inner editor; both are watched.
    EdVDatum->installEventFilter(this);
    for (QWidget* inner : EdVDatum->findChildren<QWidget*>())
        inner->installEventFilter(this);
}

bool TPanelVyberu::poleEvent(QObject* watched, QEvent* event) {
    bool swallowed = false;
    tk::guard([&] {
        if (event->type() == QEvent::FocusOut && watched == EdVObj)
            EdVObjExit();
        else if (event->type() == QEvent::FocusOut && watched == EdVKPr)
            EdVKPrExit();
        else if (event->type() == QEvent::KeyPress && watched == EdVRCP)
            swallowed = EdVRCPKeyPress(static_cast<QKeyEvent*>(event));
    });
    return swallowed;
}

bool TPanelVyberu::eventFilter(QObject* watched, QEvent* event) {
    if (watched == EdVObj || watched == EdVRCP || watched == EdVKPr)
        return poleEvent(watched, event) || QGroupBox::eventFilter(watched, event);
    if (event->type() == QEvent::FocusOut && watched == EdVDatum) {
        // Only leaving the control counts: not a switch to another window, nor the picker's own calendar.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            tk::guard([this] { EdVDatumExit(); });
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        bool swallowed = false;
        tk::guard([&] { swallowed = EdVDatumKeyPress(static_cast<QKeyEvent*>(event)); });
        return swallowed;
    }
    return QGroupBox::eventFilter(watched, event);
}

void TPanelVyberu::obnov() {
    Q_EMIT vyberZmenen();
}

void TPanelVyberu::NastavDatum(const QDate& datum) {
    // The program's own changes of the date do not run the change handler.
    const QSignalBlocker blocker(EdVDatum);
    EdVDatum->setDate(datum);
}

void TPanelVyberu::EdVDatumChange() {
    // The picker holds dates only; its time part is always midnight.
    obnov();
}

bool TPanelVyberu::EdVDatumKeyPress(QKeyEvent* event) {
    // Only typed characters are mapped or discarded; Tab, Delete and shortcuts such as Ctrl+A do their work.
    const QString text = event->text();
    if (text.size() != 1 || !text.at(0).isPrint() || event->key() == Qt::Key_Backspace ||
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    return DateKeyFilter::filter(event, EdVDatum->focusWidget() ? EdVDatum->focusWidget() : EdVDatum);
}

void TPanelVyberu::EdVDatumExit() {
    if (!cis_.SvatkyRoku(EdVDatum->date().year()))
        tk::dialogs().message(
            QStringLiteral("Pro tento rok nejsou zadány žádné svátky.\r\n1 Číselníky -> 2 Svátky -> Import"),
            tk::MessageIcon::Information);
}

Vyber TPanelVyberu::vyber() const {
    Vyber v;
    v.obdobi = RBVDen->isChecked()     ? Obdobi::Den
               : RBVTyden->isChecked() ? Obdobi::Tyden
               : RBVMesic->isChecked() ? Obdobi::Mesic
               : RBVRok->isChecked()   ? Obdobi::Rok
                                       : Obdobi::Vse;
    v.datum = EdVDatum->date();
    v.obj = ChBVObj->isChecked();
    v.objKod = EdVObj->text();
    v.objNazvano = !LbVNazObj->text().isEmpty();
    v.rcp = ChBVRCP->isChecked();
    v.rcpText = EdVRCP->text();
    v.rcpNazvano = !LbVJmPac->text().isEmpty();
    v.kpr = ChBVKPr->isChecked();
    v.kprKod = EdVKPr->text();
    v.kprNazvano = !LbVJmPr->text().isEmpty();
    v.stalyPracovnik = StalyPracovnik;
    return v;
}

std::optional<QString> TPanelVyberu::kodDne() const {
    return ChBVObj->isChecked() && !LbVNazObj->text().isEmpty() ? std::optional(EdVObj->text())
                                                                : std::nullopt;
}

void TPanelVyberu::ZvyrazniDen() {
    NepracovniDen = cis_.NepracovniDenPracoviste(kodDne(), EdVDatum->date());
    const QColor c = NepracovniDen == 0   ? kSkyBlue
                     : NepracovniDen == 1 ? kYellow
                     : NepracovniDen == 2 ? kLightOrange
                                          : kRed;
    setBackground(LbZvyrazni, c);
}

// --- the code fields ---

namespace {
// The name of the code shows its quick buttons; a code that names nothing hides them and unchecks its
// filter.
void ukazNazev(tk::CodeField* kod, const std::optional<QString>& nazev, QCheckBox* filtr,
               std::initializer_list<QPushButton*> tlacitka) {
    const bool nazvano = kod->showName(nazev);
    for (QPushButton* b : tlacitka)
        b->setVisible(nazvano);
    if (!nazvano)
        filtr->setChecked(false);
}
} // namespace

void TPanelVyberu::EdVObjChange() {
    const tk::ReadAhead predem = predHledanimObjektu ? predHledanimObjektu(EdVObj->text()) : tk::ReadAhead();
    const std::optional<Pracoviste> p = cis_.NajdiPracoviste(EdVObj->text());
    StalyPracovnik = p ? p->kpr : QStringLiteral("00");
    ukazNazev(KodVObj, p ? std::optional(p->nazev) : std::nullopt, ChBVObj, {BbTiskO, BbOjednat});
    obnov();
}

void TPanelVyberu::EdVRCPChange() {
    ukazNazev(KodVRCP, cis_.JmenoKlienta(EdVRCP->text()), ChBVRCP, {BbTiskK});
    obnov();
}

void TPanelVyberu::EdVKPrChange() {
    ukazNazev(KodVKPr, cis_.JmenoPracovnika(EdVKPr->text()), ChBVKPr, {BbTiskP});
    obnov();
}

namespace {
// A code shorter than its length is filled with leading zeros; the new text runs the change again.
void doplnKod(QLineEdit* pole, int delka) {
    const QString kod = BezMezer(pole->text());
    if (kod.size() < delka)
        pole->setText(DoplnNulami(kod, delka));
}
} // namespace

void TPanelVyberu::EdVObjExit() {
    doplnKod(EdVObj, 5);
}

void TPanelVyberu::EdVKPrExit() {
    doplnKod(EdVKPr, 2);
}

bool TPanelVyberu::EdVRCPKeyPress(QKeyEvent* event) {
    // Digits only; keys that type nothing (Tab, Delete, Backspace, Esc, F7) and shortcuts (Ctrl+A, copy
    // and paste) pass.
    const QChar c = tk::typedCharacter(event);
    return !c.isNull() && !(c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

// ----------------------------------------------------------------------------------------------------
// What the overview and the main window ask of the box

void TPanelVyberu::zvolObdobi(Obdobi obdobi) {
    // The buttons in the order of the periods.
    const std::array<QRadioButton*, 5> tlacitka{RBVDen, RBVTyden, RBVMesic, RBVRok, RBVVse};
    tlacitka.at(static_cast<size_t>(obdobi))->setChecked(true);
}

void TPanelVyberu::filtrujObjekt(bool zapnout) {
    ChBVObj->setChecked(zapnout);
}

void TPanelVyberu::filtrujKlienta(bool zapnout) {
    ChBVRCP->setChecked(zapnout);
}

void TPanelVyberu::filtrujPracovnika(bool zapnout) {
    ChBVKPr->setChecked(zapnout);
}

void TPanelVyberu::nastavKodObjektu(const QString& kod) {
    EdVObj->setText(kod);
}

void TPanelVyberu::nastavKlienta(const QString& rc) {
    EdVRCP->setText(rc);
}

QDate TPanelVyberu::datum() const {
    return EdVDatum->date();
}

QString TPanelVyberu::nazevObjektu() const {
    return LbVNazObj->text();
}

void TPanelVyberu::smazNazvy() {
    LbVNazObj->clear();
    LbVJmPac->clear();
    LbVJmPr->clear();
}

void TPanelVyberu::skryjZvyrazneni() {
    setBackground(LbZvyrazni, palette().color(QPalette::Window));
}

void TPanelVyberu::klientiZKinema() {
    ChBVRCP->setText(QStringLiteral("Klient (RČ)"));
}

void TPanelVyberu::ukazKodovaPole() {
    EdVObj->show();
    EdVRCP->show();
    EdVKPr->show();
}

bool TPanelVyberu::cekaNaKod() const {
    for (const tk::CodeField* k : {KodVObj, KodVRCP, KodVKPr})
        if (k->waitsForPick())
            return true;
    return false;
}

void TPanelVyberu::dorucKod(const QString& kod) {
    for (tk::CodeField* k : {KodVObj, KodVRCP, KodVKPr}) {
        if (k->waitsForPick()) {
            k->forgetPick();
            k->edit()->setText(kod);
            return;
        }
    }
}

void TPanelVyberu::zrusZnackyVyberu() {
    for (tk::CodeField* k : {KodVObj, KodVRCP, KodVKPr})
        k->forgetPick();
}

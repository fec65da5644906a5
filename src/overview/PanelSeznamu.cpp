#include "PanelSeznamu.h"

#include "data/cekatele/Cekatele.h"
#include "data/rezervace/Rezervace.h"

#include "toolkit/core/Clock.h"
#include "toolkit/core/Dialogs.h"
#include "toolkit/core/Errors.h"
#include "toolkit/widgets/Guarded.h"
#include "toolkit/widgets/Look.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QStyle>
#include <QVBoxLayout>
#include <array>

using namespace tk;

namespace {

constexpr int kColumnWidth = 662;
// The panel lies under the detail box; its controls are placed in the window's coordinates less this.
constexpr int kTop = 183;

const QString kNapovedaTlacitka = QStringLiteral(
    "Univerzální tlačítko\r\n- Tisk dle nastavení výběru\r\n- Generování nového pracovního dne");

} // namespace

const QStringList& TPanelSeznamu::napovedyNavigatoru() {
    static const QStringList napovedy{QStringLiteral("První záznam"),
                                      QStringLiteral("Předchozí záznam"),
                                      QStringLiteral("Následující záznam"),
                                      QStringLiteral("Poslední záznam"),
                                      QStringLiteral("Přidat záznam před vybraný"),
                                      QStringLiteral("Zrušit záznam"),
                                      QStringLiteral("Upravit rezervaci"),
                                      QStringLiteral("Potvrdit změny rezervace"),
                                      QStringLiteral("Zrušit změny rezervace"),
                                      QStringLiteral("Refresh na síti")};
    return napovedy;
}

TPanelSeznamu::TPanelSeznamu(TRezervace& rezervace, TCekatele& cekatele, QWidget* parent)
    : QWidget(parent), rez_(rezervace), cekatele_(cekatele) {
    setObjectName(QStringLiteral("PSeznam"));
    vytvor();
    // A view checked refreshes the list; the one unchecked by it does not refresh it again.
    for (QRadioButton* rb : {RBZVolno, RBZObsazeno, RBZVse})
        connect(rb, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                tk::guard([this] { obnov(); });
        });
    connect(BbTiskNovy, &QPushButton::clicked, this, tk::guarded(this, &TPanelSeznamu::BbTiskNovyClick));
    connect(DBGridSeznam, &tk::DBGrid::cellDoubleClicked, this, &TPanelSeznamu::dvojklikSeznamu);
    connect(BbOpakovat, &QPushButton::clicked, this, &TPanelSeznamu::opakovat);
    connect(BbCekatele, &QPushButton::clicked, this, &TPanelSeznamu::cekatele);
    // The count follows the current row, its client and the list's state, and the waiting list itself; for
    // as long as its button lives (the data module outlives the window).
    tk::Dataset* q = rez_.QReserve;
    for (auto signal : {&tk::Dataset::currentChanged, &tk::Dataset::rowsChanged, &tk::Dataset::stateChanged})
        connect(q, signal, BbCekatele, [this] { ukazCekatele(false); });
    connect(&cekatele_, &TCekatele::zmeneny, BbCekatele, [this] { ukazCekatele(true); });
    // The context menu of a row: the row becomes current first, as a click would make it.
    MnSeznam = named(new QMenu(this), "MnSeznam");
    // The main window's Ctrl+H does the same; the menu names the key only.
    QAction* historieTerminu = MnSeznam->addAction(QStringLiteral("Historie změn termínu\tCtrl+H"));
    historieTerminu->setObjectName(QStringLiteral("MnHistorie"));
    connect(historieTerminu, &QAction::triggered, this, &TPanelSeznamu::historie);
    DBGridSeznam->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGridSeznam, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        tk::Dataset& q = *rez_.QReserve;
        const int radek = DBGridSeznam->indexAt(pos).row();
        if (radek < 0 || q.isEditing())
            return;
        tk::guard([&] { q.setRecNo(radek + 1); });
        MnSeznam->popup(DBGridSeznam->viewport()->mapToGlobal(pos));
    });
    Navigator->onClick = [this](tk::DBNavigator::Button b) {
        if (poNavigaci)
            poNavigaci(b);
    };
}

void TPanelSeznamu::vytvor() {
    setGeometry(0, kTop, 3 + kColumnWidth + 3, 640 - kTop);
    tk::DataSource* ds = rez_.DSReserve;

    LbBlok = named(new QLabel(this), "LbBlok");
    LbBlok->setGeometry(209, 187 - kTop, 72, 41);
    setBackground(LbBlok, kLime);
    LbBlok->setToolTip(QStringLiteral("Je blokována rezervace pro ostaní ! "));
    LbBlok->hide();

    Navigator = named(new tk::DBNavigator(this), "Navigator");
    Navigator->setDataSource(ds);
    Navigator->setGeometry(8, 195 - kTop, 180, 30);
    NavigatorStart();

    BbTiskNovy = named(new QPushButton(this), "BbTiskNovy");
    BbTiskNovy->setGeometry(339, 192 - kTop, 65, 29);
    BbTiskNovy->setToolTip(QStringLiteral("Univerzální tlačítko"));
    BbTiskNovy->setFocusPolicy(Qt::NoFocus);
    setTag(BbTiskNovy, RezimZadny);

    GBZobraz = named(new QGroupBox(QStringLiteral("Zobrazit"), this), "GBZobraz");
    GBZobraz->setGeometry(3 + kColumnWidth - 228, 0, 228, 50);
    setBackground(GBZobraz, kSkyBlue);
    RBZVolno = named(new QRadioButton(QStringLiteral("Volné"), GBZobraz), "RBZVolno");
    RBZObsazeno = named(new QRadioButton(QStringLiteral("Obsazené"), GBZobraz), "RBZObsazeno");
    RBZVse = named(new QRadioButton(QStringLiteral("Vše"), GBZobraz), "RBZVse");
    RBZObsazeno->setToolTip(QStringLiteral("Od dnešního dne včetně"));
    {
        const int total = captionWidth(RBZVolno) + captionWidth(RBZObsazeno) + captionWidth(RBZVse);
        const int gap = std::max(0, (228 - 8 - total) / 2);
        int x = 4;
        for (QRadioButton* rb : {RBZVolno, RBZObsazeno, RBZVse}) {
            rb->setGeometry(x, 22, captionWidth(rb), 24);
            x += captionWidth(rb) + gap;
        }
    }
    RBZObsazeno->setChecked(true);

    PgCReserve = named(new QTabWidget(this), "PgCReserve");
    PgCReserve->setGeometry(3, 235 - kTop, kColumnWidth, 405);
    TbSSeznam = named(new QWidget(), "TbSSeznam");
    PgCReserve->addTab(TbSSeznam, QStringLiteral("Přehled rezervací"));
    // Beside the list's tab, over the row it repeats: the row of the navigator and the universal button
    // has no room left when all ten buttons show, and the button goes with the list when it is hidden.
    // The waiting clients that fit the free slot stand beside it, shown only when there are any.
    auto* roh = named(new QWidget(PgCReserve), "WRohSeznamu");
    auto* rohLayout = new QHBoxLayout(roh);
    rohLayout->setContentsMargins(0, 0, 0, 0);
    rohLayout->setSpacing(4);
    BbCekatele = named(new QPushButton(roh), "BbCekatele");
    BbCekatele->setToolTip(QStringLiteral("Čekatelé, kteří se hodí na volný termín (Ctrl+K)"));
    BbCekatele->setFocusPolicy(Qt::NoFocus);
    // Its place is kept while it is hidden: the tab bar lays out its corner once, not at each count.
    BbCekatele->setText(QStringLiteral("Čekatelé: 999"));
    BbCekatele->setMinimumWidth(BbCekatele->sizeHint().width());
    QSizePolicy misto = BbCekatele->sizePolicy();
    misto.setRetainSizeWhenHidden(true);
    BbCekatele->setSizePolicy(misto);
    BbCekatele->hide();
    BbOpakovat = named(new QPushButton(QStringLiteral("Opakovat"), roh), "BbOpakovat");
    BbOpakovat->setToolTip(QStringLiteral("Objednat klienta opakovaně (Ctrl+O)"));
    BbOpakovat->setFocusPolicy(Qt::NoFocus);
    BbOpakovat->setMinimumWidth(BbOpakovat->sizeHint().width());
    // Hidden while a row is written: its place kept, so that the tab widget is not laid out and
    // repainted whole at each Edit and Post.
    BbOpakovat->setSizePolicy(misto);
    rohLayout->addWidget(BbCekatele);
    rohLayout->addWidget(BbOpakovat);
    PgCReserve->setCornerWidget(roh, Qt::TopRightCorner);
    auto* layout = new QVBoxLayout(TbSSeznam);
    layout->setContentsMargins(2, 2, 2, 2);
    DBGridSeznam = named(new tk::DBGrid(TbSSeznam), "DBGridSeznam");
    layout->addWidget(DBGridSeznam);
    {
        QFont cells(QStringLiteral("Courier New"));
        cells.setPixelSize(13);
        DBGridSeznam->setFont(cells);
        DBGridSeznam->horizontalHeader()->setFont(tahoma(13));
        DBGridSeznam->verticalHeader()->setFont(tahoma(13));
    }
    DBGridSeznam->setReadOnlyGrid(true);
    DBGridSeznam->setMode(tk::DBGrid::Mode::Browse);
    DBGridSeznam->setDataSource(ds);
    // "Doba" keeps its design width unless the face that stands in for Tahoma needs more for the title.
    QHeaderView* titles = DBGridSeznam->horizontalHeader();
    const int doba =
        std::max(34, titles->fontMetrics().horizontalAdvance(QStringLiteral("Doba")) +
                         2 * titles->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, titles) + 2);
    const auto left = Qt::AlignLeft | Qt::AlignVCenter;
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    const auto centre = Qt::AlignHCenter | Qt::AlignVCenter;
    DBGridSeznam->setColumns({
        {QStringLiteral("DatumCas"), QStringLiteral("Od     "), right, 175, left, true},
        {QStringLiteral("VDatCasDo"), QStringLiteral("Do "), centre, 55, centre, true},
        {QStringLiteral("JmenoPac"), QStringLiteral("Kdo"), left, 141, left, true},
        {QStringLiteral("Doba"), QStringLiteral("Doba"), left, doba, left, true},
        {QStringLiteral("Objekt"), QStringLiteral("Kde"), centre, 52, centre, true},
        {QStringLiteral("VNazObj"), QStringLiteral("Pracoviště"), left, 115, left, true},
        // The worker's code: as wide as its field's two digits in the cells' face.
        {QStringLiteral("KodPrac"), QStringLiteral("RP"), centre, 0, centre, true},
        {QStringLiteral("Hotovo"), QStringLiteral("P"), centre, 15, centre, true},
        {QStringLiteral("VJmPr"), QStringLiteral("Pracovník"), left, 0, left, false},
        {QStringLiteral("RCPacienta"), QStringLiteral("RČ pacienta"), centre, 0, centre, false},
    });
}

// --- the navigator's layouts ---

void TPanelSeznamu::NavigatorStart() {
    using N = tk::DBNavigator;
    Navigator->setVisibleButtons({N::First, N::Prior, N::Next, N::Last, N::Delete, N::Refresh});
    Navigator->setHints(napovedyNavigatoru());
    Navigator->setGeometry(8, Navigator->y(), 180, Navigator->height());
}

void TPanelSeznamu::NavigatorProhlizeni() {
    using N = tk::DBNavigator;
    Navigator->setVisibleButtons({N::First, N::Prior, N::Next, N::Last, N::Insert, N::Delete, N::Edit,
                                  N::Post, N::Cancel, N::Refresh});
    Navigator->setHints(napovedyNavigatoru());
    Navigator->setGeometry(8, Navigator->y(), 300, Navigator->height());
}

void TPanelSeznamu::NavigatorJenCteni() {
    using N = tk::DBNavigator;
    Navigator->setVisibleButtons({N::First, N::Prior, N::Next, N::Last, N::Refresh});
    Navigator->setHints(napovedyNavigatoru());
    Navigator->setGeometry(8, Navigator->y(), 150, Navigator->height());
}

void TPanelSeznamu::NavigatorUprava() {
    Navigator->setVisibleButtons({tk::DBNavigator::Post, tk::DBNavigator::Cancel});
    Navigator->setHints(napovedyNavigatoru());
    Navigator->setGeometry(213, Navigator->y(), 64, Navigator->height());
}

void TPanelSeznamu::denZamcen() {
    LbBlok->show();
    GBZobraz->setEnabled(false);
    BbTiskNovy->setEnabled(false);
    // Not for a row being written. Greyed out rather than hidden: a corner widget shown or hidden makes the
    // tab widget lay itself out and repaint whole at each Edit and Post.
    BbOpakovat->setEnabled(false);
    DBGridSeznam->setEnabled(false);
}

void TPanelSeznamu::denOdemcen() {
    GBZobraz->setEnabled(true);
    BbTiskNovy->setEnabled(true);
    BbOpakovat->setEnabled(true);
    DBGridSeznam->setEnabled(true);
    LbBlok->hide();
}

// --- handlers ---

void TPanelSeznamu::obnov() {
    if (obnovVyber)
        obnovVyber();
}

Zobrazeni TPanelSeznamu::zobrazeni() const {
    return RBZVolno->isChecked() ? Zobrazeni::Volne
           : RBZVse->isChecked() ? Zobrazeni::Vse
                                 : Zobrazeni::Obsazene;
}

RezimTlacitka TPanelSeznamu::rezimTlacitka() const {
    // Kept as the button's Tag, the mode's number.
    return static_cast<RezimTlacitka>(tagOf(BbTiskNovy));
}

void TPanelSeznamu::SestavSeznam(const Vyber& v) {
    // A list that could not be built is not shown until a later rebuild succeeds. Hiding the grid for
    // every rebuild would cost each keystroke a relayout of the window.
    try {
        rez_.SestavSeznam(v, rezimTlacitka(), tk::clock().now());
    } catch (...) {
        DBGridSeznam->hide();
        throw;
    }
    DBGridSeznam->show();
}

void TPanelSeznamu::NastavRezimTlacitka(RezimTlacitka rezim) {
    // The button's caption and hint by mode, in the order of the modes; no mode has no caption.
    static const std::array<std::pair<QString, QString>, 5> popisy{{
        {QString(), kNapovedaTlacitka},
        {QStringLiteral("Nový D"), QStringLiteral("Generování nového pracovního dne")},
        {QStringLiteral("Tisk O"), QStringLiteral("Tisk reservací Objektu pracoviště na den")},
        {QStringLiteral("Tisk P"), QStringLiteral("Tisk reservací Pracovníka na den")},
        {QStringLiteral("Tisk K"), QStringLiteral("Tisk reservací Klienta")},
    }};
    setTag(BbTiskNovy, rezim);
    const int i = static_cast<int>(rezim);
    const auto& [text, napoveda] = popisy.at(i >= 0 && i < int(popisy.size()) ? size_t(i) : 0);
    BbTiskNovy->setText(text);
    BbTiskNovy->setToolTip(napoveda);
    // The client mode shows everything or only what is still to come ("Aktuální").
    const bool klient = rezim == RezimTiskK;
    if (klient && RBZVolno->isChecked())
        RBZVse->setChecked(true);
    RBZVolno->setVisible(!klient);
    RBZObsazeno->setText(klient ? QStringLiteral("Aktuální") : QStringLiteral("Obsazené"));
    RBZObsazeno->setToolTip(klient ? QStringLiteral("Od dnešního dne včetně") : QString());
}

void TPanelSeznamu::NajdiCas(tk::TDateTime cas) {
    tk::Dataset& q = *rez_.QReserve;
    q.locate(QStringLiteral("DatumCas"), cas);
    if (!q.isEmpty() && rez_.QReserveJmenoPac->asString().startsWith(QLatin1String("==")))
        q.next();
}

void TPanelSeznamu::ZalozNovyDen() {
    try {
        rez_.ZalozNovyDen();
    } catch (const tk::Abort&) {
        BbTiskNovy->setText(QStringLiteral("<?>"));
        throw;
    }
}

void TPanelSeznamu::BbTiskNovyClick() {
    bool zalozen = false;
    std::optional<tk::ReadAhead> predem; // held through the refresh below
    const auto tiskni = [this](const QString& sestava) {
        if (tiskniSestavu)
            tiskniSestavu(sestava);
    };
    switch (rezimTlacitka()) {
    case RezimZadny:
        tk::dialogs().message(QStringLiteral("Funkce tlačítka se mění podle nastavení výběru a zobrazení."));
        break;
    case RezimNovyDen:
        if (nepracovniDen && nepracovniDen() > 0 &&
            !tk::dialogs().question(QStringLiteral("Tento den není pro vybrané pracoviště jako pracovní.\r\n"
                                                   "Chcete přesto pro tento den generovat položky ?"),
                                    true, QStringLiteral("Kalendo - Generování pracovního dne"),
                                    tk::MessageIcon::Warning))
            tk::abort();
        {
            // The panels learn of the founded day once, when the refresh's reads sent ahead hold the
            // look-ups of the row they show: no round trip of their own after the founding's.
            tk::ControlsDisabled tiseji(*rez_.QReserve);
            ZalozNovyDen();
            if (ctiObnovuPredem)
                predem.emplace(ctiObnovuPredem());
        }
        zalozen = true;
        break;
    case RezimTiskO:
        tiskni(QStringLiteral("ResOD"));
        break;
    case RezimTiskP:
        tiskni(QStringLiteral("ResPD"));
        break;
    case RezimTiskK:
        tiskni(QStringLiteral("ResKV"));
        break;
    default:
        break;
    }
    obnov();
    if (zalozen && poZalozeniDne)
        poZalozeniDne();
}

// ----------------------------------------------------------------------------------------------------
// What the overview and the main window ask of the panel

void TPanelSeznamu::zobraz(Zobrazeni zobrazeni) {
    // The buttons in the order of the views.
    const std::array<QRadioButton*, 3> tlacitka{RBZVolno, RBZObsazeno, RBZVse};
    tlacitka.at(static_cast<size_t>(zobrazeni))->setChecked(true);
}

void TPanelSeznamu::ukazZobrazeni(bool ukazat) {
    GBZobraz->setVisible(ukazat);
}

bool TPanelSeznamu::zobrazeniVidet() const {
    return GBZobraz->isVisible();
}

void TPanelSeznamu::skryjPredHeslem() {
    // The panel itself lies over the password prompt: hidden, so that a click reaches the OK button.
    hide();
    LbBlok->hide();
    GBZobraz->hide();
    Navigator->hide();
    BbTiskNovy->hide();
    PgCReserve->hide();
}

void TPanelSeznamu::ukazPoHesle() {
    show();
    GBZobraz->show();
    Navigator->show();
    BbTiskNovy->show();
    PgCReserve->show();
}

void TPanelSeznamu::ukazCekatele(bool znovu) {
    std::optional<TerminCekatele> termin;
    int pocet = 0;
    try {
        termin = cekatele_.terminRadku();
        // The same slot as last time is not counted again (a refresh moves through the list's rows).
        if (termin && (znovu || termin != cekateleTermin_))
            pocet = cekatele_.pocet(*termin);
        else if (termin)
            pocet = cekatelePocet_;
    } catch (const std::exception&) {
        // Only a hint: the list's own reading reports a lost server.
        termin.reset();
    }
    cekateleTermin_ = termin;
    cekatelePocet_ = termin ? pocet : 0;
    BbCekatele->setText(QStringLiteral("Čekatelé: %1").arg(cekatelePocet_));
    BbCekatele->setVisible(cekatelePocet_ > 0);
}

int TPanelSeznamu::pocetCekatelu() const {
    return BbCekatele->isVisible() ? cekatelePocet_ : 0;
}

bool TPanelSeznamu::lzeOpakovat() const {
    return BbOpakovat->isVisible() && BbOpakovat->isEnabled();
}

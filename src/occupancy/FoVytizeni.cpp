/*
 * Shows how well the workplaces are used in a chosen period, either for all of them or for one.
 * The constructor builds the controls and connects them. Every change of the period, date or
 * workplace ends in Prepocitat, which reads the request from the controls (zadani) and hands it to
 * vypocet_. When vypocet_ signals hotovo, ukaz turns its result into zobrazene_, with worker names
 * filled in, and draws the summary, the two charts, the two tables and the weekday-hour grid from
 * it. A chyba signal only reports the error. Print and CSV both work from zobrazene_, so they do
 * nothing until a first result has arrived.
 */
#include "FoVytizeni.h"

#include "GrafyVytizeni.h"

#include "data/ciselniky/CiselnikyDat.h"
#include "data/spolecne/Spolecne.h"
#include "reports/RvSystem.h"
#include "toolkit/core/Dialogs.h"
#include "toolkit/widgets/Guarded.h"
#include "toolkit/widgets/Look.h"

#include <QButtonGroup>
#include <QChartView>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QSaveFile>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Sets the object name and returns the same pointer, so creating, naming and storing a widget fit
// in one expression.
template <class W> W* nazvany(W* w, const char* jmeno) {
    w->setObjectName(QString::fromLatin1(jmeno));
    return w;
}

// Column titles of the window's tables. vyplnTabulku replaces the second title per table. The
// count of seven must match the seven texts that vyplnTabulku writes into each row.
const QStringList kSloupce{QStringLiteral("Kód"),
                           QStringLiteral("Název"),
                           QStringLiteral("Termínů\nzaloženo"),
                           QStringLiteral("Termínů\nobsazeno"),
                           QStringLiteral("Minut\nk dispozici"),
                           QStringLiteral("Minut\nobsazeno"),
                           QStringLiteral("Vytížení")};

// A text field of the CSV file. A spreadsheet runs a text that begins as a formula does (quoted or not),
// so such a text gets a leading apostrophe and stays text; a field holding the separator, a quote or a
// line end (a bare carriage return too) is quoted, or it would split the row.
QString pole(const QString& t) {
    // These are the leading characters that make a spreadsheet treat a field as a formula, tab and
    // carriage return included. For example, "=SUM(A1)" becomes "'=SUM(A1)" and "-5" becomes
    // "'-5".
    static const QString vzorce = QStringLiteral("=+-@\t\r");
    QString text = t;
    if (!text.isEmpty() && vzorce.contains(text.front()))
        text.prepend(QLatin1Char('\''));
    // The prefix check runs first, so a prefixed text is still quoted when needed. For example,
    // a;"b becomes "a;""b" with the inner quote doubled.
    static const QString zvlastni = QStringLiteral(";\"\r\n");
    if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return zvlastni.contains(c); }))
        return text;
    return QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// Gives an empty field when procento() has no value. Otherwise it gives one decimal in the default
// locale, e.g. 42.5 as "42,5" under a Czech locale, which does not clash with the ';' separator.
QString procentoCsv(const CitacVytizeni& c) {
    const std::optional<double> p = c.procento();
    return p ? QLocale().toString(*p, 'f', 1) : QString();
}

// Only the text fields pass through pole. The counts are plain digits, and the eight fields follow
// the order of the header that csv writes.
QString radekCsv(const QString& druh, const QString& kod, const QString& nazev, const CitacVytizeni& c) {
    return QStringList{pole(druh),
                       pole(kod),
                       pole(nazev),
                       QString::number(c.sloty),
                       QString::number(c.obsazene),
                       QString::number(c.minuty),
                       QString::number(c.minutyObsazene),
                       procentoCsv(c)}
        .join(QLatin1Char(';'));
}

// The note that a holiday's free slots are left out, after a sentence; empty when none were.
QString poznamkaSvatku(const Vytizeni& v) {
    // Zero or fewer skipped slots gives an empty note, so callers can append the result without
    // checking.
    if (v.svatecniVynechane <= 0)
        return QString();
    // The leading space lets the note follow the previous sentence directly.
    return QStringLiteral(" Volné termíny ve svátcích se nepočítají (%1).").arg(v.svatecniVynechane);
}

} // namespace

// ciselniky_ is held by reference and must outlive the window. vypocet_ is built from the shared
// data.
TFoVytizeni::TFoVytizeni(TCiselnikyDat& ciselniky, const TSpolecne& data, const QString& projektSestav,
                         QWidget* parent)
    : QWidget(parent, Qt::Window), ciselniky_(ciselniky), projektSestav_(projektSestav), vypocet_(data) {
    setObjectName(QStringLiteral("FoVytizeni"));
    setWindowTitle(QStringLiteral("Vytížení pracovišť"));
    // The window deletes itself when closed, so no caller may keep using it after that.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* obdobi = nazvany(new QGroupBox(QStringLiteral("Období"), this), "GBVObdobi");
    RBVTyden = nazvany(new QRadioButton(QStringLiteral("Týden"), obdobi), "RBVTyden");
    RBVMesic = nazvany(new QRadioButton(QStringLiteral("Měsíc"), obdobi), "RBVMesic");
    RBVRok = nazvany(new QRadioButton(QStringLiteral("Rok"), obdobi), "RBVRok");
    RBVOdDo = nazvany(new QRadioButton(QStringLiteral("Od – do"), obdobi), "RBVOdDo");
    // A month is the period preselected on opening.
    RBVMesic->setChecked(true);
    DEVOd = nazvany(new tk::DateEdit(obdobi), "DEVOd");
    DEVDo = nazvany(new tk::DateEdit(obdobi), "DEVDo");
    DEVOd->setToolTip(QStringLiteral("Den v období (od)"));
    DEVDo->setToolTip(QStringLiteral("Poslední den období"));
    for (tk::DateEdit* d : {DEVOd, DEVDo}) {
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        // Both dates start at today; Prepocitat then moves DEVDo to the period's end.
        d->setDate(QDate::currentDate());
    }
    auto* lo = new QHBoxLayout(obdobi);
    for (QWidget* w : std::initializer_list<QWidget*>{RBVTyden, RBVMesic, RBVRok, RBVOdDo, DEVOd})
        lo->addWidget(w);
    lo->addWidget(nazvany(new QLabel(QStringLiteral("–"), obdobi), "LbVDo"));
    lo->addWidget(DEVDo);

    auto* vyber = nazvany(new QGroupBox(QStringLiteral("Pracoviště"), this), "GBVPracoviste");
    CbVPracoviste = nazvany(new QComboBox(vyber), "CbVPracoviste");
    // The first item carries empty data, which zadani passes on as "all workplaces". zobraz falls
    // back to this item when a code is not found.
    CbVPracoviste->addItem(QStringLiteral("Všechna pracoviště"), QString());
    // The list is filled only from an active query. Its rows are read from 1 to recordCount, and
    // codes are trimmed so that findData in zobraz, which trims too, matches them.
    if (ciselniky_.QObjekt->isActive())
        for (int r = 1; r <= ciselniky_.QObjekt->recordCount(); ++r) {
            const QString kod = ciselniky_.QObjekt->rowValue(r, *ciselniky_.QObjektKod).toString().trimmed();
            CbVPracoviste->addItem(
                kod + QStringLiteral("  ") +
                    ciselniky_.QObjekt->rowValue(r, *ciselniky_.QObjektNazev).toString().trimmed(),
                kod);
        }
    CbVPracoviste->setMinimumContentsLength(28);
    auto* lv = new QHBoxLayout(vyber);
    lv->addWidget(CbVPracoviste);

    auto* prubeh = nazvany(new QGroupBox(QStringLiteral("Průběh"), this), "GBVPrubeh");
    RBVPoDnech = nazvany(new QRadioButton(QStringLiteral("Po dnech"), prubeh), "RBVPoDnech");
    RBVPoTydnech = nazvany(new QRadioButton(QStringLiteral("Po týdnech"), prubeh), "RBVPoTydnech");
    // By-day is the default grouping; ObdobiClick changes it for a year.
    RBVPoDnech->setChecked(true);
    auto* lp = new QHBoxLayout(prubeh);
    lp->addWidget(RBVPoDnech);
    lp->addWidget(RBVPoTydnech);

    BbVTisk = nazvany(new QPushButton(QStringLiteral("Tisk"), this), "BbVTisk");
    BbVTisk->setToolTip(QStringLiteral("Tisk nebo PDF: čísla a grafy"));
    BbVCsv = nazvany(new QPushButton(QStringLiteral("CSV"), this), "BbVCsv");
    BbVCsv->setToolTip(QStringLiteral("Uložit čísla do souboru CSV pro tabulkový procesor"));

    LbVSouhrn = nazvany(new QLabel(this), "LbVSouhrn");
    LbVSouhrn->setFont(tk::tahoma(15, true));
    LbVSouhrn->setWordWrap(true);

    ChVPracoviste = nazvany(new QChartView(this), "ChVPracoviste");
    ChVPrubeh = nazvany(new QChartView(this), "ChVPrubeh");
    for (QChartView* v : {ChVPracoviste, ChVPrubeh})
        v->setRenderHint(QPainter::Antialiasing);
    GrVPracoviste = nazvany(new QTableWidget(this), "GrVPracoviste");
    GrVPracovnici = nazvany(new QTableWidget(this), "GrVPracovnici");
    GrVHodiny = nazvany(new QTableWidget(this), "GrVHodiny");
    for (QTableWidget* t : {GrVPracoviste, GrVPracovnici, GrVHodiny}) {
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
        t->setSelectionBehavior(QAbstractItemView::SelectRows);
    }
    // The heat grid cannot be selected, so no selection colour hides the cells' occupancy colours.
    GrVHodiny->setSelectionMode(QAbstractItemView::NoSelection);

    PgVytizeni = nazvany(new QTabWidget(this), "PgVytizeni");
    // The tab pages are created without a parent; addTab reparents them to PgVytizeni.
    auto* prehled = nazvany(new QWidget, "TbVPracoviste");
    auto* lpr = new QHBoxLayout(prehled);
    lpr->addWidget(ChVPracoviste, 1);
    lpr->addWidget(GrVPracoviste, 1);
    PgVytizeni->addTab(prehled, QStringLiteral("Pracoviště"));
    PgVytizeni->addTab(ChVPrubeh, QStringLiteral("Průběh období"));
    auto* hodiny = nazvany(new QWidget, "TbVHodiny");
    auto* lh = new QVBoxLayout(hodiny);
    auto* legenda = nazvany(new QLabel(hodiny), "LbVLegenda");
    legenda->setText(QStringLiteral("Obsazené minuty z minut k dispozici podle dne v týdnu a hodiny začátku "
                                    "termínu; čím tmavší, tím obsazenější. Šedě: bez založených termínů."));
    legenda->setWordWrap(true);
    lh->addWidget(legenda);
    lh->addWidget(GrVHodiny, 1);
    PgVytizeni->addTab(hodiny, QStringLiteral("Dny a hodiny"));
    PgVytizeni->addTab(GrVPracovnici, QStringLiteral("Pracovníci"));

    auto* horni = new QHBoxLayout;
    horni->addWidget(obdobi);
    horni->addWidget(vyber);
    horni->addWidget(prubeh);
    horni->addStretch(1);
    horni->addWidget(BbVTisk);
    horni->addWidget(BbVCsv);
    auto* l = new QVBoxLayout(this);
    l->addLayout(horni);
    l->addWidget(LbVSouhrn);
    l->addWidget(PgVytizeni, 1);
    resize(1180, 720);

    // toggled fires both for the button turned off and for the one turned on. Reacting only to the
    // one turned on runs ObdobiClick once per change, not twice.
    for (QRadioButton* b : {RBVTyden, RBVMesic, RBVRok, RBVOdDo})
        connect(b, &QRadioButton::toggled, this, [this](bool zapnuto) {
            if (zapnuto)
                tk::guard([this] { ObdobiClick(); });
        });
    // Dates and the workplace recompute directly, while a change of period kind goes through
    // ObdobiClick to also set DEVDo and the grouping.
    for (tk::DateEdit* d : {DEVOd, DEVDo})
        connect(d, &QDateEdit::dateChanged, this, tk::guarded(this, &TFoVytizeni::Prepocitat));
    connect(CbVPracoviste, &QComboBox::currentIndexChanged, this,
            tk::guarded(this, &TFoVytizeni::Prepocitat));
    // The two grouping buttons share a parent and so exclude each other, which means any switch
    // toggles RBVPoTydnech. It only redraws from zobrazene_ and does not recompute.
    connect(RBVPoTydnech, &QRadioButton::toggled, this, [this] { tk::guard([this] { ukaz(); }); });
    connect(BbVTisk, &QPushButton::clicked, this, tk::guarded(this, &TFoVytizeni::BbVTiskClick));
    connect(BbVCsv, &QPushButton::clicked, this, tk::guarded(this, &TFoVytizeni::BbVCsvClick));
    connect(&vypocet_, &TVypocetVytizeni::hotovo, this, [this] { tk::guard([this] { ukaz(); }); });
    connect(&vypocet_, &TVypocetVytizeni::chyba, this,
            [this](const QString& text) { tk::guard([this, text] { ukazChybu(text); }); });
    // The first computation starts only after every connection exists.
    ObdobiClick();
}

TFoVytizeni::~TFoVytizeni() = default;

void TFoVytizeni::zobraz(const QDate& datum, const QString& objekt) {
    {
        // The blockers keep each setter from starting its own recomputation. The single
        // ObdobiClick below computes once with both values set.
        const QSignalBlocker b1(DEVOd), b2(CbVPracoviste);
        DEVOd->setDate(datum);
        const int i = CbVPracoviste->findData(objekt.trimmed());
        // An unknown code (findData gives -1) selects "all workplaces".
        CbVPracoviste->setCurrentIndex(i < 0 ? 0 : i);
    }
    ObdobiClick();
}

// Derives the period from DEVOd and the chosen kind. For a week, a Wednesday (dayOfWeek 3) goes
// back 2 days to Monday, and the end is Monday plus 6 days, a Sunday. For a month, the end is the
// 1st plus one month minus one day, e.g. the 29th in a leap-year February.
ZadaniVytizeni TFoVytizeni::zadani() const {
    const QDate d = DEVOd->date();
    ZadaniVytizeni z;
    z.objekt = CbVPracoviste->currentData().toString();
    if (RBVTyden->isChecked()) {
        z.od = d.addDays(1 - d.dayOfWeek());
        z.doDne = z.od.addDays(6);
    } else if (RBVMesic->isChecked()) {
        z.od = QDate(d.year(), d.month(), 1);
        z.doDne = z.od.addMonths(1).addDays(-1);
    } else if (RBVRok->isChecked()) {
        z.od = QDate(d.year(), 1, 1);
        z.doDne = QDate(d.year(), 12, 31);
    } else {
        z.od = d;
        // For "Od – do" the end is never before the start: an earlier DEVDo gives a one-day
        // period.
        z.doDne = std::max(d, DEVDo->date());
    }
    return z;
}

const Vytizeni* TFoVytizeni::vysledek() const {
    return zobrazene_.get();
}

bool TFoVytizeni::poTydnech() const {
    return RBVPoTydnech->isChecked();
}

// The blocker keeps a grouping change from triggering ukaz with figures of the old request.
// RBVPoDnech's setChecked unchecks RBVPoTydnech, and that signal is blocked too. For "Od – do" the
// grouping stays as the user left it.
void TFoVytizeni::ObdobiClick() {
    // The end is typed only for "Od – do"; otherwise it shows where the period ends. A year is read by
    // week, shorter periods by day.
    DEVDo->setEnabled(RBVOdDo->isChecked());
    {
        const QSignalBlocker b(RBVPoTydnech);
        if (RBVRok->isChecked())
            RBVPoTydnech->setChecked(true);
        else if (RBVTyden->isChecked() || RBVMesic->isChecked())
            RBVPoDnech->setChecked(true);
    }
    Prepocitat();
}

// For fixed periods DEVDo shows the computed end. Its blocker stops that setDate from calling
// Prepocitat again. The "computing" text stays until ukaz or ukazChybu replaces it.
void TFoVytizeni::Prepocitat() {
    const ZadaniVytizeni z = zadani();
    if (!RBVOdDo->isChecked()) {
        const QSignalBlocker b(DEVDo);
        DEVDo->setDate(z.doDne);
    }
    LbVSouhrn->setText(QStringLiteral("Počítám vytížení %1 …").arg(textObdobi(z)));
    vypocet_.spust(z);
}

QString TFoVytizeni::textObdobi(const ZadaniVytizeni& z) const {
    const QString f = QStringLiteral("d.M.yyyy");
    // A one-day period is written as a single date.
    return z.od == z.doDne ? z.od.toString(f)
                           : z.od.toString(f) + QStringLiteral(" – ") + z.doDne.toString(f);
}

// Only the label changes. zobrazene_, the charts and the tables keep the previous figures, and
// print and CSV still use them.
void TFoVytizeni::ukazChybu(const QString& text) {
    LbVSouhrn->setText(QStringLiteral("Vytížení nelze spočítat."));
    tk::dialogs().message(text, tk::MessageIcon::Error);
}

// Runs both after a computation and after a grouping switch. The pointer compared with zdroj_
// tells a new result apart from the one already shown, so copying and name look-up happen once per
// result. The names go into a copy, and the computed result itself is left as it was.
void TFoVytizeni::ukaz() {
    if (vypocet_.vysledek() && vypocet_.vysledek().get() != zdroj_) {
        zdroj_ = vypocet_.vysledek().get();
        // The workers' names are the data module's look-up, made here on the window's thread.
        auto v = std::make_shared<Vytizeni>(*vypocet_.vysledek());
        for (RadekVytizeni& r : v->pracovnici) {
            auto it = jmenaPracovniku_.find(r.kod);
            if (it == jmenaPracovniku_.end()) {
                // Names are cached in jmenaPracovniku_ across computations. Code "00" gets a fixed
                // text, and a code without a name gets an empty one.
                const QString jmeno = r.kod == QLatin1String("00")
                                          ? QStringLiteral("bez pracovníka")
                                          : ciselniky_.JmenoPracovnika(r.kod).value_or(QString());
                it = jmenaPracovniku_.emplace(r.kod, jmeno).first;
            }
            r.nazev = it->second;
        }
        zobrazene_ = v;
    }
    // Before the first result there is nothing to draw.
    if (!zobrazene_)
        return;
    const Vytizeni& v = *zobrazene_;
    const QString kde = v.zadani.objekt.isEmpty() ? QStringLiteral("všechna pracoviště")
                                                  : CbVPracoviste->currentText().simplified();
    QString souhrn = QStringLiteral("%1, %2: obsazeno %3 z %4 minut (%5), %6 z %7 termínů.")
                         .arg(textObdobi(v.zadani), kde)
                         .arg(v.celkem.minutyObsazene)
                         .arg(v.celkem.minuty)
                         .arg(textProcenta(v.celkem))
                         .arg(v.celkem.obsazene)
                         .arg(v.celkem.sloty);
    LbVSouhrn->setText(souhrn + poznamkaSvatku(v));

    // setChart hands the old chart back without deleting it, so each view's old chart is deleted
    // only after the new one is set. Deleting it earlier would leave the view pointing at a
    // deleted chart.
    QChart* stary = ChVPracoviste->chart();
    ChVPracoviste->setChart(grafPracovist(v));
    delete stary;
    stary = ChVPrubeh->chart();
    ChVPrubeh->setChart(grafPrubehu(v, poTydnech()));
    delete stary;
    // Both tables end with the same overall total v.celkem.
    vyplnTabulku(*GrVPracoviste, v.pracoviste, QStringLiteral("Pracoviště"), v.celkem);
    vyplnTabulku(*GrVPracovnici, v.pracovnici, QStringLiteral("Pracovník"), v.celkem);
    vyplnMrizku(*GrVHodiny, v);
    // Emitted after every redraw, including a grouping switch with unchanged figures.
    Q_EMIT spocitano();
}

void TFoVytizeni::vyplnTabulku(QTableWidget& t, const std::vector<RadekVytizeni>& radky, const QString& prvni,
                               const CitacVytizeni& celkem) {
    // clear drops items and header labels, so the labels are set again. There is one row per entry
    // plus the total, e.g. 3 workplaces give 4 rows with the total in row 3.
    t.clear();
    t.setColumnCount(int(kSloupce.size()));
    QStringList titulky = kSloupce;
    titulky[1] = prvni;
    t.setHorizontalHeaderLabels(titulky);
    t.setRowCount(int(radky.size()) + 1);
    const auto radek = [&t](int r, const QString& kod, const QString& nazev, const CitacVytizeni& c,
                            bool tucne) {
        const QStringList texty{kod,
                                nazev,
                                QString::number(c.sloty),
                                QString::number(c.obsazene),
                                QString::number(c.minuty),
                                QString::number(c.minutyObsazene),
                                textProcenta(c)};
        for (int i = 0; i < texty.size(); ++i) {
            auto* b = new QTableWidgetItem(texty.at(i));
            // Code and name are left-aligned, and the figures are right-aligned.
            b->setTextAlignment(i < 2 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
            if (tucne) {
                QFont f = b->font();
                f.setBold(true);
                b->setFont(f);
            }
            // Only the last column, the percentage, is coloured. Its text is white on a dark
            // colour (lightness below 128) and black otherwise.
            if (i == texty.size() - 1) {
                const QColor barva = barvaVytizeni(c);
                b->setBackground(barva);
                b->setForeground(barva.lightness() < 128 ? QColor(255, 255, 255) : QColor(0, 0, 0));
            }
            t.setItem(r, i, b);
        }
    };
    for (size_t i = 0; i < radky.size(); ++i)
        radek(int(i), radky[i].kod, radky[i].nazev, radky[i].c, false);
    radek(int(radky.size()), QString(), QStringLiteral("Celkem"), celkem, true);
    t.verticalHeader()->hide();
    t.resizeColumnsToContents();
    // The name column takes the spare width, and the others fit their contents.
    t.horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
}

// The column names are ASCII field names for the report. Each row's eight values must follow their
// order.
rv::Tabulka TFoVytizeni::tabulkaSestavy(const Vytizeni& v) {
    rv::Tabulka t;
    t.sloupce =
        QStringList{QStringLiteral("Druh"),           QStringLiteral("Kod"),      QStringLiteral("Nazev"),
                    QStringLiteral("Sloty"),          QStringLiteral("Obsazene"), QStringLiteral("Minuty"),
                    QStringLiteral("MinutyObsazene"), QStringLiteral("Procento")};
    const auto pridej = [&t](const QString& druh, const RadekVytizeni& r) {
        t.radky.push_back({druh, r.kod, r.nazev, QString::number(r.c.sloty), QString::number(r.c.obsazene),
                           QString::number(r.c.minuty), QString::number(r.c.minutyObsazene),
                           textProcenta(r.c)});
    };
    // Each part ends with its total, as the window's tables do.
    const RadekVytizeni celkem{QString(), QStringLiteral("Celkem"), v.celkem};
    // Workplaces, then workers, each followed by a row "Celkem" with the same overall figures.
    for (const RadekVytizeni& r : v.pracoviste)
        pridej(QStringLiteral("Pracoviště"), r);
    pridej(QStringLiteral("Pracoviště"), celkem);
    for (const RadekVytizeni& r : v.pracovnici)
        pridej(QStringLiteral("Pracovník"), r);
    pridej(QStringLiteral("Pracovník"), celkem);
    return t;
}

// Holds one header and one "Celkem" line, unlike the report's two totals. Then come day lines per
// code and date, and weekday-hour lines only for cells with slots. The weekday name goes in the
// code field and the hour in the name field, e.g. hour 7 as "7:00".
QString TFoVytizeni::csv(const Vytizeni& v) {
    QStringList radky{QStringList{QStringLiteral("Druh"), QStringLiteral("Kód"), QStringLiteral("Název"),
                                  QStringLiteral("Termínů založeno"), QStringLiteral("Termínů obsazeno"),
                                  QStringLiteral("Minut k dispozici"), QStringLiteral("Minut obsazeno"),
                                  QStringLiteral("Vytížení %")}
                          .join(QLatin1Char(';'))};
    for (const RadekVytizeni& r : v.pracoviste)
        radky << radekCsv(QStringLiteral("Pracoviště"), r.kod, r.nazev, r.c);
    for (const RadekVytizeni& r : v.pracovnici)
        radky << radekCsv(QStringLiteral("Pracovník"), r.kod, r.nazev, r.c);
    radky << radekCsv(QStringLiteral("Celkem"), QString(), QString(), v.celkem);
    for (const auto& [kod, dny] : v.dny)
        for (const auto& [den, c] : dny)
            radky << radekCsv(QStringLiteral("Den"), kod, den.toString(QStringLiteral("d.M.yyyy")), c);
    for (int d = 0; d < 7; ++d)
        for (int h = 0; h < 24; ++h) {
            // mrizka is indexed [weekday 0–6][hour 0–23].
            const CitacVytizeni& c = v.mrizka[size_t(d)][size_t(h)];
            if (c.sloty > 0)
                radky << radekCsv(QStringLiteral("Hodina"), nazevDne(d), QStringLiteral("%1:00").arg(h), c);
        }
    // Lines end in CRLF, the last one included.
    return radky.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

void TFoVytizeni::BbVTiskClick() {
    if (!zobrazene_)
        return;
    const Vytizeni& v = *zobrazene_;
    // tabulka is declared in this scope before ExecuteReport, so it exists for the whole report
    // run.
    rv::RvProject projekt(projektSestav_);
    const rv::Tabulka tabulka = tabulkaSestavy(v);
    projekt.setTabulka(&tabulka);
    projekt.setHodnota(QStringLiteral("Obdobi"), textObdobi(v.zadani));
    projekt.setHodnota(QStringLiteral("Rozsah"), v.zadani.objekt.isEmpty()
                                                     ? QStringLiteral("všechna pracoviště")
                                                     : CbVPracoviste->currentText().simplified());
    projekt.setHodnota(QStringLiteral("Souhrn"),
                       QStringLiteral("Obsazeno %1 z %2 minut (%3), %4 z %5 termínů")
                               .arg(v.celkem.minutyObsazene)
                               .arg(v.celkem.minuty)
                               .arg(textProcenta(v.celkem))
                               .arg(v.celkem.obsazene)
                               .arg(v.celkem.sloty) +
                           (v.svatecniVynechane > 0 ? QStringLiteral(".") + poznamkaSvatku(v) : QString()));
    // Drawn at about the size they are printed, so that their texts print at a readable size.
    const int vyska = std::clamp(120 + 34 * int(v.pracoviste.size()), 260, 560);
    projekt.setObrazek(QStringLiteral("Pracoviste"), obrazGrafu(grafPracovist(v), QSize(900, vyska)));
    projekt.setObrazek(QStringLiteral("Prubeh"), obrazGrafu(grafPrubehu(v, poTydnech()), QSize(900, 480)));
    projekt.setObrazek(QStringLiteral("Mrizka"), obrazMrizky(v));
    const QDate od = v.zadani.od;
    // The report's day is the period's start, captured by value.
    projekt.denSestavy = [od] { return od; };
    projekt.ExecuteReport(QStringLiteral("ResVY"), this);
}

void TFoVytizeni::BbVCsvClick() {
    if (!zobrazene_)
        return;
    const Vytizeni& v = *zobrazene_;
    // Defaults to the documents folder, or the home folder when that is empty or missing. The
    // suggested name holds both period dates as yyyyMMdd.
    QString slozka = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (slozka.isEmpty() || !QDir(slozka).exists())
        slozka = QDir::homePath();
    const QString navrh = QStringLiteral("Vytizeni_%1_%2.csv")
                              .arg(v.zadani.od.toString(QStringLiteral("yyyyMMdd")),
                                   v.zadani.doDne.toString(QStringLiteral("yyyyMMdd")));
    const QString cesta =
        tk::dialogs().saveFile(QStringLiteral("Uložit vytížení jako CSV"),
                               QStringLiteral("Soubory CSV (*.csv)"), slozka, navrh, QStringLiteral("csv"));
    // An empty path means the dialog was cancelled.
    if (cesta.isEmpty())
        return;
    // QSaveFile writes to a temporary file, and only commit replaces the target. The steps run in
    // order and stop at the first failure, so a failed write leaves any existing file unchanged
    // and the error text is shown.
    QSaveFile f(cesta);
    // With the byte-order mark a spreadsheet reads the Czech letters as UTF-8.
    if (!f.open(QIODevice::WriteOnly) || f.write("\xEF\xBB\xBF") < 0 || f.write(csv(v).toUtf8()) < 0 ||
        !f.commit()) {
        tk::dialogs().message(QStringLiteral("Soubor „%1“ nelze zapsat (%2).").arg(cesta, f.errorString()),
                              tk::MessageIcon::Error);
        return;
    }
}

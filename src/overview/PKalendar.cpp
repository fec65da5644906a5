/*
 * Builds the week view of one workplace from widgets at fixed positions: a header band with the
 * workplace, week number, month and year, then seven day columns. Each column has a clickable
 * header edit, a coloured strip and a read-only grid bound to that day's dataset from TRezervace.
 * SestavKalendar sets the seven dates, reopens the day queries through TRezervace::OtevriKalendar,
 * and colours the headers, strips and grid columns from them, while resizeEvent only stretches the
 * strips and grids to the height. Clicks on headers arrive through the event filter and clicks on
 * grids through their signals; each is run inside tk::guard and leaves as a signal carrying a date
 * or an IDRes.
 */
#include "PKalendar.h"

#include "toolkit/widgets/ElidedLabel.h"

#include "data/ciselniky/CiselnikyDat.h"
#include "data/rezervace/Rezervace.h"

#include "toolkit/core/Errors.h"
#include "toolkit/widgets/Guarded.h"
#include "toolkit/widgets/Look.h"

#include <QEvent>
#include <QHeaderView>

using namespace tk;

namespace {

// These are the header colours: a holiday, plus Saturday and Sunday when they are not working
// days; kOkno is for an ordinary day.
const QColor kSvatek(255, 145, 145);
const QColor kSobota(255, 255, 0);
const QColor kNedele(254, 217, 129);
const QColor kOkno(255, 255, 255);
// These are the strip colours: some slot is still free (or the day has none), versus fully booked.
const QColor kVolno(0, 255, 0);
const QColor kPlno(255, 0, 0);
// This is the grid background for the date passed to SestavKalendar, versus the other days of the
// week.
const QColor kVybranyDen(235, 235, 235);
const QColor kJinyDen(255, 255, 255);

// These are the left edges of the seven headers and the seven day panels, Monday first; each panel
// sits one or two pixels right of its header.
const int kHlavickyX[7] = {9, 83, 158, 232, 307, 381, 456};
const int kPanelyX[7] = {10, 84, 159, 234, 308, 383, 458};
// The panels start just under the header band PMesic, which spans 0 to 110.
constexpr int kPanelyY = 113;

// Colours a line edit through its palette's Base role, which fills its text area.
void pozadiEditu(QLineEdit* e, const QColor& c) {
    QPalette p = e->palette();
    p.setColor(QPalette::Base, c);
    e->setPalette(p);
}

// Every value in the header band is a read-only, unfocusable line edit: it shows text and, for the
// day headers, receives clicks through the event filter without taking the keyboard.
QLineEdit* pole(QWidget* rodic, const char* nazev, const QString& text) {
    QLineEdit* e = named(new QLineEdit(text, rodic), nazev);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// The list is indexed by month - 1 in SestavKalendar.
const QStringList kNazvyMesicu = {
    QStringLiteral("leden"),    QStringLiteral("únor"),     QStringLiteral("březen"),
    QStringLiteral("duben"),    QStringLiteral("květen"),   QStringLiteral("červen"),
    QStringLiteral("červenec"), QStringLiteral("srpen"),    QStringLiteral("září"),
    QStringLiteral("říjen"),    QStringLiteral("listopad"), QStringLiteral("prosinec")};

} // namespace

TPKalendar::TPKalendar(TRezervace& rezervace, TCiselnikyDat& ciselniky, QWidget* parent)
    : QFrame(parent), rez_(rezervace), cis_(ciselniky) {
    setObjectName(QStringLiteral("PKalendar"));
    setBackground(this, kGradientInactiveCaption);

    PMesic = named(new QFrame(this), "PMesic");
    PMesic->setGeometry(6, 0, 517, 110);
    setBackground(PMesic, kSkyBlue);

    LbKalendar = named(new QLabel(QStringLiteral("Kalendář pracoviště"), PMesic), "LbKalendar");
    LbKalendar->setFont(tahoma(14, true));
    // The width is at least 145 but grows with the size hint, so the title is not cut; the edit
    // and the name label are then placed from its right edge.
    LbKalendar->setGeometry(9, 8, std::max(145, LbKalendar->sizeHint().width()), 24);
    EdPracoviste = pole(PMesic, "EdPracoviste", QStringLiteral("00000"));
    EdPracoviste->setFont(tahoma(14));
    EdPracoviste->setGeometry(LbKalendar->geometry().right() + 8, 6, widthFor(EdPracoviste, "000000", 56),
                              26);
    // A long name is shown cut with an ellipsis, whole in its tooltip.
    LbPracoviste = named(new tk::ElidedLabel(QStringLiteral("Název pracoviště"), PMesic), "LbPracoviste");
    LbPracoviste->setFont(tahoma(15, false, true));
    LbPracoviste->setGeometry(EdPracoviste->geometry().right() + 8, 6, 205, 26);

    BbTPred = named(new QPushButton(QStringLiteral("<"), PMesic), "BbTPred");
    BbTPred->setToolTip(QStringLiteral("Předchozí týden"));
    BbTPred->setGeometry(9, 42, 28, 27);
    BbTPred->setFocusPolicy(Qt::NoFocus);
    EdTyden = pole(PMesic, "EdTyden", QStringLiteral("Týd"));
    EdTyden->setFont(tahoma(15, true));
    EdTyden->setAlignment(Qt::AlignCenter);
    EdTyden->setGeometry(45, 42, 44, 27);
    LbTydRok = named(new QLabel(QStringLiteral("Týden"), PMesic), "LbTydRok");
    LbTydRok->setFont(tahoma(14));
    LbTydRok->setGeometry(93, 42, 50, 27);
    EdMesic = pole(PMesic, "EdMesic", QStringLiteral("Měsíc"));
    EdMesic->setFont(tahoma(15, true));
    EdMesic->setAlignment(Qt::AlignCenter);
    EdMesic->setGeometry(150, 42, 180, 27);
    EdRok = pole(PMesic, "EdRok", QStringLiteral("Rok"));
    EdRok->setFont(tahoma(15, true));
    EdRok->setAlignment(Qt::AlignCenter);
    EdRok->setGeometry(338, 42, 100, 27);
    BbTPo = named(new QPushButton(QStringLiteral(">"), PMesic), "BbTPo");
    BbTPo->setToolTip(QStringLiteral("Další týden"));
    BbTPo->setGeometry(480, 42, 28, 27);
    BbTPo->setFocusPolicy(Qt::NoFocus);
    // The week buttons only report a step of ±7 days; moving the date is left to whoever listens
    // to tydenPosun.
    connect(BbTPred, &QPushButton::clicked, this, [this] { tk::guard([this] { Q_EMIT tydenPosun(-7); }); });
    connect(BbTPo, &QPushButton::clicked, this, [this] { tk::guard([this] { Q_EMIT tydenPosun(7); }); });

    const char* hlavicky[7] = {"EdPo", "EdUt", "EdSt", "EdCt", "EdPa", "EdSo", "EdNe"};
    const QString dny[7] = {QStringLiteral("Po"), QStringLiteral("Út"), QStringLiteral("St"),
                            QStringLiteral("Čt"), QStringLiteral("Pá"), QStringLiteral("So"),
                            QStringLiteral("Ne")};
    // These pointers to the member fields let one loop create each day's widgets and store them in
    // the right field.
    QLineEdit** edity[7] = {&EdPo, &EdUt, &EdSt, &EdCt, &EdPa, &EdSo, &EdNe};
    const char* panely[7] = {"PPo", "PUt", "PSt", "PCt", "PPa", "PSo", "PNe"};
    QFrame** pPanely[7] = {&PPo, &PUt, &PSt, &PCt, &PPa, &PSo, &PNe};
    const char* grids[7] = {"GrPo", "GrUt", "GrSt", "GrCt", "GrPa", "GrSo", "GrNe"};
    tk::DBGrid** pGrids[7] = {&GrPo, &GrUt, &GrSt, &GrCt, &GrPa, &GrSo, &GrNe};
    // The data sources are read once; source i feeds the grid of day i, Monday first.
    const auto zdroje = rez_.zdrojeDnu();
    for (int i = 0; i < 7; ++i) {
        QLineEdit* e = pole(PMesic, hlavicky[i], dny[i]);
        e->setFont(tahoma(16, true));
        e->setAlignment(Qt::AlignCenter);
        e->setGeometry(kHlavickyX[i], 77, 54, 27);
        // The filter turns presses on this header into day clicks; see eventFilter.
        e->installEventFilter(this);
        *edity[i] = e;

        QFrame* p = named(new QFrame(this), panely[i]);
        setBackground(p, kSkyBlue);
        *pPanely[i] = p;

        auto* g = named(new tk::DBGrid(p), grids[i]);
        g->setReadOnlyGrid(true);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->setShowGrid(true);
        g->horizontalHeader()->hide();
        g->verticalHeader()->hide();
        g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        g->setFocusPolicy(Qt::NoFocus);
        g->setFont(tahoma(13));
        g->setDataSource(zdroje[i]);
        // The times are never cut to "08…"; the mark column gives up what the face in use needs more.
        g->setTextElideMode(Qt::ElideNone);
        g->setColumns({{QStringLiteral("DatumCas"), QString(), Qt::AlignLeft, 43, Qt::AlignLeft, true},
                       {QStringLiteral("VVolno"), QString(), Qt::AlignCenter, 16, Qt::AlignCenter, true}});
        g->setColumnStyle(0, {kJinyDen, QColor(0, 0, 0), tahoma(13), true});
        g->setColumnStyle(1, {kJinyDen, QColor(255, 0, 0), tahoma(13, true), true});
        *pGrids[i] = g;
        // i is captured by value, so each grid reports its own day index.
        connect(g, &QAbstractItemView::clicked, this, [this, i] { tk::guard([this, i] { klikMrizky(i); }); });
        connect(g, &tk::DBGrid::cellDoubleClicked, this,
                [this, i] { tk::guard([this, i] { dvojklikMrizky(i); }); });
    }
    // The weekend headers start in their colours; SestavKalendar later recolours every header from
    // the holidays and the working-day settings.
    pozadiEditu(EdSo, kSobota);
    pozadiEditu(EdNe, kNedele);
    // The day panels get their geometry only in resizeEvent, so this size also places them.
    resize(529, 635);
}

void TPKalendar::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // The day panels follow the calendar's height.
    const auto p = pasy();
    const auto g = mrizky();
    // The panels are never shorter than 40: a calendar 140 high would otherwise give 140 - 113 - 4
    // = 23.
    const int vyska = std::max(40, height() - kPanelyY - 4);
    for (int i = 0; i < 7; ++i) {
        p[i]->setGeometry(kPanelyX[i], kPanelyY, 62, vyska);
        const int odshora = i == 0 ? 11 : 10;
        g[i]->setGeometry(0, odshora, 62, vyska - odshora);
    }
}

void TPKalendar::SestavKalendar(const QDate& datum, int denTydne, const QString& objekt,
                                const QString& nazev) {
    // The dates run from Monday to Sunday and rely on denTydne matching datum. For a Wednesday
    // (denTydne 3), k = 1 gives datum - 2 and k = 7 gives datum + 4.
    for (int k = 1; k <= 7; ++k)
        datumy_[size_t(k - 1)] = datum.addDays(k - denTydne);
    const QDate& pondeli = datumy_.front();
    const QDate& nedele = datumy_.back();

    const QString zkratky[7] = {QStringLiteral("Po "), QStringLiteral("Út "), QStringLiteral("St "),
                                QStringLiteral("Čt "), QStringLiteral("Pá "), QStringLiteral("So "),
                                QStringLiteral("Ne ")};
    const auto h = hlavicky();
    for (int i = 0; i < 7; ++i)
        h[i]->setText(zkratky[i] + QString::number(datumy_[size_t(i)].day()));

    const QStringList& mesice = kNazvyMesicu;
    // A week that crosses a month boundary shows both months' names joined by a slash, Monday's
    // month first.
    EdMesic->setText(pondeli.month() == nedele.month()
                         ? mesice.at(pondeli.month() - 1)
                         : mesice.at(pondeli.month() - 1) + QLatin1Char('/') + mesice.at(nedele.month() - 1));
    // The week number is taken from Monday; QDate::weekNumber gives the ISO week.
    EdTyden->setText(QString::number(pondeli.weekNumber()) + QLatin1Char('.'));
    // The year is shown as two years joined by a slash when Sunday's year is greater than
    // Monday's, that is, when the week crosses New Year.
    EdRok->setText(nedele.year() > pondeli.year()
                       ? QString::number(pondeli.year()) + QLatin1Char('/') + QString::number(nedele.year())
                       : QString::number(pondeli.year()));
    EdPracoviste->setText(objekt);
    LbPracoviste->setText(nazev);
    LbPracoviste->resize(205, LbPracoviste->height());

    const auto dotazy = rez_.dnyTydne();
    // Each day's grid is redrawn once, when its query stands on its last row, not at every step.
    std::vector<std::unique_ptr<tk::ControlsDisabled>> drzene;
    for (tk::Dataset* q : dotazy)
        drzene.push_back(std::make_unique<tk::ControlsDisabled>(*q));
    // The queries are closed before OtevriKalendar is called for the new week and workplace.
    for (tk::Dataset* q : dotazy)
        q->close();
    // When false, Saturday's (or Sunday's) header gets the weekend colour unless that day is a
    // holiday.
    const bool so = cis_.QParamPSo->asBoolean();
    const bool ne = cis_.QParamPNe->asBoolean();
    const auto p = pasy();
    const auto g = mrizky();
    const auto svatky = cis_.SvatkyTydne(pondeli);
    rez_.OtevriKalendar(objekt, pondeli);
    for (int i = 0; i < 7; ++i) {
        const QDate den = datumy_[size_t(i)];
        QColor barva = kOkno;
        // A holiday takes precedence over the weekend colours.
        if (svatky[size_t(i)])
            barva = kSvatek;
        else if (i == 5 && !so)
            barva = kSobota;
        else if (i == 6 && !ne)
            barva = kNedele;
        pozadiEditu(h[i], barva);

        tk::Dataset& q = *dotazy[i];
        tk::Field& volno = *q.findField(QStringLiteral("VVolno"));
        // Counted without moving from row to row. The query is left on its last row, as a pass through it
        // would leave it.
        int volnych = 0;
        // Rows are numbered from 1, and a row counts as free when its VVolno value is a single
        // space.
        for (int r = 1; r <= q.recordCount(); ++r)
            if (q.rowValue(r, volno).toString() == QLatin1String(" "))
                ++volnych;
        q.last();
        // The strip is green when at least one row is free or the day has no rows, and red only
        // when every row is taken.
        setBackground(p[i], volnych > 0 || q.isEmpty() ? kVolno : kPlno);

        const QColor stin = den == datum ? kVybranyDen : kJinyDen;
        for (int c = 0; c < 2; ++c) {
            // The style is read back and only its colour is changed, so the fonts and text colours
            // set in the constructor stay.
            tk::GridColumnStyle st = g[i]->columnStyle(c);
            st.color = stin;
            g[i]->setColumnStyle(c, st);
        }
    }
}

// ----------------------------------------------------------------------------------------------------
// Clicks

bool TPKalendar::eventFilter(QObject* watched, QEvent* event) {
    // Only presses and double-clicks on the seven headers are handled, and they are consumed here.
    // A double click therefore sends denVybran from its first press, and then denKRezervaci. Other
    // events, and other objects, go to QFrame.
    const auto h = hlavicky();
    for (int i = 0; i < 7; ++i) {
        if (watched != h[i])
            continue;
        if (event->type() == QEvent::MouseButtonPress)
            tk::guard([this, i] { klikHlavicky(i); });
        else if (event->type() == QEvent::MouseButtonDblClick)
            tk::guard([this, i] { dvojklikHlavicky(i); });
        else
            break;
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void TPKalendar::klikHlavicky(int den) {
    Q_EMIT denVybran(datumy_.at(size_t(den)));
}

void TPKalendar::dvojklikHlavicky(int den) {
    Q_EMIT denKRezervaci(datumy_.at(size_t(den)));
}

// Reads IDRes of the day query's current row; a closed or empty query gives 0, which the click
// handlers treat as no row.
int TPKalendar::idResRadku(int den) const {
    const tk::Dataset& q = *rez_.dnyTydne().at(den);
    if (!q.isActive() || q.isEmpty())
        return 0;
    return q.findField(QStringLiteral("IDRes"))->asInteger();
}

void TPKalendar::klikMrizky(int den) {
    const int id = idResRadku(den);
    if (id > 0)
        Q_EMIT radekVybran(id);
}

// Only a row with a positive IDRes is reported, together with the day's date and index.
void TPKalendar::dvojklikMrizky(int den) {
    const int id = idResRadku(den);
    if (id > 0)
        Q_EMIT radekKRezervaci(datumy_.at(size_t(den)), den, id);
}

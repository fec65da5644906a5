// A course of treatments booked in one step from a booked row: the preview of each date, the booking
// under the rules of a single booking, and what is reported.

#include "editing/EditingProgram.h"
#include "support/Ovladac.h"

#include "data/rezervace/ZamekDne.h"
#include "editing/FoOpakovat.h"
#include "reports/RvSystem.h"
#include "support/PdfText.h"

using namespace kltest;
using N = tk::DBNavigator;

namespace {

// Birth numbers of two clients in the klientiAPracovnici data; the count queries below compare
// RCPacienta with these same strings.
const QString kNovakova = QStringLiteral("8551011234");
const QString kDvorak = QStringLiteral("535228123");

// The output-device dialog answered with a PDF file at once.
class DoPdf : public rv::VyberVystupu {
public:
    // Answers every output choice with Pdf and shows nothing, so printing runs without a dialog.
    rv::VolbaVystupu vyber(const QString&, QWidget*) override { return {rv::Vystup::Pdf, QString(), 1}; }
};

} // namespace

// Each test gets a fresh Prehled from init, which cleanup destroys again.
class TestOpakovani : public QObject {
    Q_OBJECT

    tktest::TestDialogs* dialogs = nullptr;
    std::unique_ptr<Prehled> t;

    // Clicks the exact centre of a button.
    static void klikni(QAbstractButton* b) { kltest::klikni(b, QPoint(b->width() / 2, b->height() / 2)); }
    // `where` is appended to the SQL text as it stands, so callers pass a complete condition.
    int pocet(const QString& where) {
        return scalarKL(t->dm(), QStringLiteral("select count(*) from Reserve where ") + where).toInt();
    }

    // The 9:00 slot of workplace 00001 on `d`, clicked in the list; the day founded with "Nový D" first
    // when it is empty.
    void naDevet(const QDate& d) {
        t->pracovisteDen(QStringLiteral("00001"), d);
        TPanelSeznamu& s = *t->w().PSeznam;
        tk::Dataset& q = *t->dm().rezervace().QReserve;
        // An empty day is founded through "Nový D"; a day that already has rows is used as it is.
        if (q.isEmpty())
            kltest::klikni(kltest::ovladac<QPushButton>(s, "BbTiskNovy"));
        int radek = -1;
        // Only 09:00 rows with a positive Doba qualify; the last such row wins.
        for (int i = 1; i <= q.recordCount(); ++i)
            if (q.rowDisplayText(i, *t->dm().rezervace().QReserveVDatCasOd) == QStringLiteral("09:00") &&
                q.rowValue(i, *t->dm().rezervace().QReserveDoba).toInt() > 0)
                radek = i;
        QVERIFY(radek > 0);
        tk::DBGrid* grid = kltest::ovladac<tk::DBGrid>(s, "DBGridSeznam");
        // Grid rows start at 0 while the dataset's recNo starts at 1.
        const QModelIndex bunka = grid->model()->index(radek - 1, 2);
        grid->scrollTo(bunka);
        kltest::klikni(grid->viewport(), grid->visualRect(bunka).center());
        QCOMPARE(q.recNo(), radek);
    }

    // Books that slot for `rc` as a receptionist does: Edit, the birth number, Post.
    void objednej(const QDate& d, const QString& rc) {
        naDevet(d);
        TPanelSeznamu& s = *t->w().PSeznam;
        tk::Dataset& q = *t->dm().rezervace().QReserve;
        kltest::klikni(kltest::ovladac<tk::DBNavigator>(s, "Navigator")->button(N::Edit));
        QVERIFY(q.isEditing());
        TPanelDetailu& d2 = *t->w().GBDetail;
        QTest::keyClick(kltest::ovladac<tk::DBEdit>(d2, "EdDRCP"), Qt::Key_Home);
        QTest::keyClicks(kltest::ovladac<tk::DBEdit>(d2, "EdDRCP"), rc);
        kltest::klikni(kltest::ovladac<tk::DBNavigator>(s, "Navigator")->button(N::Post));
        QVERIFY(!q.isEditing());
        // After Post the current row must still be the booked one and carry the typed birth
        // number.
        QCOMPARE(t->dm().rezervace().QReserveRCPacienta->asString().trimmed(), rc);
    }

    // Returns null when no child named FoOpakovat exists; tests use this to check that the dialog
    // did not open.
    TFoOpakovat* otevreno() { return t->w().findChild<TFoOpakovat*>(QStringLiteral("FoOpakovat")); }
    // Reads column `c` of every row of the date table; each row must have an item in that column.
    // The tests read the time from column 1 and the outcome from column 2.
    QStringList sloupec(TFoOpakovat* o, int c) {
        QStringList out;
        for (int r = 0; r < kltest::ovladac<QTableWidget>(o, "SGTerminy")->rowCount(); ++r)
            out << kltest::ovladac<QTableWidget>(o, "SGTerminy")->item(r, c)->text();
        return out;
    }
    void zavri(TFoOpakovat* o) {
        // QPointer becomes null once the dialog is deleted, and QTRY_VERIFY polls until then, so
        // closing must destroy the dialog, not just hide it.
        QPointer<TFoOpakovat> p(o);
        klikni(kltest::ovladac<QPushButton>(o, "BbZavrit"));
        QTRY_VERIFY(p.isNull());
    }

private Q_SLOTS:
    void init() {
        // Runs before every test; clear() drops messages from setup, so texts() later holds only
        // the test's own.
        dialogs = &tktest::installTestEnvironment();
        rv::setVyberVystupu(std::make_unique<DoPdf>());
        t = std::make_unique<Prehled>(klientiAPracovnici);
        QVERIFY(t->ok);
        dialogs->clear();
    }
    void cleanup() {
        // The program is destroyed before the output chooser is reset to nullptr.
        t.reset();
        rv::setVyberVystupu(nullptr);
    }

    // All rows start from Thursday 10.12.2026 with three dates: weekly steps add 7 days,
    // two-weekly steps add 14 (24.12, 7.1, 21.1), and Mondays and Thursdays (Qt day numbers 1 and
    // 4) give 14.12, 17.12 and 21.12. The start day itself is never included, and an empty weekday
    // set yields no dates.
    void theDatesOfACourse_data() {
        QTest::addColumn<int>("krok");
        QTest::addColumn<QList<int>>("dny");
        QTest::addColumn<QStringList>("terminy");
        // From Thursday 10.12.2026.
        QTest::newRow("every week") << int(KrokKurzu::KazdyTyden) << QList<int>{}
                                    << QStringList{"17.12.2026", "24.12.2026", "31.12.2026"};
        QTest::newRow("every two weeks") << int(KrokKurzu::KazdeDvaTydny) << QList<int>{}
                                         << QStringList{"24.12.2026", "07.01.2027", "21.01.2027"};
        QTest::newRow("Mondays and Thursdays") << int(KrokKurzu::DnyVTydnu) << QList<int>{1, 4}
                                               << QStringList{"14.12.2026", "17.12.2026", "21.12.2026"};
        QTest::newRow("no weekday chosen") << int(KrokKurzu::DnyVTydnu) << QList<int>{} << QStringList{};
    }
    void theDatesOfACourse() {
        QFETCH(int, krok);
        QFETCH(QList<int>, dny);
        QFETCH(QStringList, terminy);
        QStringList out;
        for (const QDate& d : TerminyKurzu(dnes(), 3, KrokKurzu(krok), QSet<int>(dny.begin(), dny.end())))
            out << d.toString(QStringLiteral("dd.MM.yyyy"));
        QCOMPARE(out, terminy);
    }

    void aTenWeekCourseAcrossAHolidayAndAFullDay() {
        // Importing the holidays makes 24.12.2026 a holiday day.
        t->dm().ciselniky().ImportujSvatky(2026); // 24.12.2026 is a Thursday
        // Day 35 is 14.1.2027; of the ten weekly dates 17.12, 24.12, 31.12, 7.1, 14.1 and so on,
        // it is the fifth, index 4.
        objednej(dnes().addDays(35), kDvorak);    // the 9:00 slot of the fifth Thursday is taken
        objednej(dnes(), kNovakova);
        klikni(kltest::ovladac<QPushButton>(t->w(), "BbOpakovat"));
        TFoOpakovat* o = otevreno();
        QVERIFY(o && o->isVisible());
        QCOMPARE(kltest::ovladac<QSpinBox>(o, "EdPocet")->value(), 10);
        QStringList co = sloupec(o, 2);
        QCOMPARE(co.size(), 10);
        // 17.12 has no rows yet, so its row reports that the day will be founded; the holiday sits
        // at index 1 and Dvořák's slot at index 4, which leaves 10 - 2 = 8 bookable.
        QCOMPARE(co[0], QStringLiteral("založí nový den a objedná"));
        QCOMPARE(co[1], QStringLiteral("svátek: Štědrý den"));
        QVERIFY2(co[4].startsWith(QStringLiteral("termín je obsazen: DVOŘÁK")), qPrintable(co[4]));
        // Every date takes the 9:00 time of the source row.
        QCOMPARE(sloupec(o, 1), QStringList(10, QStringLiteral("9:00")));
        QCOMPARE(kltest::ovladac<QLabel>(o, "LbVysledek")->text(), QStringLiteral("Lze objednat 8 z 10."));
        if (const QByteArray slozka = qgetenv("KALENDO_SNIMKY"); !slozka.isEmpty())
            QVERIFY(o->grab().save(QString::fromLocal8Bit(slozka) + QStringLiteral("/opakovat.png")));

        klikni(kltest::ovladac<QPushButton>(o, "BbObjednat"));
        // Booking must raise no message box.
        QCOMPARE(dialogs->texts(), QStringList());
        QVERIFY2(
            kltest::ovladac<QLabel>(o, "LbVysledek")->text().startsWith(QStringLiteral("Objednáno 8 z 10.")),
            qPrintable(kltest::ovladac<QLabel>(o, "LbVysledek")->text()));
        QVERIFY(kltest::ovladac<QLabel>(o, "LbVysledek")->text().contains(QStringLiteral("svátek")));
        QVERIFY(kltest::ovladac<QLabel>(o, "LbVysledek")->text().contains(QStringLiteral("obsazen")));
        QCOMPARE(sloupec(o, 2).count(QStringLiteral("objednáno")), 8);
        // Nine rows means the source booking plus the eight new ones, all with Doba 30.
        QCOMPARE(pocet(QStringLiteral("RCPacienta='8551011234' and Doba=30")), 9);
        // The holiday day gets no rows at all, not even founded slots.
        QCOMPARE(pocet(QStringLiteral("DatumCas>='2026-12-24' and DatumCas<'2026-12-25'")), 0);
        QCOMPARE(pocet(QStringLiteral("RCPacienta='535228123'")), 1);
        QCOMPARE(scalarKL(t->dm(), QStringLiteral("select count(*) from BlokRes")).toInt(), 0);
        // The list is back on the day and the row the course started from.
        QCOMPARE(kltest::ovladac<QDateEdit>(t->w(), "EdVDatum")->date(), dnes());
        QCOMPARE(t->dm().rezervace().QReserveRCPacienta->asString().trimmed(), kNovakova);

        // The client's schedule printed right after: the nine visits.
        const QString pdf = t->folder.root() + QStringLiteral("kurz.pdf");
        // The next file dialog answers with this path, so the PDF is written there.
        dialogs->fileNext(pdf);
        QVERIFY(kltest::ovladac<QPushButton>(o, "BbTiskK")->isVisible());
        klikni(kltest::ovladac<QPushButton>(o, "BbTiskK"));
        // Printing switches the list to "Tisk K", showing the client's nine visits.
        QCOMPARE(kltest::ovladac<QPushButton>(t->w(), "BbTiskNovy")->text(), QStringLiteral("Tisk K"));
        QCOMPARE(t->dm().rezervace().QReserve->recordCount(), 9);
        QVERIFY(QFile::exists(pdf));
        QVERIFY(pdfText(pdf).contains(QStringLiteral("NOVÁKOVÁ")));
        zavri(o);
        naDevet(dnes()); // back on the first visit

        // The same action again books nothing twice.
        klikni(kltest::ovladac<QPushButton>(t->w(), "BbOpakovat"));
        o = otevreno();
        QVERIFY(o);
        co = sloupec(o, 2);
        // On a second run the eight booked dates report the client as already booked; with nothing
        // left to book the button is disabled and the count stays at nine.
        QCOMPARE(co.count(QStringLiteral("klient je na tento termín již objednán")), 8);
        QVERIFY(!kltest::ovladac<QPushButton>(o, "BbObjednat")->isEnabled());
        zavri(o);
        QCOMPARE(pocet(QStringLiteral("RCPacienta='8551011234'")), 9);
    }

    void aDayHeldByAnotherStationIsReportedNotBooked() {
        objednej(dnes(), kNovakova);
        const QDate drzeny = dnes().addDays(7);
        // Locks 17.12.2026 for workplace 00001 under another station's name before the dialog
        // opens.
        QVERIFY(ZamkniDenPracoviste(*t->dm().SpojeniKL, QStringLiteral("00001"), drzeny,
                                    QStringLiteral("RECEPCE2")));
        t->w().activateWindow();
        // The window must be active for the Ctrl+O shortcut on the grid to open the dialog.
        QVERIFY(QTest::qWaitForWindowActive(&t->w()));
        QTest::keyClick(kltest::ovladac<tk::DBGrid>(t->w(), "DBGridSeznam"), Qt::Key_O, Qt::ControlModifier);
        TFoOpakovat* o = otevreno();
        QVERIFY(o);
        kltest::ovladac<QSpinBox>(o, "EdPocet")->setFocus();
        // Selecting all and typing "2" replaces the default ten, and the table shrinks to two
        // rows.
        kltest::ovladac<QSpinBox>(o, "EdPocet")->selectAll();
        QTest::keyClicks(kltest::ovladac<QSpinBox>(o, "EdPocet"), QStringLiteral("2"));
        QCOMPARE(kltest::ovladac<QTableWidget>(o, "SGTerminy")->rowCount(), 2);
        QCOMPARE(sloupec(o, 2)[0], QStringLiteral("den právě upravuje jiná stanice: RECEPCE2"));
        klikni(kltest::ovladac<QPushButton>(o, "BbObjednat"));
        QCOMPARE(sloupec(o, 2), (QStringList{QStringLiteral("den právě upravuje jiná stanice: RECEPCE2"),
                                             QStringLiteral("objednáno")}));
        // The held day gets no booking, while 24.12 (no holidays imported in this test) is booked,
        // so the client has two rows.
        QCOMPARE(pocet(QStringLiteral("DatumCas>='2026-12-17' and DatumCas<'2026-12-18'")), 0);
        QCOMPARE(pocet(QStringLiteral("RCPacienta='8551011234'")), 2);
        // The other station's lock stays; this station's are gone.
        QCOMPARE(scalarKL(t->dm(), QStringLiteral("select IdPC from BlokRes")).toString().trimmed(),
                 QStringLiteral("RECEPCE2"));
        zavri(o);
    }

    void aFailureOnTheFifthDateKeepsTheFirstFour() {
        objednej(dnes(), kNovakova);
        // The server refuses every change on the fifth Thursday (14.1.2027).
        failOn(t->dm(), QStringLiteral("update"), QStringLiteral("Reserve"),
               QStringLiteral("new.DatumCas>='2027-01-14' and new.DatumCas<'2027-01-15'"),
               QStringLiteral("Porucha disku"));
        klikni(kltest::ovladac<QPushButton>(t->w(), "BbOpakovat"));
        TFoOpakovat* o = otevreno();
        QVERIFY(o);
        klikni(kltest::ovladac<QPushButton>(o, "BbObjednat"));
        const QStringList co = sloupec(o, 2);
        // Bookings are kept date by date: the first four stay after the fifth fails, and the
        // result counts four of ten.
        QCOMPARE(co.mid(0, 4), QStringList(4, QStringLiteral("objednáno")));
        QVERIFY2(co[4].startsWith(QStringLiteral("nepodařilo se")), qPrintable(co[4]));
        QVERIFY2(
            kltest::ovladac<QLabel>(o, "LbVysledek")->text().startsWith(QStringLiteral("Objednáno 4 z 10.")),
            qPrintable(kltest::ovladac<QLabel>(o, "LbVysledek")->text()));
        QVERIFY(kltest::ovladac<QLabel>(o, "LbVysledek")->text().contains(QStringLiteral("nepodařilo se")));
        // Five rows means the source booking plus four; nothing after the failed date is booked.
        QCOMPARE(pocet(QStringLiteral("RCPacienta='8551011234'")), 5);
        // The fifth day is as it was: not founded.
        QCOMPARE(pocet(QStringLiteral("DatumCas>='2027-01-14' and DatumCas<'2027-01-15'")), 0);
        // No lock is left behind after the failure.
        QCOMPARE(scalarKL(t->dm(), QStringLiteral("select count(*) from BlokRes")).toInt(), 0);
        zavri(o);
    }

    // "Opakovat" beside the list's tab: it covers no control of the window while the navigator shows all
    // ten buttons, shows its whole caption, and a click where Refresh is drawn refreshes.
    void theRepeatButtonCoversNoControl() {
        t->pracovisteDen(QStringLiteral("00001"), dnes());
        TFoKL& w = t->w();
        TPanelSeznamu& s = *w.PSeznam;
        QPushButton* b = kltest::ovladac<QPushButton>(s, "BbOpakovat");
        QVERIFY(b->isVisible());
        QCOMPARE(kltest::ovladac<tk::DBNavigator>(s, "Navigator")->visibleButtons().size(), 10);
        // Maps each widget to window coordinates, so widgets with different parents can be
        // compared.
        const auto naOkne = [&w](const QWidget* c) { return QRect(c->mapTo(&w, QPoint(0, 0)), c->size()); };
        for (const QWidget* c : std::initializer_list<const QWidget*>{
                 kltest::ovladac<tk::DBNavigator>(s, "Navigator"),
                 kltest::ovladac<QPushButton>(s, "BbTiskNovy"), kltest::ovladac<QGroupBox>(s, "GBZobraz"),
                 kltest::ovladac<tk::DBGrid>(s, "DBGridSeznam"), w.GBObdobi, w.GBDetail})
            QVERIFY2(!naOkne(b).intersects(naOkne(c)), qPrintable(c->objectName()));
        // The button must be at least 8 px wider than its caption.
        QVERIFY(b->width() >= b->fontMetrics().horizontalAdvance(b->text()) + 8);
        QVERIFY(naOkne(b).bottom() < w.height());
        // A click where Refresh is drawn must reach the navigator: no repeat dialog opens and no
        // message appears.
        klikni(kltest::ovladac<tk::DBNavigator>(s, "Navigator")->button(N::Refresh));
        QVERIFY(!otevreno());
        QCOMPARE(dialogs->texts(), QStringList());
        if (const QByteArray slozka = qgetenv("KALENDO_SNIMKY"); !slozka.isEmpty()) {
            objednej(dnes(), QStringLiteral("8551011234"));
            QVERIFY(w.grab().save(QString::fromLocal8Bit(slozka) + QStringLiteral("/hlavni.png")));
        }
    }

    void onlyABookedRowOfAWritableDayStartsACourse() {
        t->pracovisteDen(QStringLiteral("00001"), dnes());
        kltest::klikni(kltest::ovladac<QPushButton>(t->w(), "BbTiskNovy"));
        QVERIFY(!t->dm().rezervace().QReserve->isEmpty());
        t->dm().rezervace().QReserve->setRecNo(3); // a free slot
        // A free slot cannot start a course: no dialog opens and exactly one message explains why.
        klikni(kltest::ovladac<QPushButton>(t->w(), "BbOpakovat"));
        QVERIFY(!otevreno());
        QCOMPARE(dialogs->texts().size(), 1);
        QVERIFY(dialogs->texts().front().startsWith(QStringLiteral("Opakovat lze jen objednanou rezervaci")));
    }
};

// Creates the application object and runs the test slots.
QTEST_MAIN(TestOpakovani)
#include "tst_opakovani.moc"

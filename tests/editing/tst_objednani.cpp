// Booking a client as a receptionist does, from a fresh installation with one workplace and one client,
// by keystrokes and clicks alone. With KALENDO_SNIMKY set to a folder, the panel filled in while
// editing is saved there as detail.png.

#include "app/FoKLProgram.h"
#include "editing/EditingProgram.h"
#include "support/Ovladac.h"

#include <QDir>

using namespace kltest;
using N = tk::DBNavigator;

class TestObjednani : public QObject {
    Q_OBJECT

    static void klikni(QAbstractButton* b) {
        // Clicks at x = min(8, width/2) on the vertical middle: a 120 px wide check box is hit at
        // x = 8, near its left edge, and a 10 px wide button at x = 5, so narrow buttons are still
        // hit inside their bounds.
        kltest::klikni(b, QPoint(std::min(8, b->width() / 2), b->height() / 2));
    }

private Q_SLOTS:
    // Called once by QtTest before the test function runs.
    void initTestCase() { tktest::installTestEnvironment(); }

    void bookingAClientEndToEnd() {
        ProgramFolder folder;
        folder.createKalendo(1);
        {
            // The inner block ends this connection's lifetime before Program opens the same
            // folder, so the workplace and client rows are in place, and no second connection is
            // open, when the program starts.
            auto dm = openKalendo(folder);
            execKL(*dm, QStringLiteral("insert into Objekt (Kod,Nazev,Interval,KPr,Gpp,Gin,So,Ne,Sv) "
                                       "values ('00001','Vodoléčba a masáže',30,'00',1,1,0,0,0)"));
            execKL(*dm, QStringLiteral("insert into Pacienti (RC,Titul,Prijmeni,Jmeno) "
                                       "values ('8551011234','Ing.','NOVÁKOVÁ','Jana')"));
        }
        Program p(folder);
        QVERIFY(p.activate());
        // An empty password must be enough to unlock the window; the next check fails otherwise.
        p.givePassword(QString());
        TFoKL& w = p.w();
        QVERIFY(w.isUnlocked());
        TPanelVyberu& v = *w.GBObdobi;
        TPanelSeznamu& s = *w.PSeznam;
        TPanelDetailu& d = *w.GBDetail;

        // The workplace code, its name, the filter, "Vše".
        prepis(kltest::ovladac<QLineEdit>(v, "EdVObj"), QStringLiteral("1"));
        // Leaving the field is what completes the code: the typed "1" must read "00001"
        // afterwards, and the name label must be filled from the Objekt row.
        opust(kltest::ovladac<QLineEdit>(v, "EdVObj"));
        QCOMPARE(kltest::ovladac<QLineEdit>(v, "EdVObj")->text(), QStringLiteral("00001"));
        QCOMPARE(kltest::ovladac<QLabel>(v, "LbVNazObj")->text(), QStringLiteral("Vodoléčba a masáže"));
        klikni(kltest::ovladac<QCheckBox>(v, "ChBVObj"));
        klikni(kltest::ovladac<QRadioButton>(s, "RBZVse"));
        // Day view must already be chosen; that is why the button's caption reads "Nový D".
        QVERIFY(kltest::ovladac<QRadioButton>(v, "RBVDen")->isChecked());
        QCOMPARE(kltest::ovladac<QPushButton>(s, "BbTiskNovy")->text(), QStringLiteral("Nový D"));

        // Founding the day.
        kltest::klikni(kltest::ovladac<QPushButton>(s, "BbTiskNovy"));
        // The caption changing from "Nový D" to "Tisk O" shows the day was founded; QReserve must
        // then hold more than ten generated rows.
        QCOMPARE(kltest::ovladac<QPushButton>(s, "BbTiskNovy")->text(), QStringLiteral("Tisk O"));
        tk::Dataset& q = *p.dm().rezervace().QReserve;
        QVERIFY(q.recordCount() > 10);

        // A free slot: the 9:00 one, clicked in the list.
        int radek = -1;
        // Dataset rows are numbered from 1 here (the loop and recNo use 1..recordCount), while
        // grid model rows start at 0, hence radek - 1 below; the last matching row wins, and a
        // slot counts as free when JmenoPac is blank after trimming.
        for (int i = 1; i <= q.recordCount(); ++i)
            if (q.rowDisplayText(i, *p.dm().rezervace().QReserveVDatCasOd) == QStringLiteral("09:00") &&
                q.rowValue(i, *p.dm().rezervace().QReserveJmenoPac).toString().trimmed().isEmpty())
                radek = i;
        QVERIFY(radek > 0);
        tk::DBGrid* grid = kltest::ovladac<tk::DBGrid>(s, "DBGridSeznam");
        // Scrolling first puts the cell on screen, so visualRect gives a real rectangle for the
        // click to land in.
        grid->scrollTo(grid->model()->index(radek - 1, 2));
        kltest::klikni(grid->viewport(), grid->visualRect(grid->model()->index(radek - 1, 2)).center());
        QCOMPARE(q.recNo(), radek);
        // The key is kept so the posted row can be read back by IDRes, independent of where the
        // cursor is.
        const int id = p.dm().rezervace().QReserveIDRes->asInteger();

        // Edit, the birth number, the name, a step of the time, Post.
        kltest::klikni(kltest::ovladac<tk::DBNavigator>(s, "Navigator")->button(N::Edit));
        // Entering edit shows LbBlok and writes exactly one BlokRes row; both must be gone after
        // Post.
        QVERIFY(q.isEditing());
        QVERIFY(kltest::ovladac<QLabel>(s, "LbBlok")->isVisible());
        QCOMPARE(scalarKL(p.dm(), QStringLiteral("select count(*) from BlokRes")).toInt(), 1);
        QVERIFY(kltest::ovladac<tk::DBEdit>(d, "EdDRCP")->hasFocus());
        // Home puts the caret at the start, so the ten digits fill the field from its first
        // position.
        QTest::keyClick(kltest::ovladac<tk::DBEdit>(d, "EdDRCP"), Qt::Key_Home);
        QTest::keyClicks(kltest::ovladac<tk::DBEdit>(d, "EdDRCP"), QStringLiteral("8551011234"));
        QCoreApplication::processEvents(); // the window takes the keys
        // Typing the birth number looks the client up: the name is composed as surname, first
        // name, title from the Pacienti row.
        QCOMPARE(kltest::ovladac<tk::DBEdit>(d, "EdDJmPac")->text(), QStringLiteral("NOVÁKOVÁ Jana Ing."));
        // Doba steps down from 30 to 29 and the start minute up from 9:00 to 9:01, so the end
        // stays 9:01 + 29 = 9:30; the Doba check at the end reads back that 29.
        kltest::klikni(kltest::ovladac<TUpDown>(d, "UpDwDoba")->downButton());
        kltest::klikni(kltest::ovladac<TUpDown>(d, "UpDwMin")->upButton()); // 9:01-9:30, inside the slot
        QCOMPARE(kltest::ovladac<tk::DBEdit>(d, "EdDCasDo")->text(), QStringLiteral("09:30"));

        // The snapshot is taken only when the variable names a folder; mkpath creates it if
        // needed.
        if (const QByteArray slozka = qgetenv("KALENDO_SNIMKY"); !slozka.isEmpty()) {
            QDir().mkpath(QString::fromLocal8Bit(slozka));
            QVERIFY(w.grab().save(QString::fromLocal8Bit(slozka) + QStringLiteral("/detail.png")));
        }

        kltest::klikni(kltest::ovladac<tk::DBNavigator>(s, "Navigator")->button(N::Post));
        QVERIFY(!q.isEditing());
        QCOMPARE(p.dm().rezervace().QReserveIDRes->asInteger(), id); // the posted row stays current
        QVERIFY(!kltest::ovladac<QLabel>(s, "LbBlok")->isVisible());
        QCOMPARE(scalarKL(p.dm(), QStringLiteral("select count(*) from BlokRes")).toInt(), 0);
        // The value is trimmed before comparing, so padding stored with the column does not fail
        // the check.
        QCOMPARE(scalarKL(p.dm(), QStringLiteral("select RCPacienta from Reserve where IDRes=%1").arg(id))
                     .toString()
                     .trimmed(),
                 QStringLiteral("8551011234"));
        QCOMPARE(scalarKL(p.dm(), QStringLiteral("select JmenoPac from Reserve where IDRes=%1").arg(id))
                     .toString(),
                 QStringLiteral("NOVÁKOVÁ Jana Ing."));
        QCOMPARE(scalarKL(p.dm(), QStringLiteral("select Doba from Reserve where IDRes=%1").arg(id)).toInt(),
                 29);
    }
};

QTEST_MAIN(TestObjednani)
#include "tst_objednani.moc"

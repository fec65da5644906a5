// Every window as a receptionist meets it shows its texts whole: no label, button, title, column title or
// cell of a grid is cut. Each window is opened the way the user opens it, with data of realistic length.

#include "codelists/CiselnikyProgram.h"
#include "support/Ovladac.h"
#include "support/Texty.h"

#include "codelists/Ciselniky.h"
#include "data/historie/Historie.h"
#include "occupancy/FoVytizeni.h"

#include <QApplication>
#include <QMenu>
#include <QSet>

using namespace kltest;

namespace {

// Long names as clinics have them, the longest each field holds.
void dlouhaData(TDmKL& dm) {
    execKL(dm, QStringLiteral("insert into Objekt (Kod,Nazev,Interval,KPr,Gpp,Gin,So,Ne,Sv) values "
                              "('12345','Elektroléčba a magnetoterapie',30,'01',1,1,0,0,0)"));
    execKL(dm, QStringLiteral("insert into Pracov (Kod,Titul,Prijmeni,Jmeno) values "
                              "('04','Bc.','Procházková-Dvořák','Jaroslava')"));
    reservation(dm, QStringLiteral("12345"), dnes(), 9, 0, 30, QStringLiteral("8551011234"),
                QStringLiteral("NOVÁKOVÁ Jana"), QStringLiteral("04"));
    // A row in each of the lists that the day's windows show: a lock, a change, a waiting client.
    execKL(dm, QStringLiteral("insert into BlokRes (Objekt,Datum,IdPC) values ('12345','%1','RECEPCE-01')")
                   .arg(stamp(dnes(), 0, 0)));
    ZaznamHistorie z;
    z.akce = QStringLiteral("Objednání");
    z.objekt = QStringLiteral("12345");
    z.datumCas = tk::fromDate(dnes()) + 9.0 / 24;
    z.rcPacienta = QStringLiteral("8551011234");
    z.po = QStringLiteral("Klient: NOVÁKOVÁ Jana (8551011234); Pracovník: 04; Doba: 30 min");
    dm.historie().ZapisHistorii(z);
    execKL(dm, QStringLiteral("insert into Cekatele (RCPacienta,JmenoPac,Objekt,Po,CasOd,CasDo) values "
                              "('7001011235','PROCHÁZKOVÁ-DVOŘÁK Jaroslava','12345',1,'08:00','12:00')"));
}

QSet<QWidget*> oknaVidet() {
    QSet<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !qobject_cast<QMenu*>(w))
            out.insert(w);
    return out;
}

QStringList oriznuteVOknech(const QList<QWidget*>& okna) {
    QStringList out;
    for (QWidget* o : okna) {
        QCoreApplication::processEvents();
        for (const QString& s : oriznuteTexty(o))
            out << o->objectName() + QStringLiteral(": ") + s;
    }
    return out;
}

} // namespace

class TestFoKLTexty : public QObject {
    Q_OBJECT
    tktest::TestDialogs* dialogs = nullptr;

private Q_SLOTS:
    void init() { dialogs = &tktest::installTestEnvironment(); }

    void theLockedWindow() {
        ProgramFolder folder;
        folder.createKalendo(1);
        Program p(folder);
        QVERIFY(p.activate());
        const QStringList cut = oriznuteVOknech({&p.w()});
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

    // The main window unlocked, on a writable workplace-day, and while a row is written.
    void theMainWindowInEachState() {
        Ciselniky t(dlouhaData);
        QVERIFY(t.ok);
        QStringList cut = oriznuteVOknech({&t.w()});
        t.pracovisteDen(QStringLiteral("12345"), dnes(), QStringLiteral("Elektroléčba a magnetoterapie"));
        cut += oriznuteVOknech({&t.w()});
        t.dm().rezervace().QReserve->setRecNo(1);
        klikni(ovladac<tk::DBNavigator>(t.w(), "Navigator")->button(tk::DBNavigator::Edit));
        cut += oriznuteVOknech({&t.w()});
        klikni(ovladac<tk::DBNavigator>(t.w(), "Navigator")->button(tk::DBNavigator::Cancel));
        cut.removeDuplicates();
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

    // Each window of the menus, opened on the selected workplace-day.
    void eachWindowOfTheMenus_data() {
        QTest::addColumn<QString>("polozka");
        for (const char* p : {"N11Pracoviste", "N12VolneDny", "N13Parametry", "N14Pacienti", "N15Pracov",
                              "N21BlokRes", "N22Historie", "N23Cekatele", "N24Vytizeni"})
            QTest::newRow(p) << QString::fromLatin1(p);
    }

    void eachWindowOfTheMenus() {
        QFETCH(QString, polozka);
        Ciselniky t(dlouhaData);
        QVERIFY(t.ok);
        t.pracovisteDen(QStringLiteral("12345"), dnes(), QStringLiteral("Elektroléčba a magnetoterapie"));
        const QSet<QWidget*> pred = oknaVidet();
        t.menu(ovladac<QAction>(t.w(), polozka.toLatin1().constData()));
        QList<QWidget*> nova;
        for (QWidget* w : oknaVidet())
            if (!pred.contains(w))
                nova << w;
        QVERIFY2(!nova.isEmpty(), "no window opened");
        // The occupancy is counted aside; its tables are filled when the count is done.
        for (QWidget* w : nova)
            if (auto* v = qobject_cast<TFoVytizeni*>(w))
                QVERIFY(QTest::qWaitFor([v] { return v->findChild<QTableWidget*>()->rowCount() > 0; }));
        QStringList cut = oriznuteVOknech(nova);
        // The client card too, from the clients list.
        if (polozka == QLatin1String("N14Pacienti")) {
            QTest::keyClick(nova.first(), Qt::Key_Insert);
            QList<QWidget*> karta;
            for (QWidget* w : oknaVidet())
                if (!pred.contains(w) && !nova.contains(w))
                    karta << w;
            QVERIFY2(!karta.isEmpty(), "no client card");
            cut += oriznuteVOknech(karta);
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestFoKLTexty)
#include "tst_FoKLTexty.moc"

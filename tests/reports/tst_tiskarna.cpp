#include "overview/KalendarFixture.h"
#include "support/Ovladac.h"
#include "support/PdfText.h"
#include "support/TiskovaSluzba.h"

#include "reports/RvSystem.h"

#include <QComboBox>
#include <QRadioButton>
#include <QtTest>

using namespace kltest;

namespace {

const QString kFronta = QStringLiteral("Kalendo_PDF");
const QString kKvota = QStringLiteral("Kalendo_Kvota");

// Answers the output-device dialog with a printer, as it was chosen before the printer went away.
class NaTiskarnu : public rv::VyberVystupu {
public:
    explicit NaTiskarnu(const QString& tiskarna) : tiskarna_(tiskarna) {}
    rv::VolbaVystupu vyber(const QString&, QWidget*) override { return {rv::Vystup::Tiskarna, tiskarna_, 1}; }

private:
    QString tiskarna_;
};

} // namespace

// The reports on a printer of the system, as the receptionist prints them: the universal button, the
// output-device dialog, the printer chosen in it. The printer is a queue of the CUPS PDF printer in a
// print service of the test's own, so that what reached the printer can be read back.
//
// The test reads the job's document as the service received it: its text (the rows in order, the
// diacritics), its paper and orientation. That printer takes PostScript: the service turns the document
// into PostScript and the printer turns it back into a PDF, which keeps the pages as drawn but not their
// text layer (the fonts' map from glyphs to letters is lost on the way); the printed file is therefore
// checked for its pages, paper and orientation, and compared as an image with the job's document.
class TestTiskarna : public QObject {
    Q_OBJECT

    tktest::TestDialogs* dialogs = nullptr;
    std::unique_ptr<TiskovaSluzba> sluzba;

    static void pracovnik(TDmKL& dm) {
        execKL(dm, QStringLiteral("insert into Pracov (Kod,Titul,Prijmeni,Jmeno) values "
                                  "('01','Mgr.','Čermáková','Běla')"));
    }

    // A day of the workplace with two clients booked, one of them also the next day.
    static void rozvrh(Prehled& t) {
        QVERIFY(zaloz(t, dnes().addDays(1)));
        QVERIFY(obsad(t, 9, 30, QStringLiteral("Šťastná Žofie"), QStringLiteral("7556011234"),
                      QStringLiteral("01")));
        QVERIFY(zaloz(t, dnes()));
        QVERIFY(obsad(t, 8, 0, QStringLiteral("Dvořák Řehoř"), QStringLiteral("5302281234"),
                      QStringLiteral("01")));
        QVERIFY(obsad(t, 10, 30, QStringLiteral("Šťastná Žofie"), QStringLiteral("7556011234"),
                      QStringLiteral("01")));
    }

    static void napis(QLineEdit* pole, const QString& text) {
        pole->clear();
        QTest::keyClicks(pole, text);
    }

    // Puts the universal button into the report's mode, as the user does.
    static void vyber(Prehled& t, const QString& sestava) {
        TFoKL& w = t.w();
        if (sestava == QLatin1String("ResOD")) {
            t.pracovisteDen("00001", dnes(), QStringLiteral("Vana"));
        } else if (sestava == QLatin1String("ResPD")) {
            w.GBObdobi->NastavDatum(dnes());
            napis(kltest::ovladac<QLineEdit>(w, "EdVKPr"), QStringLiteral("01"));
            kltest::klikni(kltest::ovladac<QPushButton>(w, "BbTiskP"));
        } else {
            napis(kltest::ovladac<QLineEdit>(w, "EdVRCP"), QStringLiteral("7556011234"));
            kltest::klikni(kltest::ovladac<QPushButton>(w, "BbTiskK"));
        }
    }

    // The universal button, then in the output-device dialog the printer chosen by typing its name.
    void tiskniNaTiskarnu(Prehled& t) {
        bool nabidnuta = false;
        kdyzOtevre<rv::TFoVystup>([&](rv::TFoVystup* d) {
            auto* tiskarny = kltest::ovladac<QComboBox>(d, "CbTiskarna");
            nabidnuta = tiskarny->findText(kFronta) >= 0;
            QVERIFY(kltest::zaskrtni(kltest::ovladac<QRadioButton>(d, "RBTiskarna")));
            tiskarny->setFocus();
            QTest::keyClicks(tiskarny, kFronta);
            kltest::klikni(kltest::ovladac<QPushButton>(d, "BtOK"));
        });
        kltest::klikni(kltest::ovladac<QPushButton>(t.w(), "BbTiskNovy"));
        QVERIFY(nabidnuta);
    }

private Q_SLOTS:
    void initTestCase() {
        sluzba = std::make_unique<TiskovaSluzba>();
        if (sluzba->nelzeSpustit())
            QSKIP(qPrintable(sluzba->chyba()));
        QVERIFY2(sluzba->chyba().isEmpty(), qPrintable(sluzba->chyba()));
        QVERIFY(sluzba->pridejFrontu(kFronta));
        // A queue whose jobs may come to a kilobyte a day: once that is used, it looks ready and turns
        // the next job down when it comes.
        QVERIFY(sluzba->pridejFrontu(
            kKvota, {QStringLiteral("job-quota-period=86400"), QStringLiteral("job-k-limit=1")}));
    }
    void cleanupTestCase() { sluzba.reset(); }
    void init() {
        dialogs = &tktest::installTestEnvironment();
        rv::setVyberVystupu(nullptr);
    }

    // Each report reaches the printer chosen in the dialog, on A4 upright as the reports define it, its
    // pages as the program draws them.
    void eachReportReachesThePrinter_data() {
        QTest::addColumn<QString>("sestava");
        QTest::addColumn<QString>("tlacitko");
        QTest::addColumn<QStringList>("radky"); // texts of the page, in this order
        QTest::newRow("a workplace's day")
            << "ResOD"
            << "Tisk O"
            << QStringList{"Rozvrh pracoviště na den", "čtvrtek 10.12.2026",
                           "08:00 08:30 Dvořák Řehoř 5302281234 Čermáková Běla",
                           "10:30 11:00 Šťastná Žofie 7556011234 Čermáková Běla", "Řádků: 15 Obsazeno: 2"};
        QTest::newRow("a worker's day")
            << "ResPD"
            << "Tisk P"
            << QStringList{"Rozvrh pracovníka na den", "Čermáková Běla (01)",
                           "08:00 08:30 Dvořák Řehoř 5302281234 Vana 00001",
                           "10:30 11:00 Šťastná Žofie 7556011234 Vana 00001", "Rezervací: 2"};
        QTest::newRow("a client's bookings")
            << "ResKV"
            << "Tisk K"
            << QStringList{"Přehled rezervací klienta", "Šťastná Žofie",
                           "čt 10.12.2026 10:30 11:00 Vana Čermáková Běla",
                           "pá 11.12.2026 09:30 10:00 Vana Čermáková Běla", "Počet rezervací: 2"};
    }
    void eachReportReachesThePrinter() {
        QFETCH(QString, sestava);
        QFETCH(QString, tlacitko);
        QFETCH(QStringList, radky);
        Prehled t(&pracovnik);
        QVERIFY(t.ok);
        rozvrh(t);
        vyber(t, sestava);
        QCOMPARE(kltest::ovladac<QPushButton>(t.w(), "BbTiskNovy")->text(), tlacitko);

        const int predtim = int(sluzba->vytisteno().size());
        tiskniNaTiskarnu(t);
        QCOMPARE(dialogs->texts(), QStringList{});
        QVERIFY2(sluzba->pockejNa(predtim + 1), qPrintable(sluzba->slozka()));
        const QString uloha = sluzba->dokumentyUloh().last();
        const QString vytisk = sluzba->vytisteno().last();

        const QString text = pdfText(uloha).simplified();
        int posledni = -1;
        for (const QString& radek : radky) {
            const int kde = int(text.indexOf(radek));
            QVERIFY2(kde > posledni, qPrintable(radek + QStringLiteral(" in:\n") + text));
            posledni = kde;
        }
        for (const QString& pdf : {uloha, vytisk}) {
            const QSizeF strana = pdfPageSize(pdf);
            QVERIFY2(
                std::abs(strana.width() - 595.3) < 1 && std::abs(strana.height() - 841.9) < 1,
                qPrintable(QStringLiteral("%1: %2 x %3").arg(pdf).arg(strana.width()).arg(strana.height())));
        }
        QCOMPARE(pdfPages(vytisk), pdfPages(uloha));
        // The printed page shows what the job's page shows, each patch within a few pixels; an empty page
        // would differ in many.
        const QImage vytistena = pdfPage(vytisk, 1, 150);
        const QImage poslana = pdfPage(uloha, 1, 150);
        QCOMPARE(odlisneBloky(vytistena, poslana, 16, 60), 0);
        QImage prazdna(poslana.size(), QImage::Format_Grayscale8);
        prazdna.fill(255);
        QVERIFY(odlisneBloky(prazdna, poslana, 16, 60) > 20);
    }

    // A printer that is stopped or refuses jobs: the receptionist is told which and that the report was not
    // printed; nothing waits in its queue, and the program prints again once the printer does.
    void aPrinterThatCannotPrintSaysSo_data() {
        QTest::addColumn<bool>("zastavena");
        QTest::addColumn<QString>("zprava");
        QTest::newRow("stopped") << true << "Tiskárna „Kalendo_PDF“ je zastavena";
        QTest::newRow("refusing jobs") << false << "Tiskárna „Kalendo_PDF“ nepřijímá tiskové úlohy";
    }
    void aPrinterThatCannotPrintSaysSo() {
        QFETCH(bool, zastavena);
        QFETCH(QString, zprava);
        Prehled t(&pracovnik);
        QVERIFY(t.ok);
        rozvrh(t);
        vyber(t, QStringLiteral("ResOD"));
        QVERIFY(zastavena ? sluzba->zastav(kFronta, true) : sluzba->odmitej(kFronta, true));
        const int predtim = int(sluzba->vytisteno().size());
        tiskniNaTiskarnu(t);
        const QString zobrazeno = dialogs->last();
        QVERIFY(zastavena ? sluzba->zastav(kFronta, false) : sluzba->odmitej(kFronta, false));
        QVERIFY2(zobrazeno.startsWith(zprava), qPrintable(zobrazeno));
        QVERIFY2(
            zobrazeno.endsWith(QStringLiteral("\r\nSestava „Rozvrh pracoviště na den“ nebyla vytištěna.")),
            qPrintable(zobrazeno));
        QCOMPARE(sluzba->nedokoncenychUloh(), 0);
        QCOMPARE(sluzba->vytisteno().size(), predtim);

        dialogs->clear();
        tiskniNaTiskarnu(t);
        QCOMPARE(dialogs->texts(), QStringList{});
        QVERIFY(sluzba->pockejNa(predtim + 1));
    }

    // A printer that looks ready and turns the job down when it comes.
    void aJobTurnedDownSaysSo() {
        Prehled t(&pracovnik);
        QVERIFY(t.ok);
        rozvrh(t);
        vyber(t, QStringLiteral("ResOD"));
        rv::setVyberVystupu(std::make_unique<NaTiskarnu>(kKvota));
        // The first job uses up the day's kilobyte; the second is over it.
        kltest::klikni(kltest::ovladac<QPushButton>(t.w(), "BbTiskNovy"));
        QCOMPARE(dialogs->texts(), QStringList{});
        const int predtim = int(sluzba->vytisteno().size()) + 1;
        QVERIFY(sluzba->pockejNa(predtim));
        kltest::klikni(kltest::ovladac<QPushButton>(t.w(), "BbTiskNovy"));
        rv::setVyberVystupu(nullptr);
        QVERIFY2(dialogs->last().startsWith(QStringLiteral("Tiskárna „Kalendo_Kvota“ úlohu nepřijala (")),
                 qPrintable(dialogs->last()));
        QVERIFY(dialogs->last().endsWith(
            QStringLiteral(").\r\nSestava „Rozvrh pracoviště na den“ nebyla vytištěna.")));
        QCOMPARE(sluzba->nedokoncenychUloh(), 0);
        QCOMPARE(sluzba->vytisteno().size(), predtim);
    }

    // A printer removed after the dialog listed it.
    void aPrinterThatIsGoneSaysSo() {
        Prehled t(&pracovnik);
        QVERIFY(t.ok);
        rozvrh(t);
        vyber(t, QStringLiteral("ResOD"));
        rv::setVyberVystupu(std::make_unique<NaTiskarnu>(QStringLiteral("Odpojena")));
        const int predtim = int(sluzba->vytisteno().size());
        kltest::klikni(kltest::ovladac<QPushButton>(t.w(), "BbTiskNovy"));
        rv::setVyberVystupu(nullptr);
        QCOMPARE(dialogs->last(), QStringLiteral("Tiskárna „Odpojena“ není k dispozici.\r\nSestava „Rozvrh "
                                                 "pracoviště na den“ nebyla vytištěna."));
        QCOMPARE(sluzba->nedokoncenychUloh(), 0);
        QCOMPARE(sluzba->vytisteno().size(), predtim);
    }
};

QTEST_MAIN(TestTiskarna)
#include "tst_tiskarna.moc"

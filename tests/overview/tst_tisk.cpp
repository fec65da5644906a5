/*
 * Tests the overview window's print controls: the universal button BbTiskNovy, whose caption and
 * tag follow the selection, the preset buttons that set up the selection, and the three reports,
 * which are printed to PDF and read back as text. Each test builds a Prehled fixture, seeds
 * bookings through klienti and pracovnici, and drives widgets found by name through ovladac and
 * klikni. init installs the recording dialogs and swaps the output-device chooser for DoPdf, which
 * answers PDF at once and counts each call. The two output-dialog tests unset the chooser to reach
 * the real dialog. Every print queues its file name before the click, because the save dialog
 * opens during the click.
 */
#include "KalendarFixture.h"
#include "support/Ovladac.h"
#include "support/PdfText.h"

#include "reports/RvSystem.h"

#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QtTest>

using namespace kltest;

namespace {

// Answers the output-device dialog at once; counts how often it was asked.
class DoPdf : public rv::VyberVystupu {
public:
    // Keeps a pointer to a counter it does not own; init passes the test object's member, and
    // cleanup unsets the chooser before the next test resets it.
    explicit DoPdf(int* asked) : asked_(asked) {}
    // Ignores the report name and parent and always answers PDF with an empty string and 1 in the
    // remaining fields; the file name comes from the path the test queued in the recording
    // dialogs, as tisk relies on.
    rv::VolbaVystupu vyber(const QString&, QWidget*) override {
        ++*asked_;
        return {rv::Vystup::Pdf, QString(), 1};
    }

private:
    int* asked_;
};

// The caption tells the tests which mode the selection put the button in; the weekly view leaves
// it empty.
QString tlacitko(TFoKL& w) {
    return kltest::ovladac<QPushButton>(w, "BbTiskNovy")->text();
}

// The lines of the PDF's text that hold one of the words, in their order.
QStringList radkySe(const QString& text, const QString& slovo) {
    // Lines come back in the PDF's order, and simplified collapses runs of spaces into one, so a
    // table row extracted by pdfText compares as one single-spaced string; no match gives an empty
    // list.
    QStringList out;
    for (const QString& l : text.split(QLatin1Char('\n')))
        if (l.contains(slovo))
            out << l.simplified();
    return out;
}

} // namespace

// The universal button in each of its modes, the preset buttons, and the three reports printed from the
// list as the selection holds it.
class TestTisk : public QObject {
    Q_OBJECT

    tktest::TestDialogs* dialogs = nullptr;
    // Reset in init, so a zero after a click proves the print stopped before the output choice was
    // asked.
    int asked = 0;

    // Prints through the universal button into a PDF; returns its text.
    QString tisk(Prehled& t, const QString& name) {
        const QString path = t.folder.root() + name + QStringLiteral(".pdf");
        // Queued before the click, since the save dialog is answered synchronously inside it.
        dialogs->fileNext(path);
        kltest::klikni(kltest::ovladac<QPushButton>(t.w(), "BbTiskNovy"));
        // When this variable names a folder, each printed PDF is also kept there as a sample; the
        // old copy is removed first because QFile::copy does not overwrite an existing file.
        const QByteArray ukazky = qgetenv("KALENDO_UKAZKY");
        if (!ukazky.isEmpty()) {
            QFile::remove(QString::fromLocal8Bit(ukazky) + QLatin1Char('/') + name + QStringLiteral(".pdf"));
            QFile::copy(path,
                        QString::fromLocal8Bit(ukazky) + QLatin1Char('/') + name + QStringLiteral(".pdf"));
        }
        // An empty string when nothing was written, so content checks fail plainly and
        // missingProjectIsReported can test for emptiness.
        return QFile::exists(path) ? pdfText(path) : QString();
    }

    // A client's bookings over three days and another client's, on a founded workplace.
    static void klienti(Prehled& t) {
        // Founds yesterday, today and tomorrow, so each day has its generated slots before any
        // booking is placed.
        for (int d = -1; d <= 1; ++d)
            QVERIFY(zaloz(t, dnes().addDays(d)));
        // Resulting layout: yesterday one booking of the first client with worker 01; today the
        // second client at 08:00 with 01, the first client at 10:30 with 02 and at 14:00 with 01;
        // tomorrow the first client at 09:30 with 01. The reports' expected counts all follow from
        // this.
        t.pracovisteDen("00001", dnes().addDays(-1));
        QVERIFY(obsad(t, 9, 0, QStringLiteral("Šťastná Žofie"), QStringLiteral("7556011234"),
                      QStringLiteral("01")));
        t.pracovisteDen("00001", dnes());
        QVERIFY(obsad(t, 8, 0, QStringLiteral("Dvořák Řehoř"), QStringLiteral("5302281234"),
                      QStringLiteral("01")));
        QVERIFY(obsad(t, 10, 30, QStringLiteral("Šťastná Žofie"), QStringLiteral("7556011234"),
                      QStringLiteral("02")));
        QVERIFY(obsad(t, 14, 0, QStringLiteral("Šťastná Žofie"), QStringLiteral("7556011234"),
                      QStringLiteral("01")));
        t.pracovisteDen("00001", dnes().addDays(1));
        QVERIFY(obsad(t, 9, 30, QStringLiteral("Šťastná Žofie"), QStringLiteral("7556011234"),
                      QStringLiteral("01")));
    }

    // Passed to the Prehled constructor as a setup step, so the workers' names and the first
    // client's record are in the database before the window reads it.
    static void pracovnici(TDmKL& dm) {
        execKL(dm,
               QStringLiteral(
                   "insert into Pracov (Kod,Titul,Prijmeni,Jmeno) values ('01','Mgr.','Čermáková','Běla'),"
                   "('02','','Kříž','Ondřej')"));
        execKL(dm, QStringLiteral("insert into Pacienti (RC,Titul,Prijmeni,Jmeno) values "
                                  "('7556011234','','Šťastná','Žofie')"));
    }

    // Types a code into an empty code field, as the user does.
    static void napis(QLineEdit* pole, const QString& kod) {
        // Clearing first makes the typed code replace the old text; keyClicks sends real key
        // events, so the field's change handlers run as they do for the user.
        pole->clear();
        QTest::keyClicks(pole, kod);
    }

    // Types the client's birth number; the name found shows the client preset, which is clicked.
    static void klient(Prehled& t, const QString& rc) {
        napis(kltest::ovladac<QLineEdit>(t.w(), "EdVRCP"), rc);
        // The preset button shows only once the typed number is recognised, so visibility is
        // checked before the click.
        QVERIFY(kltest::ovladac<QPushButton>(t.w(), "BbTiskK")->isVisible());
        kltest::klikni(kltest::ovladac<QPushButton>(t.w(), "BbTiskK"));
    }

private Q_SLOTS:
    void init() {
        // Each test gets a fresh recorder of dialogs, shown messages and queued answers.
        dialogs = &tktest::installTestEnvironment();
        asked = 0;
        rv::setVyberVystupu(std::make_unique<DoPdf>(&asked));
    }
    // Unsetting the chooser drops DoPdf and its pointer to this object's counter; the two
    // output-dialog tests show that with no chooser set the real dialog opens.
    void cleanup() { rv::setVyberVystupu(nullptr); }

    void modeNoneExplainsItself() {
        Prehled t;
        QVERIFY(t.ok);
        // Tag 0 is the mode with nothing selected: the click only explains the button and never
        // reaches the output choice.
        QCOMPARE(tagOf(kltest::ovladac<QPushButton>(t.w(), "BbTiskNovy")), 0);
        kltest::klikni(kltest::ovladac<QPushButton>(t.w(), "BbTiskNovy"));
        QCOMPARE(dialogs->last(),
                 QStringLiteral("Funkce tlačítka se mění podle nastavení výběru a zobrazení."));
        QCOMPARE(asked, 0);
    }

    // A Saturday the workplace does not work: the question, and No generates nothing.
    void nonWorkingDayAnsweredNo() {
        Prehled t;
        QVERIFY(t.ok);
        // The date is one the workplace does not work, so the button offers founding and
        // NepracovniDen reads 1.
        t.pracovisteDen("00001", QDate(2026, 12, 12));
        QCOMPARE(tlacitko(t.w()), QStringLiteral("Nový D"));
        QCOMPARE(t.w().GBObdobi->NepracovniDen, 1);
        dialogs->answerNext(false);
        kltest::klikni(kltest::ovladac<QPushButton>(t.w(), "BbTiskNovy"));
        // Answering No must show exactly one dialog, the warning question, and leave both the
        // Reserve table and the caption unchanged.
        QCOMPARE(dialogs->shown().size(), size_t(1));
        const auto& q = dialogs->shown().back();
        QVERIFY(q.isQuestion);
        QCOMPARE(q.icon, tk::MessageIcon::Warning);
        QCOMPARE(q.caption, QStringLiteral("Kalendo - Generování pracovního dne"));
        QCOMPARE(q.text, QStringLiteral("Tento den není pro vybrané pracoviště jako pracovní.\r\n"
                                        "Chcete přesto pro tento den generovat položky ?"));
        QCOMPARE(scalarKL(t.dm(), QStringLiteral("select count(*) from Reserve")).toInt(), 0);
        QCOMPARE(tlacitko(t.w()), QStringLiteral("Nový D"));
        // Yes generates it.
        dialogs->answerNext(true);
        kltest::klikni(kltest::ovladac<QPushButton>(t.w(), "BbTiskNovy"));
        QCOMPARE(tlacitko(t.w()), QStringLiteral("Tisk O"));
        // More than four rows means the day's slots were generated, not just the two marker rows.
        QVERIFY(t.dm().rezervace().QReserve->recordCount() > 4);
    }

    void workingDayWithoutQuestion() {
        Prehled t;
        QVERIFY(t.ok);
        t.pracovisteDen("00001", dnes());
        // A working day founds without any question, and the list is bracketed by the start and
        // end marker rows at 08:00 and 16:30.
        QCOMPARE(t.w().GBObdobi->NepracovniDen, 0);
        kltest::klikni(kltest::ovladac<QPushButton>(t.w(), "BbTiskNovy"));
        QVERIFY(dialogs->shown().empty());
        QCOMPARE(tlacitko(t.w()), QStringLiteral("Tisk O"));
        QCOMPARE(t.seznam().first(), QStringLiteral("08:00 ======ZPD======="));
        QCOMPARE(t.seznam().last(), QStringLiteral("16:30 ======KPD======="));
    }

    // Stepping a client's booking a week ahead and founding that day lands the list on the same time.
    void foundedDayLandsOnTheTarget() {
        Prehled t;
        QVERIFY(t.ok);
        QVERIFY(zaloz(t, dnes()));
        QVERIFY(obsad(t, 11, 0, QStringLiteral("Šťastná Žofie"), QStringLiteral("7556011234")));
        napis(kltest::ovladac<QLineEdit>(t.w(), "EdVRCP"), QStringLiteral("7556011234"));
        QVERIFY(naCas(t, 11, 0));
        // One step up moves the selection a week ahead to a day not yet founded, so the button
        // offers founding; after founding, the list lands on the same 11:00 slot because the
        // client's number is still in the field.
        kltest::klikni(kltest::ovladac<TUpDown>(t.w(), "UpDwTyden")->upButton());
        QCOMPARE(tlacitko(t.w()), QStringLiteral("Nový D"));
        kltest::klikni(kltest::ovladac<QPushButton>(t.w(), "BbTiskNovy"));
        QCOMPARE(tlacitko(t.w()), QStringLiteral("Tisk O"));
        QCOMPARE(t.dm().rezervace().QReserveDatumCas->displayText(), QStringLiteral("čt 17.12.2026  11:00"));
        // Without a client in the field the list stays on its first row.
        kltest::ovladac<QLineEdit>(t.w(), "EdVRCP")->clear();
        QVERIFY(naCas(t, 11, 0));
        kltest::klikni(kltest::ovladac<TUpDown>(t.w(), "UpDwTyden")->upButton());
        kltest::klikni(kltest::ovladac<QPushButton>(t.w(), "BbTiskNovy"));
        // With the field cleared, the founded list stays on its first record.
        QCOMPARE(t.dm().rezervace().QReserve->recNo(), 1);
    }

    // A day founded meanwhile by another station: the refusal, "<?>" and nothing written.
    void foundingRefusedLeavesTheCaption() {
        Prehled t;
        QVERIFY(t.ok);
        t.pracovisteDen("00001", dnes());
        // A start marker written straight into the table stands for another station founding the
        // day after the window last read it; the click is refused, the caption becomes "<?>" and
        // the count stays at one row.
        reservation(t.dm(), "00001", dnes(), 8, 0, 0, "1", "======ZPD=======");
        kltest::klikni(kltest::ovladac<QPushButton>(t.w(), "BbTiskNovy"));
        QVERIFY(
            dialogs->last().startsWith(QStringLiteral("Založení nového pracovního dne je možné jen pokud")));
        QCOMPARE(tlacitko(t.w()), QStringLiteral("<?>"));
        QCOMPARE(scalarKL(t.dm(), QStringLiteral("select count(*) from Reserve")).toInt(), 1);
    }

    // "Tisk O": the workplace's day in the list's order, the markers left out; with "Volné" only the free
    // slots.
    void workplaceDay() {
        Prehled t(&pracovnici);
        QVERIFY(t.ok);
        klienti(t);
        // The third argument is the workplace name the report header shows next to its code.
        t.pracovisteDen("00001", dnes(), QStringLiteral("Vana"));
        QCOMPARE(tlacitko(t.w()), QStringLiteral("Tisk O"));
        const QString vse = tisk(t, QStringLiteral("ResOD"));
        QCOMPARE(asked, 1);
        QVERIFY2(vse.contains(QStringLiteral("Rozvrh pracoviště na den")), qPrintable(vse));
        QVERIFY(vse.contains(QStringLiteral("Vana (00001)")));
        QVERIFY(vse.contains(QStringLiteral("čtvrtek 10.12.2026")));
        // Marker rows are left out of the printout.
        QVERIFY(!vse.contains(QStringLiteral("=====")));
        const QStringList jmena =
            radkySe(vse, QStringLiteral("Dvořák")) + radkySe(vse, QStringLiteral("Šťastná"));
        QCOMPARE(jmena, (QStringList{"08:00 08:30 Dvořák Řehoř 5302281234 Čermáková Běla",
                                     "10:30 11:00 Šťastná Žofie 7556011234 Kříž Ondřej",
                                     "14:00 14:30 Šťastná Žofie 7556011234 Čermáková Běla"}));
        // Rows follow the list's time order, so the 08:00 booking comes before the 10:30 one.
        QVERIFY(vse.indexOf(QStringLiteral("Dvořák")) < vse.indexOf(QStringLiteral("Šťastná")));
        // Worked numbers: 15 rows of 30 minutes give 450 minutes; 3 are booked, so 12 are free,
        // and the free-only print below counts 12 rows of 30 minutes, 360.
        QCOMPARE(radkySe(vse, QStringLiteral("volno")).size(), 12); // 15 slots, 3 booked
        QCOMPARE(radkySe(vse, QStringLiteral("Řádků")),
                 QStringList{"Řádků: 15 Obsazeno: 3 Minut celkem: 450"});
        QVERIFY(vse.contains(QStringLiteral("pracovní doba 08:00–16:30")));
        QVERIFY(vse.contains(QStringLiteral("vytištěno 10.12.2026 10:00")));

        // Choosing the free-only filter keeps the same mode and caption; only the report's rows
        // change.
        QVERIFY(kltest::zaskrtni(kltest::ovladac<QRadioButton>(t.w(), "RBZVolno"), true));
        QCOMPARE(tlacitko(t.w()), QStringLiteral("Tisk O"));
        const QString volne = tisk(t, QStringLiteral("ResOD-volne"));
        QVERIFY(!volne.contains(QStringLiteral("Dvořák")));
        QVERIFY(!volne.contains(QStringLiteral("Šťastná")));
        QCOMPARE(radkySe(volne, QStringLiteral("volno")).size(), 12);
        QCOMPARE(radkySe(volne, QStringLiteral("Řádků")),
                 QStringList{"Řádků: 12 Obsazeno: 0 Minut celkem: 360"});
    }

    // "Tisk K": the client's bookings; "Aktuální" only from today on, "Vše" all of them.
    void clientBookings() {
        Prehled t(&pracovnici);
        QVERIFY(t.ok);
        klienti(t);
        // The free-only filter is chosen first so the test can show the client preset replaces it:
        // the booked radio is checked, relabelled "Aktuální", and the free-only radio is hidden.
        QVERIFY(kltest::zaskrtni(kltest::ovladac<QRadioButton>(t.w(), "RBZVolno"), true));
        klient(t, QStringLiteral("7556011234"));
        QCOMPARE(tlacitko(t.w()), QStringLiteral("Tisk K"));
        QVERIFY(kltest::ovladac<QRadioButton>(t.w(), "RBZObsazeno")->isChecked());
        QCOMPARE(kltest::ovladac<QRadioButton>(t.w(), "RBZObsazeno")->text(), QStringLiteral("Aktuální"));
        QVERIFY(!kltest::ovladac<QRadioButton>(t.w(), "RBZVolno")->isVisible());
        const QString aktualni = tisk(t, QStringLiteral("ResKV"));
        QVERIFY2(aktualni.contains(QStringLiteral("Přehled rezervací klienta")), qPrintable(aktualni));
        QVERIFY(aktualni.contains(QStringLiteral("Šťastná Žofie")));
        QVERIFY(aktualni.contains(QStringLiteral("Rodné číslo / číslo klienta: 7556011234")));
        // Only bookings from today on: yesterday's is left out, and the other client's booking
        // never appears; "Vše" below adds yesterday's as the first row, making 4.
        QCOMPARE(radkySe(aktualni, QStringLiteral("Vana")),
                 (QStringList{"čt 10.12.2026 10:30 11:00 Vana Kříž Ondřej",
                              "čt 10.12.2026 14:00 14:30 Vana Čermáková Běla",
                              "pá 11.12.2026 09:30 10:00 Vana Čermáková Běla"}));
        QVERIFY(aktualni.contains(QStringLiteral("Počet rezervací: 3")));
        QVERIFY(!aktualni.contains(QStringLiteral("Dvořák")));

        QVERIFY(kltest::zaskrtni(kltest::ovladac<QRadioButton>(t.w(), "RBZVse"), true));
        const QString vse = tisk(t, QStringLiteral("ResKV-vse"));
        QCOMPARE(radkySe(vse, QStringLiteral("Vana")).first(),
                 QStringLiteral("st 9.12.2026 09:00 09:30 Vana Čermáková Běla"));
        QVERIFY(vse.contains(QStringLiteral("Počet rezervací: 4")));
    }

    // "Tisk P": the worker's day across workplaces.
    void workerDay() {
        Prehled t(&pracovnici);
        QVERIFY(t.ok);
        klienti(t);
        TFoKL& w = t.w();
        // The worker report needs the day set and a worker code typed before its preset button
        // shows.
        w.GBObdobi->NastavDatum(dnes());
        napis(kltest::ovladac<QLineEdit>(w, "EdVKPr"), QStringLiteral("01"));
        QVERIFY(kltest::ovladac<QPushButton>(w, "BbTiskP")->isVisible());
        kltest::klikni(kltest::ovladac<QPushButton>(w, "BbTiskP"));
        QCOMPARE(tlacitko(w), QStringLiteral("Tisk P"));
        // Tag 3 is the worker-report mode.
        QCOMPARE(tagOf(kltest::ovladac<QPushButton>(w, "BbTiskNovy")), 3);
        const QString text = tisk(t, QStringLiteral("ResPD"));
        QVERIFY2(text.contains(QStringLiteral("Rozvrh pracovníka na den")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Čermáková Běla (01)")));
        // Only worker 01's bookings on the chosen day: 08:00 and 14:00; the 10:30 booking belongs
        // to worker 02 and other days are left out.
        QCOMPARE(radkySe(text, QStringLiteral("Vana")),
                 (QStringList{"08:00 08:30 Dvořák Řehoř 5302281234 Vana 00001",
                              "14:00 14:30 Šťastná Žofie 7556011234 Vana 00001"}));
        QVERIFY(text.contains(QStringLiteral("Rezervací: 2")));
    }

    // The preset buttons put the selection into the printable or the writable state.
    void presetButtons() {
        Prehled t(&pracovnici);
        QVERIFY(t.ok);
        TFoKL& w = t.w();
        w.GBObdobi->NastavDatum(dnes());
        napis(kltest::ovladac<QLineEdit>(w, "EdVObj"), QStringLiteral("00001"));
        // A known workplace code fills in its name and shows both workplace presets.
        QCOMPARE(kltest::ovladac<QLabel>(w, "LbVNazObj")->text(), QStringLiteral("Vana"));
        QVERIFY(kltest::ovladac<QPushButton>(w, "BbOjednat")->isVisible() &&
                kltest::ovladac<QPushButton>(w, "BbTiskO")->isVisible());
        // Starting from the month view shows that the booking preset switches to the day view with
        // the workplace filter on and all slots shown.
        QVERIFY(kltest::zaskrtni(kltest::ovladac<QRadioButton>(w, "RBVMesic"), true));
        kltest::klikni(kltest::ovladac<QPushButton>(w, "BbOjednat"));
        QVERIFY(kltest::ovladac<QRadioButton>(w, "RBVDen")->isChecked() &&
                kltest::ovladac<QCheckBox>(w, "ChBVObj")->isChecked() &&
                kltest::ovladac<QRadioButton>(w, "RBZVse")->isChecked());
        QCOMPARE(tlacitko(w), QStringLiteral("Nový D"));
        // The writable state is also checked by the navigator's visible buttons.
        QCOMPARE(int(kltest::ovladac<tk::DBNavigator>(w, "Navigator")->visibleButtons().size()), 10);
        // Founds the day; then the weekly view leaves the button with no mode, and the printing
        // preset restores "Tisk O".
        kltest::klikni(kltest::ovladac<QPushButton>(w, "BbTiskNovy"));
        QVERIFY(kltest::zaskrtni(kltest::ovladac<QRadioButton>(w, "RBVTyden"), true));
        QCOMPARE(tlacitko(w), QString());
        kltest::klikni(kltest::ovladac<QPushButton>(w, "BbTiskO"));
        QCOMPARE(tlacitko(w), QStringLiteral("Tisk O"));
        // The client preset leaves the workplace and worker filters off.
        QVERIFY(kltest::zaskrtni(kltest::ovladac<QCheckBox>(w, "ChBVKPr"), true));
        klient(t, QStringLiteral("7556011234"));
        QVERIFY(kltest::ovladac<QRadioButton>(w, "RBVVse")->isChecked() &&
                kltest::ovladac<QCheckBox>(w, "ChBVRCP")->isChecked() &&
                !kltest::ovladac<QCheckBox>(w, "ChBVObj")->isChecked() &&
                !kltest::ovladac<QCheckBox>(w, "ChBVKPr")->isChecked());
        // Tag 4 is the client-report mode.
        QCOMPARE(tagOf(kltest::ovladac<QPushButton>(w, "BbTiskNovy")), 4);
    }

    // A missing or broken project file: a message naming the file and the report; the program goes on.
    void missingProjectIsReported() {
        Prehled t;
        QVERIFY(t.ok);
        QVERIFY(zaloz(t, dnes()));
        // With the report project file deleted, the message names the file and the report's title,
        // and the print stops before the output choice.
        const QString file = t.folder.slozkaProgramu() + QStringLiteral("Kalendo.rav");
        QFile::remove(file);
        kltest::klikni(kltest::ovladac<QPushButton>(t.w(), "BbTiskNovy"));
        QCOMPARE(
            dialogs->last(),
            QStringLiteral("Soubor sestav „") + file +
                QStringLiteral("“ nebyl nalezen.\r\nSestavu „Rozvrh pracoviště na den“ nelze vytisknout."));
        QCOMPARE(asked, 0);
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A project holding only another report's section gives a different message naming the
        // missing ResOD.
        f.write("[Report ResKV]\nColumn = Den | {VDen}\n");
        f.close();
        kltest::klikni(kltest::ovladac<QPushButton>(t.w(), "BbTiskNovy"));
        QCOMPARE(dialogs->last(),
                 QStringLiteral("Soubor sestav „") + file + QStringLiteral("“ neobsahuje sestavu „ResOD“."));
        QCOMPARE(asked, 0);
        // Put back, it prints again without a restart.
        QVERIFY(copyReportProject(t.folder.slozkaProgramu()));
        QVERIFY(!tisk(t, QStringLiteral("znovu")).isEmpty());
        QCOMPARE(asked, 1);
    }

    // The real output-device dialog: its title and choices; the PDF choice asks for the file.
    void outputDialogToPdf() {
        // With no chooser set, the real output dialog opens; kdyzOtevre registers its handler
        // before the click that opens it.
        rv::setVyberVystupu(nullptr);
        Prehled t;
        QVERIFY(t.ok);
        QVERIFY(zaloz(t, dnes().addDays(3)));
        QString title;
        bool printerOffered = true;
        kdyzOtevre<rv::TFoVystup>([&](rv::TFoVystup* d) {
            title = d->windowTitle();
            // The printer choice must be enabled exactly when the system has printers, so this
            // holds on machines without any.
            printerOffered = kltest::ovladac<QRadioButton>(d, "RBTiskarna")->isEnabled() ==
                             !QPrinterInfo::availablePrinterNames().isEmpty();
            QTest::keyClick(kltest::ovladac<QRadioButton>(d, "RBPdf"),
                            Qt::Key_Space); // chosen as with the keyboard
            kltest::klikni(kltest::ovladac<QPushButton>(d, "BtOK"));
        });
        const QString path = t.folder.root() + QStringLiteral("dialog.pdf");
        dialogs->fileNext(path);
        kltest::klikni(kltest::ovladac<QPushButton>(t.w(), "BbTiskNovy"));
        QCOMPARE(title, QStringLiteral("Výběr výstupního zařízení"));
        QVERIFY(printerOffered);
        // The report's day in the name, in a folder that is there.
        QCOMPARE(dialogs->lastProposedName, QStringLiteral("ResOD_20261213.pdf"));
        QVERIFY(QDir(dialogs->lastFolder).exists());
        QVERIFY(pdfText(path).contains(QStringLiteral("Rozvrh pracoviště na den")));
        // Cancelling the file dialog writes nothing and is no error.
        kdyzOtevre<rv::TFoVystup>([&](rv::TFoVystup* d) {
            QVERIFY(kltest::zaskrtni(kltest::ovladac<QRadioButton>(d, "RBPdf")));
            kltest::klikni(kltest::ovladac<QPushButton>(d, "BtOK"));
        });
        dialogs->clear();
        kltest::klikni(kltest::ovladac<QPushButton>(t.w(), "BbTiskNovy"));
        QVERIFY(dialogs->shown().empty());
    }

    // The preview opens under its title with the report's pages.
    void outputDialogToPreview() {
        rv::setVyberVystupu(nullptr);
        Prehled t;
        QVERIFY(t.ok);
        QVERIFY(zaloz(t, dnes()));
        QString title;
        int pages = 0;
        bool nahledVychozi = false;
        // The preview opens from inside the output dialog's OK, so its handler is registered
        // within the first one before OK is clicked; it records the title and page count and then
        // rejects to close.
        kdyzOtevre<rv::TFoVystup>([&](rv::TFoVystup* d) {
            nahledVychozi = kltest::ovladac<QRadioButton>(d, "RBNahled")->isChecked();
            kdyzOtevre<QPrintPreviewDialog>([&](QPrintPreviewDialog* p) {
                title = p->windowTitle();
                if (auto* widget = p->findChild<QPrintPreviewWidget*>())
                    pages = widget->pageCount();
                p->reject();
            });
            kltest::klikni(kltest::ovladac<QPushButton>(d, "BtOK"));
        });
        kltest::klikni(kltest::ovladac<QPushButton>(t.w(), "BbTiskNovy"));
        QVERIFY(nahledVychozi);
        QCOMPARE(title, QStringLiteral("Náhled sestavy"));
        // One founded day fits on a single page.
        QCOMPARE(pages, 1);
        QVERIFY(dialogs->shown().empty());
    }
};

// QTEST_MAIN provides main for this test class, and the moc include is needed because the Q_OBJECT
// class is declared in this source file.
QTEST_MAIN(TestTisk)
#include "tst_tisk.moc"

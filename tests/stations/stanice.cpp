// A station of its own for the tests of several stations: the program (data module, main window and its
// record rules) on the program folder given as the argument, driven by one command per line on standard
// input, each answered by one line on standard output and, when a second argument names a file, appended
// to that file too (under Wine a parent can miss what a child writes to its pipe; a file it cannot).
//
//   start                      start the program and unlock it (empty password)
//   day OBJ yyyy-MM-dd NAME    the writable selection of that workplace-day
//   code OBJ                   type the workplace code into the selection's field: the name it shows
//   edit hh:mm | post | cancel | refresh   the navigator's buttons (edit on the row starting then)
//   client TEXT                write a client's name into the row being edited
//   row hh:mm                  the name in the list's row starting then
//   found                      click the universal button in its mode "Nový D"
//   delete hh:mm               the navigator's Delete on the row starting then, the question answered yes
//   course hh:mm N [pause]     "Opakovat" on the booked row starting then: N more weeks booked, answers
//                              what the course's table says of each date ("|" between them); with pause
//                              the station answers "paused" just before the course opens the slot of its
//                              first date that it founded itself, and goes on at a line "go"
//   locks                      the lock rows as the blocked-days window shows them
//   unlock OBJ                 delete the workplace's lock rows in that window
//   take OBJ yyyy-MM-dd        one attempt at the workplace-day's lock: "won" or "lost"
//   sync COMMAND               answer "ready", wait for a line "go", then run COMMAND
//   waited COMMAND             run COMMAND; the first time it has to wait for the database's write lock
//                              (SQLite's busy handler) a line "waiting" comes before its answer
//   stress ID SEED N DAYS      N random attempts by the window's controls on the mornings of the given
//                              days (yyyy-MM-dd,...) of workplaces 00001 and 00002: a free slot booked
//                              (every tenth with a course of two more weeks), a slot of its own cancelled;
//                              answers its counts and the bookings it was told were stored and did not
//                              cancel, as OBJ/yyyyMMddhhmm/NAME separated by ";"
//   run ID SEED DAYS           as stress, without end: attempts until a line "stop" (answered by the
//                              counts); at a line "pause" it finishes its attempt and answers "paused",
//                              and goes on at "go". Meanwhile one line per attempt, T the time in ms
//                              since the epoch: "stored T KEY" (told stored), "cancelled T KEY", "ok T"
//                              (the server answered, nothing changed), "lost T TEXT" (the link was lost
//                              or the server took no changes), "doubt T KEY" (a post cut by it: the
//                              booking may or may not be stored), "doubtcancel T KEY" (likewise a
//                              cancellation) and "failed T TEXT" (any other message)
//   restore FILE               the restore from FILE through the menu, both questions answered Yes;
//                              once it is at work on the data a line "restoring" comes, and it goes on
//                              only after a line "go" (a test kills it meanwhile)
//   quit
// Answers carry the list state and the texts of the boxes shown meanwhile (line breaks as "|").

#include "app/FoKLProgram.h"
#include "codelists/Ciselniky.h"
#include "codelists/FoBlokRes.h"
#include "data/KLConect.h"
#include "data/rezervace/ZamekDne.h"
#include "editing/FoOpakovat.h"
#include "maintenance/UdrzbaProgram.h"
#include "support/Ovladac.h"
#include "toolkit/core/Errors.h"
#include "toolkit/widgets/Guarded.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlDriver>
#include <QTest>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <sqlite3.h>
#include <string>
#include <thread>

using namespace kltest;

namespace {

QFile* souborOdpovedi = nullptr;

void odpovez(const std::string& radek) {
    std::cout << radek << std::endl;
    if (souborOdpovedi)
        souborOdpovedi->write(QByteArray::fromStdString(radek) + '\n');
}

} // namespace

namespace {

QString stav(const TDmKL& dm) {
    switch (dm.rezervace().QReserve->state()) {
    case tk::DatasetState::Edit:
        return QStringLiteral("edit");
    case tk::DatasetState::Insert:
        return QStringLiteral("insert");
    default:
        return QStringLiteral("browse");
    }
}

class Stanice {
public:
    explicit Stanice(const QString& slozka) : slozka_(slozka) {}

    QString run(const QString& line) {
        const QStringList a = line.split(QLatin1Char(' '));
        const QString c = a.value(0);
        dialogs_->clear();
        QString answer;
        const bool ok = tk::guard([&] { answer = command(c, a); });
        if (!ok && answer.isEmpty())
            answer = QStringLiteral("failed");
        return answer + QStringLiteral(" state=") + (program_ ? stav(program_->dm()) : QStringLiteral("-")) +
               QStringLiteral(" msg=") +
               dialogs_->texts()
                   .join(QStringLiteral("||"))
                   .replace(QStringLiteral("\r\n"), QStringLiteral("|"))
                   .replace(QLatin1Char('\n'), QLatin1Char('|'))
                   .replace(QLatin1Char('\r'), QLatin1Char('|'));
    }

    tktest::TestDialogs* dialogs_ = nullptr;
    // The data module of the started program; null before "start".
    TDmKL* dm() { return program_ ? &program_->dm() : nullptr; }

private:
    static TFoBlokRes* blokovane(TFoKL& w) {
        // A window closed before is gone only once its deletion has run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        kltest::ovladac<QAction>(w, "N21BlokRes")->trigger();
        TFoBlokRes* o = w.Ciselniky->FoBlokRes;
        o->show();
        QCoreApplication::processEvents();
        return o;
    }

    tk::TDateTime cas(const QString& hhmm) const {
        const QTime t = QTime::fromString(hhmm, QStringLiteral("hh:mm"));
        return tk::fromDate(den_) + tk::encodeTime(t.hour(), t.minute());
    }

    QString command(const QString& c, const QStringList& a) {
        if (c == QLatin1String("start")) {
            program_ = std::make_unique<Program>(slozka_);
            const bool active = program_->activate();
            program_->givePassword(QString());
            return active && program_->w().isUnlocked() ? QStringLiteral("ok") : QStringLiteral("locked");
        }
        TFoKL& w = program_->w();
        if (c == QLatin1String("day")) {
            den_ = QDate::fromString(a.value(2), QStringLiteral("yyyy-MM-dd"));
            w.GBObdobi->NastavDatum(den_);
            kltest::ovladac<QLineEdit>(w, "EdVObj")->setText(a.value(1));
            kltest::ovladac<QLabel>(w, "LbVNazObj")->setText(a.value(3));
            w.NastavRezervaci();
            w.ObnovVyber();
            return QStringLiteral("rows=%1").arg(program_->dm().rezervace().QReserve->recordCount());
        }
        if (c == QLatin1String("code")) {
            kltest::ovladac<QLineEdit>(w, "EdVObj")->clear();
            QTest::keyClicks(kltest::ovladac<QLineEdit>(w, "EdVObj"), a.value(1));
            return QStringLiteral("name=") + kltest::ovladac<QLabel>(w, "LbVNazObj")->text();
        }
        if (c == QLatin1String("edit")) {
            if (!program_->dm().rezervace().QReserve->locate(QStringLiteral("DatumCas"), cas(a.value(1))))
                return QStringLiteral("norow");
            kltest::ovladac<tk::DBNavigator>(w, "Navigator")->click(tk::DBNavigator::Edit);
            return QStringLiteral("ok");
        }
        if (c == QLatin1String("client")) {
            program_->dm().rezervace().QReserveRCPacienta->setAsString(QStringLiteral("8551011234"));
            program_->dm().rezervace().QReserveJmenoPac->setAsString(a.mid(1).join(QLatin1Char(' ')));
            return QStringLiteral("ok");
        }
        if (c == QLatin1String("post")) {
            kltest::ovladac<tk::DBNavigator>(w, "Navigator")->click(tk::DBNavigator::Post);
            return QStringLiteral("ok");
        }
        if (c == QLatin1String("restore")) {
            QTest::keyClick(&w, Qt::Key_F9, Qt::ControlModifier);
            dialogs_->fileNext(a.value(1));
            dialogs_->answerNext(true);
            dialogs_->answerNext(true);
            HookWaiter& waiter = installHookWaiter();
            bool cekalo = false, hlaseno = false;
            waiter.onWait = [&] { cekalo = true; };
            waiter.onProcess = [&] {
                if (!cekalo || hlaseno)
                    return;
                hlaseno = true;
                odpovez("restoring");
                std::string go;
                std::getline(std::cin, go);
            };
            kltest::ovladac<QAction>(w, "N32Obnova")->trigger();
            tk::setWaiter(std::make_unique<EventWaiter>());
            return hlaseno ? QStringLiteral("ok") : QStringLiteral("notstarted");
        }
        if (c == QLatin1String("cancel")) {
            kltest::ovladac<tk::DBNavigator>(w, "Navigator")->click(tk::DBNavigator::Cancel);
            return QStringLiteral("ok");
        }
        if (c == QLatin1String("refresh")) {
            kltest::ovladac<tk::DBNavigator>(w, "Navigator")->click(tk::DBNavigator::Refresh);
            return QStringLiteral("rows=%1").arg(program_->dm().rezervace().QReserve->recordCount());
        }
        if (c == QLatin1String("row")) {
            if (!program_->dm().rezervace().QReserve->locate(QStringLiteral("DatumCas"), cas(a.value(1))))
                return QStringLiteral("norow");
            return QStringLiteral("name=") +
                   program_->dm().rezervace().QReserveJmenoPac->asString().trimmed();
        }
        if (c == QLatin1String("found")) {
            // The universal button in its mode "Nový D" founds the day and shows it.
            if (kltest::ovladac<QPushButton>(w, "BbTiskNovy")->text() != QStringLiteral("Nový D"))
                return QStringLiteral("button=") + kltest::ovladac<QPushButton>(w, "BbTiskNovy")->text();
            kltest::klikni(kltest::ovladac<QPushButton>(w, "BbTiskNovy"));
            return QStringLiteral("rows=%1").arg(program_->dm().rezervace().QReserve->recordCount());
        }
        if (c == QLatin1String("delete")) {
            if (!program_->dm().rezervace().QReserve->locate(QStringLiteral("DatumCas"), cas(a.value(1))))
                return QStringLiteral("norow");
            dialogs_->answerNext(true);
            kltest::klikni(kltest::ovladac<tk::DBNavigator>(w, "Navigator")->button(tk::DBNavigator::Delete));
            return QStringLiteral("rows=%1").arg(program_->dm().rezervace().QReserve->recordCount());
        }
        if (c == QLatin1String("course"))
            return kurz(w, a.value(1), a.value(2).toInt(), a.value(3) == QLatin1String("pause"));
        if (c == QLatin1String("locks")) {
            // What the blocked-days window shows: workplace/day/station per line.
            TFoBlokRes* o = blokovane(w);
            QStringList rows;
            for (int r = 0; r < kltest::ovladac<tk::DBGrid>(o, "DBGrid1")->model()->rowCount(); ++r)
                rows << kltest::ovladac<tk::DBGrid>(o, "DBGrid1")->cellText(r, 0).trimmed() +
                            QLatin1Char('/') +
                            QDate::fromString(
                                kltest::ovladac<tk::DBGrid>(o, "DBGrid1")->cellText(r, 1).trimmed(),
                                QStringLiteral("d.M.yyyy"))
                                .toString(QStringLiteral("yyyyMMdd")) +
                            QLatin1Char('/') +
                            kltest::ovladac<tk::DBGrid>(o, "DBGrid1")->cellText(r, 2).trimmed();
            o->close();
            return QStringLiteral("locks=") + rows.join(QLatin1Char(','));
        }
        if (c == QLatin1String("unlock")) {
            // Each lock of the workplace: its line clicked, Delete, the question answered yes.
            TFoBlokRes* o = blokovane(w);
            int n = 0;
            for (int r = 0; r < kltest::ovladac<tk::DBGrid>(o, "DBGrid1")->model()->rowCount();) {
                if (kltest::ovladac<tk::DBGrid>(o, "DBGrid1")->cellText(r, 0).trimmed() != a.value(1)) {
                    ++r;
                    continue;
                }
                const int pred = kltest::ovladac<tk::DBGrid>(o, "DBGrid1")->model()->rowCount();
                const QRect line =
                    kltest::ovladac<tk::DBGrid>(o, "DBGrid1")
                        ->visualRect(kltest::ovladac<tk::DBGrid>(o, "DBGrid1")->model()->index(r, 0));
                kltest::klikni(kltest::ovladac<tk::DBGrid>(o, "DBGrid1")->viewport(), line.center());
                dialogs_->answerNext(true);
                kltest::klikni(
                    kltest::ovladac<tk::DBNavigator>(o, "Navigator")->button(tk::DBNavigator::Delete));
                if (kltest::ovladac<tk::DBGrid>(o, "DBGrid1")->model()->rowCount() == pred)
                    return QStringLiteral("notdeleted");
                ++n;
            }
            o->close();
            return QStringLiteral("deleted=%1").arg(n);
        }
        if (c == QLatin1String("stress"))
            return stress(w, a.value(1), a.value(2).toUInt(), a.value(3).toInt(),
                          a.value(4).split(QLatin1Char(',')));
        if (c == QLatin1String("run"))
            return beh(w, a.value(1), a.value(2).toUInt(), a.value(3).split(QLatin1Char(',')));
        if (c == QLatin1String("take")) {
            const QDate d = QDate::fromString(a.value(2), QStringLiteral("yyyy-MM-dd"));
            return ZamkniDenPracoviste(*program_->dm().SpojeniKL, a.value(1), d, program_->dm().IdPc)
                       ? QStringLiteral("won")
                       : QStringLiteral("lost");
        }
        return QStringLiteral("unknown");
    }

    // "Opakovat" on a booked row, its count typed, "Objednat" clicked: what the table then says.
    QString kurz(TFoKL& w, const QString& hhmm, int pocet, bool pauza) {
        TDmKL& dm = program_->dm();
        if (!dm.rezervace().QReserve->locate(QStringLiteral("DatumCas"), cas(hhmm)))
            return QStringLiteral("norow");
        const tk::TDateTime zacatek = cas(hhmm) - tk::fromDate(den_);
        // The pause: once the course has founded a day and moves to that day's slot to book it, before it
        // takes the day's lock for the booking.
        if (pauza)
            dm.rezervace().QReserve->afterScroll = [&dm, zacatek](tk::Dataset& q) {
                if (dm.rezervace().GenerovaniDne || q.isEditing() ||
                    dm.rezervace().QReserveDoba->asInteger() <= 0)
                    return;
                const tk::TDateTime t = dm.rezervace().QReserveDatumCas->asDateTime();
                if (std::abs(t - std::floor(t) - zacatek) > tk::kTolerance || q.recordCount() < 2)
                    return;
                q.afterScroll = nullptr;
                odpovez("paused");
                std::string go;
                std::getline(std::cin, go);
            };
        kltest::klikni(kltest::ovladac<QPushButton>(w, "BbOpakovat"));
        auto* o = w.findChild<TFoOpakovat*>(QStringLiteral("FoOpakovat"));
        if (!o)
            return QStringLiteral("noform");
        auto* EdPocet = kltest::ovladac<QSpinBox>(o, "EdPocet");
        EdPocet->setFocus();
        EdPocet->selectAll();
        QTest::keyClicks(EdPocet, QString::number(pocet));
        kltest::klikni(kltest::ovladac<QPushButton>(o, "BbObjednat"));
        dm.rezervace().QReserve->afterScroll = nullptr;
        QStringList texty;
        auto* SGTerminy = kltest::ovladac<QTableWidget>(o, "SGTerminy");
        for (int r = 0; r < SGTerminy->rowCount(); ++r)
            texty << SGTerminy->item(r, 2)->text();
        o->close();
        return QStringLiteral("course=") + texty.join(QLatin1Char('|'));
    }

    // What one attempt did. Neznamo: its post was cut off from the server and never got through, so
    // the change may or may not be stored.
    // Nedostupne: the list could not be read.
    enum class Vysledek { Nic, Objednano, Zruseno, Neznamo, Nedostupne };

    // The message of a server that cannot take the change now: the link was lost or the server is a
    // standby; the receptionist tries the same again.
    static bool docasne(const QStringList& texty) {
        return std::any_of(texty.begin(), texty.end(), [](const QString& t) {
            return t.startsWith(tk::lostConnectionText()) || t.startsWith(tk::readOnlyServerText());
        });
    }

    // One attempt as a receptionist makes it: the workplace-day selected, the slot found in the list;
    // a slot shown free gets a client (Edit, the client written, Post), a slot shown with this station's
    // own client is cancelled (Edit, client and name emptied, Post), another's is left alone. Done only
    // when the station showed it stored (browsing, no message).
    Vysledek zkus(TFoKL& w, const QString& obj, const QDate& den, int slot, const QString& jmeno,
                  const QString& moje, QString& puvodni) {
        dialogs_->clear();
        den_ = den;
        w.GBObdobi->NastavDatum(den);
        kltest::ovladac<QLineEdit>(w, "EdVObj")->setText(obj);
        kltest::ovladac<QLabel>(w, "LbVNazObj")->setText(QStringLiteral("Vana"));
        w.NastavRezervaci();
        w.ObnovVyber();
        tk::Dataset& q = *program_->dm().rezervace().QReserve;
        if (!q.isActive())
            return Vysledek::Nedostupne;
        if (!q.locate(QStringLiteral("DatumCas"),
                      cas(QTime(8, 0).addSecs(slot * 1800).toString(QStringLiteral("hh:mm")))))
            return Vysledek::Nic;
        puvodni = program_->dm().rezervace().QReserveJmenoPac->asString().trimmed();
        const bool zrusit = puvodni.startsWith(moje);
        if (!puvodni.isEmpty() && !zrusit)
            return Vysledek::Nic;
        kltest::ovladac<tk::DBNavigator>(w, "Navigator")->click(tk::DBNavigator::Edit);
        if (q.state() != tk::DatasetState::Edit)
            return Vysledek::Nic;
        program_->dm().rezervace().QReserveRCPacienta->setAsString(zrusit ? QString()
                                                                          : QStringLiteral("8551011234"));
        program_->dm().rezervace().QReserveJmenoPac->setAsString(zrusit ? QString() : jmeno);
        kltest::ovladac<tk::DBNavigator>(w, "Navigator")->click(tk::DBNavigator::Post);
        // A post the server could not take keeps what was typed: posted again until it gets through,
        // for a minute at most, or until the station is told to stop.
        const QDeadlineTimer doKdy(60000);
        bool preruseno = false;
        while (q.state() != tk::DatasetState::Browse && docasne(dialogs_->texts()) && !doKdy.hasExpired() &&
               !(konec_ && konec_->load())) {
            preruseno = true;
            QThread::msleep(200);
            dialogs_->clear();
            kltest::ovladac<tk::DBNavigator>(w, "Navigator")->click(tk::DBNavigator::Post);
        }
        if (q.state() != tk::DatasetState::Browse) {
            kltest::ovladac<tk::DBNavigator>(w, "Navigator")->click(tk::DBNavigator::Cancel);
            return preruseno ? Vysledek::Neznamo : Vysledek::Nic;
        }
        // Stored, but the list read after it was cut off; or posted again after a cut and refused as
        // changed meanwhile, which the first post may have done itself: either way may be stored.
        if (docasne(dialogs_->texts()) || (preruseno && !dialogs_->texts().isEmpty()))
            return Vysledek::Neznamo;
        if (!dialogs_->texts().isEmpty())
            return Vysledek::Nic;
        return zrusit ? Vysledek::Zruseno : Vysledek::Objednano;
    }

    // What the attempts of stress and run did so far.
    struct Pocty {
        int zkouseno = 0, zamceno = 0, zmeneno = 0, objednano = 0, zruseno = 0, preruseno = 0, nejiste = 0;
        QSet<QString> ulozeno; // told stored and not cancelled
    };

    static QString klic(const QString& obj, tk::TDateTime cas, const QString& jmeno) {
        return obj + QLatin1Char('/') + tk::toDateTime(cas).toString(QStringLiteral("yyyyMMddhhmm")) +
               QLatin1Char('/') + jmeno;
    }

    // Attempt k of stress and run; each thing that happened as "stored KEY", "cancelled KEY", "ok",
    // "lost TEXT", "doubt KEY", "doubtcancel KEY" or "failed TEXT".
    QStringList pokus(TFoKL& w, QRandomGenerator& nahoda, const QString& id, int k, const QStringList& dny,
                      Pocty& p) {
        const QString obj = nahoda.bounded(2) == 0 ? QStringLiteral("00001") : QStringLiteral("00002");
        const QDate den = QDate::fromString(dny.at(int(nahoda.bounded(dny.size()))), Qt::ISODate);
        // The morning's seven slots: enough stations on too few slots to make them collide.
        const int slot = int(nahoda.bounded(7));
        const QString jmeno = QStringLiteral("%1-%2").arg(id).arg(k);
        ++p.zkouseno;
        Vysledek v = Vysledek::Nic;
        QString puvodni;
        tk::guard([&] { v = zkus(w, obj, den, slot, jmeno, id + QLatin1Char('-'), puvodni); });
        QStringList udalosti;
        for (const QString& t : dialogs_->texts()) {
            const bool zamek = t.startsWith(QStringLiteral("Rezervace na toto"));
            const bool zmena = t.startsWith(QStringLiteral("Termín "));
            p.zamceno += zamek ? 1 : 0;
            p.zmeneno += zmena ? 1 : 0;
            if (docasne({t})) {
                ++p.preruseno;
                udalosti << QStringLiteral("lost ") + t.left(40);
            } else if (!zamek && !zmena) {
                udalosti << QStringLiteral("failed ") + t;
            }
        }
        // The slot tried, not the list's current row: an attempt cut off may leave the list elsewhere.
        const tk::TDateTime cas = tk::fromDate(den) + tk::encodeTime(8, 0) + slot * 30 * tk::kMinute;
        const QString tady = klic(obj, cas, jmeno), jeho = klic(obj, cas, puvodni);
        const bool ruseni = !puvodni.isEmpty();
        switch (v) {
        case Vysledek::Zruseno:
            ++p.zruseno;
            p.ulozeno.remove(jeho);
            return udalosti << QStringLiteral("cancelled ") + jeho;
        case Vysledek::Neznamo:
            ++p.nejiste;
            if (ruseni)
                p.ulozeno.remove(jeho);
            return udalosti << (ruseni ? QStringLiteral("doubtcancel ") + jeho
                                       : QStringLiteral("doubt ") + tady);
        case Vysledek::Objednano:
            break;
        default:
            return udalosti.isEmpty() && v == Vysledek::Nic ? QStringList{QStringLiteral("ok")} : udalosti;
        }
        ++p.objednano;
        p.ulozeno << tady;
        udalosti << QStringLiteral("stored ") + tady;
        if (k % 10 != 0)
            return udalosti;
        // Every tenth booking with a course of two more weeks; those days are never cancelled here.
        tk::guard([&] {
            const std::optional<Kurz> kurz = program_->dm().rezervace().KurzRadku();
            if (!kurz)
                return;
            for (const TerminKurzu& t :
                 program_->dm().rezervace().ObjednejKurz(*kurz, {den.addDays(7), den.addDays(14)}))
                if (t.stav == StavTerminu::Objednano) {
                    const QString dalsi =
                        klic(obj, tk::fromDate(t.datum) + kurz->minuta * tk::kMinute, jmeno);
                    p.ulozeno << dalsi;
                    udalosti << QStringLiteral("stored ") + dalsi;
                }
        });
        return udalosti;
    }

    static QString soucty(const Pocty& p) {
        return QStringLiteral("tried=%1 booked=%2 cancelled=%3 locked=%4 changed=%5")
            .arg(p.zkouseno)
            .arg(p.objednano)
            .arg(p.zruseno)
            .arg(p.zamceno)
            .arg(p.zmeneno);
    }

    QString stress(TFoKL& w, const QString& id, quint32 seed, int n, const QStringList& dny) {
        QRandomGenerator nahoda(seed);
        Pocty p;
        for (int k = 0; k < n; ++k)
            pokus(w, nahoda, id, k, dny, p);
        return soucty(p) + QStringLiteral(" stored=") +
               QStringList(p.ulozeno.begin(), p.ulozeno.end()).join(QLatin1Char(';'));
    }

    // Attempts until standard input says "stop", each thing that happened told at once with its time.
    // A thread of its own reads the lines meanwhile: the test interrupts the station at any moment.
    QString beh(TFoKL& w, const QString& id, quint32 seed, const QStringList& dny) {
        enum Povel { Pracuj, Pauza, Konec };
        std::atomic<int> povel{Pracuj};
        std::atomic<bool> konec{false};
        std::thread ctenar([&] {
            std::string radek;
            while (std::getline(std::cin, radek)) {
                const QString r = QString::fromStdString(radek).trimmed();
                povel = r == QLatin1String("pause") ? Pauza : r == QLatin1String("stop") ? Konec : Pracuj;
                if (povel == Konec)
                    break;
            }
            povel = Konec;
            konec = true;
        });
        konec_ = &konec;
        QRandomGenerator nahoda(seed);
        Pocty p;
        for (int k = 0; povel != Konec; ++k) {
            if (povel == Pauza) {
                odpovez(QStringLiteral("paused state=%1").arg(stav(program_->dm())).toStdString());
                while (povel == Pauza)
                    QThread::msleep(10);
                continue;
            }
            for (const QString& u : pokus(w, nahoda, id, k, dny, p)) {
                QString radek = u.section(QLatin1Char(' '), 0, 0) + QLatin1Char(' ') +
                                QString::number(QDateTime::currentMSecsSinceEpoch()) + QLatin1Char(' ') +
                                u.section(QLatin1Char(' '), 1);
                odpovez(radek.replace(QLatin1Char('\n'), QLatin1Char('|'))
                            .replace(QLatin1Char('\r'), QLatin1Char('|'))
                            .toStdString());
            }
        }
        ctenar.join();
        konec_ = nullptr;
        return QStringLiteral("stopped ") + soucty(p) +
               QStringLiteral(" interrupted=%1 doubtful=%2").arg(p.preruseno).arg(p.nejiste);
    }

    // Set while run goes on: a post that waits for the server gives up when the station is to stop.
    std::atomic<bool>* konec_ = nullptr;

    QString slozka_;
    QDate den_;
    std::unique_ptr<Program> program_;
};

bool cekaniHlaseno = false;

int hlasCekaniNaZapis(void*, int) {
    if (!cekaniHlaseno) {
        cekaniHlaseno = true;
        odpovez("waiting");
    }
    QThread::msleep(5);
    return 1; // the test lets go of the lock; until then, wait
}

// SQLite's busy handler of the station's own database: tells the test once that a write waits for the
// lock the test holds. Other engines wait on the server, where the test sees it in the server's views.
void hlasCekani(TDmKL* dm, bool zapnout) {
    if (!dm || !dm->SpojeniKL->isOpen())
        return;
    const QSqlDatabase db = dm->SpojeniKL->database();
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return;
    sqlite3* handle = *static_cast<sqlite3* const*>(h.constData());
    cekaniHlaseno = false;
    if (zapnout)
        sqlite3_busy_handler(handle, hlasCekaniNaZapis, nullptr);
    else
        sqlite3_busy_timeout(handle, 10000);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::cerr << "usage: stanice PROGRAM-FOLDER [ANSWER-FILE]\n";
        return 2;
    }
    QFile odpovedi(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString());
    if (argc > 2 && odpovedi.open(QIODevice::Append | QIODevice::Unbuffered))
        souborOdpovedi = &odpovedi;
    Stanice stanice(QString::fromLocal8Bit(argv[1]));
    stanice.dialogs_ = &tktest::installTestEnvironment();
    tk::setWaiter(std::make_unique<EventWaiter>());
    std::string line;
    while (std::getline(std::cin, line)) {
        QString cmd = QString::fromStdString(line).trimmed();
        if (cmd == QLatin1String("quit"))
            break;
        if (cmd.startsWith(QLatin1String("waited "))) {
            cmd = cmd.mid(7);
            hlasCekani(stanice.dm(), true);
            const QString answer = stanice.run(cmd);
            hlasCekani(stanice.dm(), false);
            odpovez(answer.toStdString());
            continue;
        }
        if (cmd.startsWith(QLatin1String("sync "))) {
            odpovez("ready");
            std::string go;
            if (!std::getline(std::cin, go))
                break;
            cmd = cmd.mid(5);
        }
        odpovez(stanice.run(cmd).toStdString());
    }
    return 0;
}

// A station of its own for the tests of several stations: the program (data module, main window and its
// record rules) on the program folder given as the argument, driven by one command per line on standard
// input, each answered by one line on standard output.
//
//   start                      start the program and unlock it (empty password)
//   day OBJ yyyy-MM-dd NAME    the writable selection of that workplace-day
//   edit hh:mm | post | cancel | refresh   the navigator's buttons (edit on the row starting then)
//   client TEXT                write a client's name into the row being edited
//   row hh:mm                  the name in the list's row starting then
//   found                      found the day as the universal button's mode "Nový D" does
//   locks                      the lock rows as the blocked-days window reads them
//   unlock OBJ                 delete the workplace's lock rows through that window's dataset
//   take OBJ yyyy-MM-dd        one attempt at the workplace-day's lock: "won" or "lost"
//   sync COMMAND               answer "ready", wait for a line "go", then run COMMAND
//   quit
// Answers carry the list state and the texts of the boxes shown meanwhile (line breaks as "|").

#include "app/FoKLProgram.h"
#include "app/KLConect.h"
#include "data/ZamekDne.h"

#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <string>

using namespace kltest;

namespace {

QString stav() {
    switch (DmKL->QReserve->state()) {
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
        return answer + QStringLiteral(" state=") + (program_ ? stav() : QStringLiteral("-")) +
               QStringLiteral(" msg=") +
               dialogs_->texts()
                   .join(QStringLiteral("||"))
                   .replace(QStringLiteral("\r\n"), QStringLiteral("|"))
                   .replace(QLatin1Char('\n'), QLatin1Char('|'))
                   .replace(QLatin1Char('\r'), QLatin1Char('|'));
    }

    tktest::TestDialogs* dialogs_ = nullptr;

private:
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
            w.GBObdobi->EdVObj->setText(a.value(1));
            w.GBObdobi->LbVNazObj->setText(a.value(3));
            w.NastavRezervaci();
            w.ObnovVyber();
            return QStringLiteral("rows=%1").arg(DmKL->QReserve->recordCount());
        }
        if (c == QLatin1String("edit")) {
            if (!DmKL->QReserve->locate(QStringLiteral("DatumCas"), cas(a.value(1))))
                return QStringLiteral("norow");
            w.PSeznam->Navigator->click(tk::DBNavigator::Edit);
            return QStringLiteral("ok");
        }
        if (c == QLatin1String("client")) {
            DmKL->QReserveRCPacienta->setAsString(QStringLiteral("8551011234"));
            DmKL->QReserveJmenoPac->setAsString(a.mid(1).join(QLatin1Char(' ')));
            return QStringLiteral("ok");
        }
        if (c == QLatin1String("post")) {
            w.PSeznam->Navigator->click(tk::DBNavigator::Post);
            return QStringLiteral("ok");
        }
        if (c == QLatin1String("cancel")) {
            w.PSeznam->Navigator->click(tk::DBNavigator::Cancel);
            return QStringLiteral("ok");
        }
        if (c == QLatin1String("refresh")) {
            w.PSeznam->Navigator->click(tk::DBNavigator::Refresh);
            return QStringLiteral("rows=%1").arg(DmKL->QReserve->recordCount());
        }
        if (c == QLatin1String("row")) {
            if (!DmKL->QReserve->locate(QStringLiteral("DatumCas"), cas(a.value(1))))
                return QStringLiteral("norow");
            return QStringLiteral("name=") + DmKL->QReserveJmenoPac->asString().trimmed();
        }
        if (c == QLatin1String("found")) {
            // What the universal button does in its mode "Nový D": found the day, then refresh.
            if (tk::guard([&] { w.PSeznam->ZalozNovyDen(); }))
                w.ObnovVyber();
            return QStringLiteral("rows=%1").arg(DmKL->QReserve->recordCount());
        }
        if (c == QLatin1String("locks")) {
            tk::Dataset& q = *DmKL->QBlokRes;
            q.close();
            q.open();
            QStringList rows;
            for (q.first(); !q.eof(); q.next())
                rows << DmKL->QBlokResObjekt->asString().trimmed() + QLatin1Char('/') +
                            tk::toDate(DmKL->QBlokResDatum->asDateTime())
                                .toString(QStringLiteral("yyyyMMdd")) +
                            QLatin1Char('/') + DmKL->QBlokResIdPC->asString();
            return QStringLiteral("locks=") + rows.join(QLatin1Char(','));
        }
        if (c == QLatin1String("unlock")) {
            tk::Dataset& q = *DmKL->QBlokRes;
            q.close();
            q.open();
            int n = 0;
            while (q.locate(QStringLiteral("Objekt"), a.value(1))) {
                q.deleteRecord();
                ++n;
            }
            return QStringLiteral("deleted=%1").arg(n);
        }
        if (c == QLatin1String("take")) {
            const QDate d = QDate::fromString(a.value(2), QStringLiteral("yyyy-MM-dd"));
            return ZamkniDenPracoviste(*DmKL->SpojeniKL, a.value(1), d, IdPc) ? QStringLiteral("won")
                                                                              : QStringLiteral("lost");
        }
        return QStringLiteral("unknown");
    }

    QString slozka_;
    QDate den_;
    std::unique_ptr<Program> program_;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::cerr << "usage: stanice PROGRAM-FOLDER\n";
        return 2;
    }
    Stanice stanice(QString::fromLocal8Bit(argv[1]));
    stanice.dialogs_ = &tktest::installTestEnvironment();
    tk::setWaiter(std::make_unique<EventWaiter>());
    std::string line;
    while (std::getline(std::cin, line)) {
        QString cmd = QString::fromStdString(line).trimmed();
        if (cmd == QLatin1String("quit"))
            break;
        if (cmd.startsWith(QLatin1String("sync "))) {
            std::cout << "ready" << std::endl;
            std::string go;
            if (!std::getline(std::cin, go))
                break;
            cmd = cmd.mid(5);
        }
        std::cout << stanice.run(cmd).toStdString() << std::endl;
    }
    return 0;
}

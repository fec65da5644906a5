#include "Udrzba.h"

#include "OknoUdrzby.h"

#include "data/UdrzbaDat.h"

#include "toolkit/core/Clock.h"
#include "toolkit/core/Dialogs.h"
#include "toolkit/core/Errors.h"
#include "toolkit/widgets/WindowKeyFilter.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QWidget>
#include <memory>

namespace {

const QColor kLime(0, 255, 0);
const QColor kYellow(255, 255, 0);

// Long work on the window thread: the wait label stands in for the display group, the window repaints
// whenever the work lets events through, and the user's input waits for the work to end (a command
// started meanwhile would find the connections closed or the data half copied).
class Cekani {
public:
    Cekani(TOknoUdrzby& okno, const QString& text, const QColor& barva, bool zakazVyber = false)
        : okno_(okno), vyberBylPovolen_(okno.vyberObdobi().isEnabled()), zakazVyber_(zakazVyber) {
        if (zakazVyber_)
            okno.vyberObdobi().setEnabled(false);
        QString radky = text;
        okno.ukazZpravu(radky.replace(QStringLiteral("\r\n"), QStringLiteral("\n")), barva);
        zadrzeni_ = std::make_unique<tk::WindowKeyFilter>(
            &okno.okno(), tk::WindowKeyFilter::KeyHandler(),
            [this](QObject* watched, QEvent* event) { return zadrz(watched, event); });
        tk::waiter().processEvents();
    }
    ~Cekani() { konec(); }
    Cekani(const Cekani&) = delete;
    Cekani& operator=(const Cekani&) = delete;

    // Hides the label and gives the window back as it was.
    void konec() {
        if (hotovo_)
            return;
        hotovo_ = true;
        zadrzeni_.reset();
        okno_.skryjZpravu();
        if (zakazVyber_)
            okno_.vyberObdobi().setEnabled(vyberBylPovolen_);
    }

    static void prubeh() { tk::waiter().processEvents(); }

private:
    // The user's input to the window while the work runs: taken and dropped.
    bool zadrz(QObject* watched, QEvent* event) const {
        // A message box of the work itself (a refused parameter check) is answered as usual.
        if (QApplication::activeModalWidget() || !patriOknu(watched))
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            return true;
        case QEvent::Close:
            // Ignored, so that the window is neither closed nor hidden.
            event->ignore();
            return true;
        default:
            return false;
        }
    }

    // The main window, its controls and its menus.
    bool patriOknu(QObject* watched) const {
        auto* w = qobject_cast<QWidget*>(watched);
        for (QWidget* top = w ? w->window() : nullptr; top;
             top = top->parentWidget() ? top->parentWidget()->window() : nullptr)
            if (top == &okno_.okno())
                return true;
        return false;
    }

    TOknoUdrzby& okno_;
    bool vyberBylPovolen_;
    bool zakazVyber_;
    bool hotovo_ = false;
    std::unique_ptr<tk::WindowKeyFilter> zadrzeni_;
};

QString datumText(tk::TDateTime datum) {
    return tk::formatDateTime(QStringLiteral("d.m.yyyy"), datum);
}

} // namespace

void TUdrzba::ZalohaDat() {
    const QString navrh = NavrhZalohy(tk::clock().now());
    const QString slozka = okno_.slozkaProgramu() + QStringLiteral("Zaloha");
    // The dialog starts in the backup folder; a first backup finds it there.
    QDir().mkpath(slozka);
    const QString soubor =
        tk::dialogs().saveFile(QStringLiteral("Záloha dat"), QStringLiteral("Záloha dat *.bak|*.bak"), slozka,
                               navrh, QStringLiteral("bak"));
    if (soubor.isEmpty()) {
        tk::dialogs().message(QStringLiteral("Záloha dat NEbyla provedena!"));
        return;
    }
    {
        Cekani cekani(okno_, QStringLiteral("Probíhá záloha databáze"), kLime);
        data_.Zalohuj(QDir::toNativeSeparators(QFileInfo(soubor).absoluteFilePath()), &Cekani::prubeh);
        data_.ZapisDatumZalohy(tk::clock().today());
        okno_.ukazStav(3, QStringLiteral("Poslední záloha provedena : ") + datumText(data_.DatumZalohy()));
        okno_.zalohaProvedena();
    }
    tk::dialogs().message(QStringLiteral("Záloha dat byla provedena."));
}

void TUdrzba::ObnovaDat() {
    const QString soubor = tk::dialogs().openFile(QStringLiteral("Obnova Dat"),
                                                  QStringLiteral("Obnova dat *.bak|*.bak|Všechny soubory|*"),
                                                  okno_.slozkaProgramu() + QStringLiteral("Zaloha"));
    if (soubor.isEmpty()) {
        tk::dialogs().message(QStringLiteral("Nebyl vybrán žádný soubor pro obnovu."));
        return;
    }
    // From here on every way out that is not a failed connection to the server disables the item.
    auto zakazObnovu = [this] { okno_.zakazObnovu(); };
    const QFileInfo info(soubor);
    if (!info.exists()) {
        tk::dialogs().message(QStringLiteral("Soubor nelze nalézt."));
        zakazObnovu();
        return;
    }
    const QString cesta = QDir::toNativeSeparators(info.absoluteFilePath());
    if (!tk::dialogs().question(
            cesta + QStringLiteral("\r\nVytvořený ") +
                tk::formatDateTime(QStringLiteral("d.m.yyyy h:nn:ss"), tk::fromDateTime(info.lastModified())),
            true, QStringLiteral("Vybraný záložní soubor pro obnovu"))) {
        tk::dialogs().message(QStringLiteral("Obnova dat nebude provedena."));
        zakazObnovu();
        return;
    }
    if (!tk::dialogs().question(QStringLiteral("Bude provedeno kompletní přemazání dat!\r\n"
                                               "Ostatní uživatelé musí být od této databáze odpojeni!"),
                                true, QStringLiteral("Obnova dat ze zálohy"), tk::MessageIcon::Warning)) {
        tk::dialogs().message(QStringLiteral("Obnova dat se neprovedla."));
        zakazObnovu();
        return;
    }
    // The data a restore replaces is protected by its own password, also when this station never got
    // past its prompt (the service menu is open while the database cannot be reached at the start). A
    // missing or damaged database has none to give, so that a clinic can still recover.
    // A password that cannot be read (the server away at this moment) stops the restore: the database
    // may be back by the time it would be replaced.
    const HesloObnovy heslo = data_.HesloObnovovaneDatabaze(okno_.nastaveni());
    if (heslo.stav == HesloObnovy::Stav::Nelze) {
        tk::dialogs().message(
            QStringLiteral("Přístupové heslo databáze, která by byla obnovou přepsána, nelze "
                           "přečíst. Obnova dat se neprovedla.\r\n") +
                tk::readableDatabaseText(heslo.duvod),
            tk::MessageIcon::Error);
        // As after a failed connection: the item stays enabled for a try once the server is back.
        return;
    }
    if (heslo.stav == HesloObnovy::Stav::Heslo && !heslo.heslo.isEmpty()) {
        QString zadano;
        if (!tk::dialogs().password(QStringLiteral("Přístupové heslo databáze, která bude obnovou přepsána:"),
                                    QStringLiteral("Obnova dat ze zálohy"), zadano) ||
            zadano != heslo.heslo) {
            tk::dialogs().message(QStringLiteral("Nesprávné přístupové heslo. Obnova dat se neprovedla."),
                                  tk::MessageIcon::Warning);
            zakazObnovu();
            return;
        }
    }

    {
        Cekani cekani(okno_, QStringLiteral("Probíhá obnova databáze.\r\nČEKEJTE prosím! (cca 2 min)"),
                      kYellow, true);
        data_.Odpoj();
        okno_.ukazStav(2, QStringLiteral("?"));
        okno_.ukazStav(3, QStringLiteral("?"));
        tk::waiter().processEvents();
        data_.PripravKatalog(okno_.nastaveni());
        // Time for the server to let go of the connections just closed.
        tk::waiter().wait(90000);
        // A failure to connect unwinds from here to the general error report; the item stays enabled.
        if (data_.OtevriKatalog()) {
            try {
                data_.Obnov(okno_.slozkaProgramu(), cesta, &Cekani::prubeh);
                cekani.konec();
                tk::dialogs().message(QStringLiteral("Obnova dat byla provedena."));
            } catch (const tk::DatabaseError& e) {
                cekani.konec();
                // Why, and which file: the database stays as it was.
                tk::dialogs().message(QStringLiteral(" Obnova databáse Kalendo se nezdařila !\r\n") + cesta +
                                          QStringLiteral("\r\n") + tk::readableDatabaseText(e.message()),
                                      tk::MessageIcon::Error);
            } catch (const std::exception&) {
                cekani.konec();
                tk::dialogs().message(QStringLiteral(" Obnova databáse Kalendo se nezdařila !"),
                                      tk::MessageIcon::Error);
            }
            data_.ZavriKatalog();
        }
    }
    tk::dialogs().message(QStringLiteral("Spusťte znovu program !"));
    zakazObnovu();
    // Takes effect once this command has returned.
    okno_.ukonciProgram();
}

void TUdrzba::RedukceDat() {
    // Re-reading the list would post or lose the reservation being written.
    if (data_.RezervaceSePise()) {
        tk::dialogs().message(QStringLiteral("Ukončete nejprve úpravu rezervace!"), tk::MessageIcon::Warning);
        tk::abort();
    }
    const QDate D = okno_.vybranyDen();
    const QString L = D.addDays(-1).toString(QStringLiteral("dd.MM.yyyy"));
    const QString titulek = QStringLiteral("Redukce datového souboru rezervací");
    if (!tk::dialogs().question(
            QStringLiteral("Budou zrušeny rezervace podle datumu zadaného ve výběru.\r\nTedy do ") + L +
                QStringLiteral(" včetně.") + QStringLiteral("\r\n\r\n") +
                QStringLiteral("(Máte provedenou ZÁLOHU dat ?)"),
            true, titulek))
        return;
    if (!tk::dialogs().question(QStringLiteral("Budou zrušeny rezervace do ") + L +
                                    QStringLiteral(" včetně."),
                                true, titulek, tk::MessageIcon::Warning))
        return;
    if (!(tk::fromDate(D) < tk::clock().today() - 1)) {
        tk::dialogs().message(QStringLiteral("Nelze rušit ještě aktuální rezervace."),
                              tk::MessageIcon::Warning);
        tk::abort();
    }
    {
        Cekani cekani(okno_, QStringLiteral("Probíhá redukce dat"), kLime);
        data_.Redukuj(D, &Cekani::prubeh);
    }
    tk::dialogs().message(QStringLiteral("Redukce dat byla provedena."));
}

void TUdrzba::OpravaVlastnika() {
    data_.OpravVlastnika();
}

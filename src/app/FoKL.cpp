#include "FoKL.h"

#include "app/FoCekat.h"
#include "app/ZpravyDat.h"
#include "codelists/FoNapovedaP.h"
#include "data/KLConect.h"
#include "data/KLDataUp.h"
#include "data/SluzbyDat.h"
#include "data/StartDat.h"
#include "data/cekatele/Cekatele.h"
#include "data/ciselniky/CiselnikyDat.h"
#include "data/historie/Historie.h"
#include "data/spolecne/Spolecne.h"
#include "editing/PanelDetailu.h"
#include "overview/PKalendar.h"
#include "overview/PanelSeznamu.h"
#include "overview/PanelVyberu.h"
#include "reports/RvSystem.h"

#include "toolkit/core/Clock.h"
#include "toolkit/core/Dialogs.h"
#include "toolkit/core/Errors.h"
#include "toolkit/widgets/Guarded.h"
#include "toolkit/widgets/Keys.h"
#include "toolkit/widgets/Look.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QLocale>
#include <QShortcut>

static void initResources() {
    Q_INIT_RESOURCE(kalendo);
}

namespace {

bool onlyModifiers(const QKeyEvent* event, Qt::KeyboardModifiers wanted) {
    const Qt::KeyboardModifiers held =
        event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    return held == wanted;
}

QString withTrailingSeparator(QString folder) {
    folder = QDir::fromNativeSeparators(folder);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace

using namespace tk;

namespace {
constexpr int kNarrowWidth = 685;
constexpr int kWideWidth = 1220;
} // namespace

TFoKL::TFoKL(TSluzbyDat& dm, const QString& programFolder, QWidget* parent) : QMainWindow(parent), dm_(dm) {
    initResources();
    // The interface is Czech whatever the machine's locale: day and month names, numbers. Set before the
    // controls are made, so that they take it.
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    // The data module's refusals and notices are shown as message boxes.
    UkazujZpravy(dm_);
    setObjectName(QStringLiteral("FoKL"));
    // No maximise button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(tahoma(16));
    SlozkaProgramu = withTrailingSeparator(programFolder.isEmpty() ? QCoreApplication::applicationDirPath()
                                                                   : programFolder);

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    setCentralWidget(central);

    vytvorMenu();
    vytvorZamceni();
    GBObdobi = new TPanelVyberu(dm_.ciselniky(), central);
    GBDetail = new TPanelDetailu(dm_.rezervace(), dm_.ciselniky(), central);
    PSeznam = new TPanelSeznamu(dm_.rezervace(), dm_.cekatele(), central);
    PKalendar = new TPKalendar(dm_.rezervace(), dm_.ciselniky(), central);
    PKalendar->setGeometry(668, 0, 529, 635);
    Prehled = new TPrehled(dm_.rezervace(), *GBObdobi, *PSeznam, *PKalendar, this);
    vytvorStatusBar();
    pripojPanely();
    PripojCiselniky();
    PripojTisk();

    // Stacking: the picture lies under the password prompt and the upgrade notice; the list covers the
    // OK button once it is shown.
    ImgUvod->lower();
    LbHeslo->raise();
    EdHeslo->raise();
    BtOK->raise();
    PSeznam->raise();
    LbZprava->raise();

    setTabOrder(EdHeslo, BtOK);

    klavesy_ = std::make_unique<tk::WindowKeyFilter>(
        this, [this](QWidget* control, QKeyEvent* key) { return klavesaOkna(control, key); });

    FormCreate();
}

void TFoKL::pripojPanely() {
    Prehled->pocetPolozek = [this](int pocet) {
        setStatusText(2, QStringLiteral("Počet vybraných položek     ") + QString::number(pocet));
    };
    connect(PSeznam, &TPanelSeznamu::opakovat, this, tk::guarded(this, &TFoKL::BbOpakovatClick));
    auto* opakovat = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), this);
    connect(opakovat, &QShortcut::activated, this, [this] {
        if (PSeznam->lzeOpakovat())
            tk::guard([this] { BbOpakovatClick(); });
    });

    // Pickers: the list windows open beside the main window, as pickers, at the field's code.
    const auto picker = [this](const std::function<void(int, int, int, const QString&)>* otevri) {
        return [this, otevri](const QString& kod) {
            tk::guard([this, otevri, &kod] {
                if (*otevri)
                    (*otevri)(x() + 10, y() + 51, 1, kod);
            });
        };
    };
    connect(GBObdobi, &TPanelVyberu::vybratObjekt, this, picker(&OtevriObjekty));
    connect(GBObdobi, &TPanelVyberu::vybratKlienta, this, picker(&OtevriKlienty));
    connect(GBObdobi, &TPanelVyberu::vybratPracovnika, this, picker(&OtevriPracovniky));
    connect(GBDetail, &TPanelDetailu::vybratKlienta, this, picker(&OtevriKlienty));
    connect(GBDetail, &TPanelDetailu::vybratPracovnika, this, picker(&OtevriPracovniky));
    // The record rules read the selection as the controls hold it when they run.
    dm_.rezervace().NastavZdrojVyberu([this] { return vyber(); });

    // The record rules report; the panels show it.
    connect(&dm_.rezervace(), &TRezervace::zacalaUprava, this, [this] {
        PSeznam->NavigatorUprava();
        GBDetail->povolKroky(true);
    });
    connect(&dm_.rezervace(), &TRezervace::skoncilaUprava, this, [this] {
        PSeznam->NavigatorProhlizeni();
        GBDetail->povolKroky(false);
    });
    connect(&dm_.rezervace(), &TRezervace::denZamcen, this, [this] {
        GBObdobi->setEnabled(false);
        PSeznam->denZamcen();
    });
    connect(&dm_.rezervace(), &TRezervace::denOdemcen, this, [this] {
        GBObdobi->setEnabled(true);
        PSeznam->denOdemcen();
        GBDetail->zrusVarovani();
    });
    connect(&dm_.rezervace(), &TRezervace::fokusPole, GBDetail, &TPanelDetailu::fokusPole);
    // The caption's count comes while the password is asked or after it.
    connect(&dm_.rezervace(), &TRezervace::vsechnyRezervace, this, [this] {
        if (unlocked_)
            ukazPocetRezervaci();
    });
    connect(&dm_.ciselniky(), &TCiselnikyDat::pracovniDobaOdmitnuta, this, [this] {
        LbZprava->hide();
        PSeznam->ukazZobrazeni(true);
    });
}

TFoKL::~TFoKL() {
    dm_.rezervace().NastavZdrojVyberu({});
}

// ----------------------------------------------------------------------------------------------------
// Life of the window

void TFoKL::FormCreate() {
    // The locale: the window's constructor has made it Czech.
    move(0, 0);
    resize(kNarrowWidth, 732);
    setWindowTitle(QStringLiteral("Kalendo = Kinemo + Rezervační systém"));
    PKalendar->resize(PKalendar->width(), 635);
    // The calendar lies outside the narrow window; hidden so that no strip of it shows at the edge.
    PKalendar->hide();

    SlozkaKN = SlozkaProgramu.left(std::max<qsizetype>(0, SlozkaProgramu.size() - 7));
    IniSoubor = std::make_unique<tk::IniFile>(SlozkaKN + QStringLiteral("Kinemo.INI"));

    GBObdobi->smazNazvy();

    PSeznam->NavigatorStart();

    LbZprava->move(450, 200);
    GBObdobi->skryjZvyrazneni();
    GBObdobi->NastavDatum(tk::toDate(tk::clock().today()));
    GBDetail->hide();

    LbHeslo->setGeometry(265, 183, LbHeslo->sizeHint().width(), 20);
    EdHeslo->setGeometry(265, 205, std::max(135, LbHeslo->sizeHint().width()), 26);
    BtOK->setGeometry(265, 238, 75, 28);
    ImgUvod->setGeometry(3, 98, GBObdobi->width(), 553);

    // Locked: the period box shown but disabled, the rest hidden until the password.
    GBObdobi->setEnabled(false);
    PSeznam->skryjPredHeslem();

    StartNeprobehl = true;
    Prehled->CilovyCas = 0;
    GBObdobi->NepracovniDen = 0;
}

bool TFoKL::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        // Coming back from one of our own message boxes or from the wait window is not a new activation;
        // otherwise a refused start would be tried again at once, message after message.
        const bool fromModal = returningFromModal_;
        returningFromModal_ = false;
        if (!fromModal && !activating_ && !closing_) {
            tk::guard([this] { FormActivate(); });
            // The wait window took the activation while connecting and left none behind: give it back,
            // as the system does when a window closes.
            if (isVisible() && !QApplication::activeWindow())
                activateWindow();
        }
    } else if (event->type() == QEvent::WindowDeactivate) {
        // The window that takes over is already the active one here.
        QWidget* next = QApplication::activeWindow();
        returningFromModal_ = QApplication::activeModalWidget() != nullptr ||
                              (next && (qobject_cast<QDialog*>(next) || next->inherits("TFoCekat")));
    }
    return QMainWindow::event(event);
}

void TFoKL::FormActivate() {
    activating_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{activating_};

    if (StartNeprobehl)
        spustStart();
    if (ChybyPripojeni > 0 || !VerzeOK)
        StavStartu = Start::BezDatabaze;
    if (StavStartu == Start::BezDatabaze && ChybyPripojeni == 10) {
        // The own database could not be opened: only the service and help menus are of use.
        N3Servis->menuAction()->setEnabled(true);
        LbHeslo->hide();
        EdHeslo->hide();
        BtOK->hide();
    }
    dorucVybranyKod();
    GBObdobi->zrusZnackyVyberu();
    GBDetail->zrusZnackyVyberu();
}

void TFoKL::spustStart() {
    VybranyKod.clear();
    OtevriData();
    StartNeprobehl = false;
}

void TFoKL::dorucVybranyKod() {
    if (VybranyKod.isEmpty())
        return;
    if (GBObdobi->cekaNaKod()) {
        const QString code = VybranyKod;
        VybranyKod.clear();
        GBObdobi->dorucKod(code);
    } else if (GBDetail->cekaNaKod()) {
        const QString code = VybranyKod;
        VybranyKod.clear();
        GBDetail->dorucKod(code);
    }
}

void TFoKL::OtevriData() {
    StartHooks hooks;
    hooks.cekani = cekaniOknem(this);
    hooks.upgrade.ukazUpgrade = [this] {
        LbZprava->setText(QStringLiteral("Probíhá UpGrade databáze"));
        LbZprava->adjustSize();
        // Moved left as far as a wider face needs, so that the narrow window shows the whole notice.
        LbZprava->move(std::min(450, centralWidget()->width() - LbZprava->width() - 4), 200);
        setBackground(LbZprava, kAqua);
        PSeznam->ukazZobrazeni(false);
        LbZprava->show();
        LbZprava->raise();
    };
    hooks.upgrade.skryjUpgrade = [this] { LbZprava->hide(); };
    hooks.klientiZKinema = [this] { GBObdobi->klientiZKinema(); };
    // A refusal unwinds from here and leaves the start to be tried again.
    switch (dm_.PripojAOtevri(*IniSoubor, ChybyPripojeni, VerzeOK, hooks)) {
    case StartDat::Otevreno:
        break;
    case StartDat::BezDatabaze:
        return;
    case StartDat::ChybnaVerze:
        tk::dialogs().message(QStringLiteral("Chybná verze datového souboru.\r\n     Databázi nelze použít!"),
                              tk::MessageIcon::Error);
        tk::abort();
    case StartDat::BezKinema:
        tk::dialogs().message(QStringLiteral("Databáze Kinemo není k dispozici."), tk::MessageIcon::Error);
        tk::abort();
    }

    // Counted beside the start: the caption shows it after the password.
    dm_.rezervace().SpoctiVsechnyNaPozadi();

    N33Instalace->setEnabled(false);
    N33Instalace->setChecked(true);

    const tk::TDateTime zaloha =
        dm_.ciselniky().QParamPZaloha->isNull() ? 0 : dm_.ciselniky().QParamPZaloha->asDateTime();
    if (!dm_.ciselniky().QParamPZaloha->isNull() && zaloha > tk::clock().today() - 7)
        N31Zaloha->setChecked(true);
    QString text;
    if (!dm_.ciselniky().QParamPZaloha->isNull()) {
        // As the system writes a date-time: the time left out at midnight.
        text = tk::dateOf(zaloha) == zaloha ? tk::formatDateTime(QStringLiteral("d.m.yyyy"), zaloha)
                                            : tk::formatDateTime(QStringLiteral("d.m.yyyy h:nn:ss"), zaloha);
    }
    setStatusText(3, QStringLiteral("Poslední záloha provedena   ") + text);

    Prehled->PotlacitObnovu = false;
}

// ----------------------------------------------------------------------------------------------------
// Keys

bool TFoKL::klavesaOkna(QWidget* control, QKeyEvent* key) {
    // A key that a control leaves alone travels on to its parents and passes here again; every window
    // key does the same thing twice over, and Enter is swallowed at the first control.
    FormKeyDown(key);
    // Enter in the password field gives the password at once: a newcomer expects it to, and a second
    // Enter on OK was easy to miss.
    if (control == EdHeslo && tk::isEnterKey(key)) {
        tk::guard([this] { BtOKClick(); });
        return true;
    }
    return FormKeyPress(control, key) || (control == EdHeslo && EdHesloKeyPress(key));
}

void TFoKL::FormKeyDown(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_F1:
        Ciselniky->napoveda().otevri(10, 10);
        break;
    case Qt::Key_F9:
        if (onlyModifiers(event, Qt::ControlModifier))
            N32Obnova->setEnabled(true);
        break;
    case Qt::Key_F8:
        if (onlyModifiers(event, Qt::ControlModifier | Qt::ShiftModifier))
            N3X->setVisible(true);
        break;
    case Qt::Key_Insert:
        GBDetail->KopirujKlienta();
        break;
    default:
        break;
    }
}

bool TFoKL::FormKeyPress(QWidget* receiver, QKeyEvent* event) {
    if (!tk::isEnterKey(event))
        return false;
    // Enter acts as Tab everywhere; on a focused push button it presses the button, as the system's
    // buttons take Enter before the window sees it.
    if (auto* button = qobject_cast<QPushButton*>(receiver); button && button->isEnabled()) {
        button->click();
        return true;
    }
    tk::focusNext(this);
    return true;
}

bool TFoKL::EdHesloKeyPress(QKeyEvent* event) {
    // A password cannot contain blanks.
    return event->text() == QStringLiteral(" ");
}

void TFoKL::closeEvent(QCloseEvent* event) {
    if (!tk::guard([this] { FormClose(); })) {
        event->ignore();
        return;
    }
    event->accept();
}

void TFoKL::FormClose() {
    if (dm_.rezervace().QReserve->isEditing()) {
        tk::dialogs().message(QStringLiteral("Ukončete nejprve úpravu rezervace!"), tk::MessageIcon::Warning);
        tk::abort();
    }
    closing_ = true;
    dm_.Odpoj();
    // The help window, and the code-list windows that this window owns as their parent; each forgets its
    // instance when destroyed. The data module is freed by its owner, the program entry.
    Ciselniky->napoveda().zrus();
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->isWindow())
            delete w;
    }
    IniSoubor.reset();
    RvKalendo.reset();
    ukonci();
}

void TFoKL::ukonci() {
    if (ukonciProgram) {
        ukonciProgram();
        return;
    }
    // Queued: the program is often ended from inside a menu's key or mouse handler, and quitting closes
    // the windows, this one's menus among them, which must not go while their handler still runs.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

// ----------------------------------------------------------------------------------------------------
// Password

void TFoKL::BtOKClick() {
    // After a refused start the datasets are closed: giving the password tries the start again first,
    // and the window stays locked as long as the start does not get through.
    if (StartNeprobehl)
        FormActivate();
    if (StartNeprobehl || !VerzeOK || ChybyPripojeni > 0 || !dm_.ciselniky().QParamP->isActive())
        return;

    if (EdHeslo->text() != dm_.ciselniky().QParamPHeslo->asString()) {
        setTextColor(LbHeslo, QColor(255, 0, 0));
        EdHeslo->setFocus();
        return;
    }
    odemkni();
}

void TFoKL::odemkni() {
    LbHeslo->hide();
    EdHeslo->hide();
    ImgUvod->hide();
    BtOK->hide(); // covered by the list from now on; hidden so that neither its face nor Tab reaches it
    GBObdobi->setEnabled(true);
    GBObdobi->ukazKodovaPole();
    GBDetail->show();
    for (QMenu* m : {N1Ciselniky, N2Rezervace, N3Servis})
        m->menuAction()->setEnabled(true);
    unlocked_ = true;

    ukazPocetRezervaci();
    ObnovVyber();
    // Shown with the selection's rows: its grid never takes in the whole table the start opened.
    PSeznam->ukazPoHesle();
    PKalendar->show();
    resize(kWideWidth, height());
}

void TFoKL::ukazPocetRezervaci() {
    // The number of rows of the whole table at the start; until it is counted, no number at all.
    const std::optional<qint64> pocet = dm_.rezervace().VsechnyRezervace();
    setWindowTitle(pocet ? QStringLiteral("Kalendo    (") + QString::number(*pocet) +
                               QStringLiteral(" rezervací)")
                         : QStringLiteral("Kalendo"));
}

// ----------------------------------------------------------------------------------------------------
// Menu

void TFoKL::N33InstalaceClick() {
    // Nothing is created from the defaults of a settings file that could not be read.
    if (!IniSoubor->error().isEmpty()) {
        tk::dialogs().message(IniSoubor->error(), tk::MessageIcon::Error);
        return;
    }
    if (!dm_.MaStrojKL()) {
        // Nothing can be created while the settings file names an engine the program does not know.
        const QString duvod = NeznamyStroj(*IniSoubor);
        if (!duvod.isEmpty()) {
            tk::dialogs().message(duvod, tk::MessageIcon::Error);
            return;
        }
    }
    DataUpHooks hooks;
    hooks.ukonciProgram = [this] { ukonci(); };
    dm_.Instaluj(hooks);
}

void TFoKL::N41NapovedaClick() {
    Ciselniky->napoveda().otevri(10, 10);
}

void TFoKL::N4OaplikaciClick() {
    const QString verze = dm_.VerzeDat();
    tk::dialogs().message(QStringLiteral("Kalendo :\r\n"
                                         "Objednávkový systém pro fyzioterapeutická pracoviště\r\n"
                                         "Verze programu : 2.g          Verze dat : ") +
                              verze,
                          tk::MessageIcon::None, QCoreApplication::applicationName());
}

// ----------------------------------------------------------------------------------------------------
// Printing

void TFoKL::PripojTisk() {
    // The report project of the universal button's printing modes.
    RvKalendo = std::make_unique<rv::RvProject>(dm_.ProjektSestav());
    RvKalendo->setSeznam(dm_.rezervace().QReserve);
    RvKalendo->setRadek(QStringLiteral("ParamP"), dm_.ciselniky().QParamP);
    PSeznam->tiskniSestavu = [this](const QString& sestava) { RvKalendo->ExecuteReport(sestava, this); };
    RvKalendo->denSestavy = [this] { return GBObdobi->datum(); };

    RvHistorie = std::make_unique<rv::RvProject>(dm_.ProjektSestav());
    RvHistorie->setSeznam(dm_.historie().QHistorie);
    Ciselniky->tiskniHistorii = [this](QWidget* okno, const QString& filtr) {
        RvHistorie->setHodnota(QStringLiteral("Filtr"), filtr);
        RvHistorie->ExecuteReport(QStringLiteral("ResHist"), okno);
    };
}

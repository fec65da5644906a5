/*
 * Builds the main window's own controls in code. These are the menu bar with its numbered menus
 * and items, the locked start screen's picture, password field, OK button and message label, and a
 * four-panel status bar. Each control gets an object name, and actions and the button are
 * connected to handlers through tk::guarded. Menus 1 to 3 start disabled. statusText and
 * setStatusText read and write a panel by its index.
 */
#include "FoKL.h"

#include "toolkit/core/Errors.h"
#include "toolkit/widgets/Guarded.h"
#include "toolkit/widgets/Look.h"

#include <QImageReader>
#include <QMenuBar>
#include <QProxyStyle>

// The main window's own controls, their names, places, captions and fonts: the menu, the locked window
// and the status bar. The panels lay out their own.

using namespace tk;

namespace {
// The password field shows a star for each character typed, whatever the style would show.
class HvezdickyHesla : public QProxyStyle {
public:
    // The parent owns the style, so it is deleted with that object and not with the field that
    // uses it.
    explicit HvezdickyHesla(QObject* parent) { setParent(parent); }
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        // Only the password-character hint is changed; every other hint goes to the base style.
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};
} // namespace

// ----------------------------------------------------------------------------------------------------
// Layout

void TFoKL::vytvorMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    bar->setFont(tahoma(13));
    // Creates a named menu, names its action with "Action" appended (N1Ciselniky gives
    // N1CiselnikyAction) and adds it to the bar in call order.
    auto menu = [&](const char* name, const QString& caption) {
        QMenu* m = named(new QMenu(caption, this), name);
        m->setFont(tahoma(13));
        m->menuAction()->setObjectName(QLatin1String(name) + QStringLiteral("Action"));
        bar->addMenu(m);
        return m;
    };
    // Adds an action to the given menu, named exactly as passed.
    auto item = [&](QMenu* m, const char* name, const QString& caption) {
        QAction* a = m->addAction(caption);
        a->setObjectName(QLatin1String(name));
        return a;
    };

    // The "&" makes the next character the Alt accelerator, so Alt+1 opens this menu.
    N1Ciselniky = menu("N1Ciselniky", QStringLiteral("&1 Číselníky"));
    N11Pracoviste = item(N1Ciselniky, "N11Pracoviste", QStringLiteral("&1 Pracoviště"));
    N12VolneDny = item(N1Ciselniky, "N12VolneDny", QStringLiteral("&2 Svátky"));
    N13Parametry = item(N1Ciselniky, "N13Parametry", QStringLiteral("&3 Parametry"));
    N1Ciselniky->addSeparator();
    N14Pacienti = item(N1Ciselniky, "N14Pacienti", QStringLiteral("&4 Klienti"));
    N15Pracov = item(N1Ciselniky, "N15Pracov", QStringLiteral("&5 Pracovníci"));

    N2Rezervace = menu("N2Rezervace", QStringLiteral("&2 Rezervace"));
    N21BlokRes = item(N2Rezervace, "N21BlokRes", QStringLiteral("&1 Blokované"));
    N22Historie = item(N2Rezervace, "N22Historie", QStringLiteral("&2 Historie změn"));
    N23Cekatele = item(N2Rezervace, "N23Cekatele", QStringLiteral("&3 Čekatelé"));
    N24Vytizeni = item(N2Rezervace, "N24Vytizeni", QStringLiteral("&4 Vytížení"));
    N2Rezervace->addSeparator();
    N2Redukce = item(N2Rezervace, "N2Redukce", QStringLiteral("Redukce dat !"));

    N3Servis = menu("N3Servis", QStringLiteral("&3 Servis"));
    N31Zaloha = item(N3Servis, "N31Zaloha", QStringLiteral("&1 Záloha dat"));
    // Checkable so the mark can show a recent backup; the maintenance adapter sets it.
    N31Zaloha->setCheckable(true);
    N32Obnova = item(N3Servis, "N32Obnova", QStringLiteral("&2 Obnova ze zálohy "));
    // Restore starts disabled; the maintenance adapter can also disable it again.
    N32Obnova->setEnabled(false);
    N33Instalace = item(N3Servis, "N33Instalace", QStringLiteral("&3 Instalace databáze"));
    N33Instalace->setCheckable(true);
    N3X = item(N3Servis, "N3X", QStringLiteral("X Systémová oprava"));
    // Hidden, though its action is still connected below.
    N3X->setVisible(false);

    N4Napoveda = menu("N4Napoveda", QStringLiteral("&4 Nápověda"));
    N41Napoveda = item(N4Napoveda, "N41Napoveda", QStringLiteral("&1 Nápověda"));
    N4Oaplikaci = item(N4Napoveda, "N4Oaplikaci", QStringLiteral("&O programu ..."));

    // Menus 1 to 3 wait for the password.
    for (QMenu* m : {N1Ciselniky, N2Rezervace, N3Servis})
        m->menuAction()->setEnabled(false);

    connect(N2Redukce, &QAction::triggered, this, tk::guarded(this, &TFoKL::N2RedukceClick));
    connect(N24Vytizeni, &QAction::triggered, this, tk::guarded(this, &TFoKL::N24VytizeniClick));
    // The action has already flipped its check state when triggered arrives. Setting it back to
    // !zaskrtnuto undoes that, so only zalohaProvedena changes the mark.
    connect(N31Zaloha, &QAction::triggered, this, [this](bool zaskrtnuto) {
        // The mark tells whether a backup is recent; a click alone does not change it.
        N31Zaloha->setChecked(!zaskrtnuto);
        tk::guard([this] { N31ZalohaClick(); });
    });
    connect(N32Obnova, &QAction::triggered, this, tk::guarded(this, &TFoKL::N32ObnovaClick));
    connect(N3X, &QAction::triggered, this, tk::guarded(this, &TFoKL::N3XClick));
    connect(N33Instalace, &QAction::triggered, this, tk::guarded(this, &TFoKL::N33InstalaceClick));
    connect(N41Napoveda, &QAction::triggered, this, tk::guarded(this, &TFoKL::N41NapovedaClick));
    connect(N4Oaplikaci, &QAction::triggered, this, tk::guarded(this, &TFoKL::N4OaplikaciClick));
}

void TFoKL::vytvorZamceni() {
    QWidget* c = centralWidget();
    ImgUvod = named(new QLabel(c), "ImgUvod");
    ImgUvod->setScaledContents(true);
    // A failed read gives a null image, leaving the label without a picture.
    QImageReader reader(QStringLiteral(":/ImgUvod.jpg"), "jpeg");
    ImgUvod->setPixmap(QPixmap::fromImage(reader.read()));

    LbHeslo = named(new QLabel(QStringLiteral("Přístupové heslo"), c), "LbHeslo");
    EdHeslo = named(new QLineEdit(c), "EdHeslo");
    EdHeslo->setEchoMode(QLineEdit::Password);
    EdHeslo->setStyle(new HvezdickyHesla(this)); // outlives the field
    BtOK = named(new QPushButton(QStringLiteral("OK"), c), "BtOK");
    connect(BtOK, &QPushButton::clicked, this, tk::guarded(this, &TFoKL::BtOKClick));

    LbZprava = named(new QLabel(c), "LbZprava");
    LbZprava->setFont(tahoma(16, true));
    // Starts hidden; the maintenance adapter shows it over the list with a coloured background.
    LbZprava->setAutoFillBackground(true);
    LbZprava->hide();
}

void TFoKL::vytvorStatusBar() {
    StatusBar = named(new QStatusBar(this), "StatusBar");
    setStatusBar(StatusBar);
    StatusBar->setSizeGripEnabled(false);
    StatusBar->setFont(tahoma(12));
    const QString texts[] = {QStringLiteral(" F1"), QStringLiteral("Nápověda"), QStringLiteral("?"),
                             QStringLiteral("!")};
    // Minimum widths in pixels, matched by index with texts.
    const int widths[] = {20, 150, 250, 50};
    for (int i = 0; i < 4; ++i) {
        auto* panel = new QLabel(texts[i], StatusBar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
        panel->setMinimumWidth(widths[i]);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        // The stretch factor 1 goes to the fourth panel only.
        StatusBar->addWidget(panel, i == 3 ? 1 : 0); // the last panel takes the rest of the bar
        StatusPanels[i] = panel;
    }
}

// The index counts from 0 and runs from 0 to 3, in the order vytvorStatusBar added the panels.
QString TFoKL::statusText(int panel) const {
    return StatusPanels.at(panel)->text();
}

void TFoKL::setStatusText(int panel, const QString& text) {
    StatusPanels.at(panel)->setText(text);
}

/*
 * Form over the single row of DSParamP: time edits, check boxes, a password field and a navigator
 * limited to Edit, Post and Cancel. One key filter sends window keys to klavesaOkna, and the time
 * fields' and password's own events to udalostPole. Time fields are checked as they are left. A
 * bad value refused on a key keeps the focus, while one left by a click is replaced with the value
 * the field had on entry. The password shows plain text only while the row is edited, and the
 * window will not close until the row is posted or cancelled.
 */
#include "FoParamP.h"

#include "OknoCiselniku.h"

#include "FoNapovedaP.h"

#include "data/ciselniky/CiselnikyDat.h"
#include "toolkit/core/Dialogs.h"
#include "toolkit/core/Errors.h"
#include "toolkit/widgets/Guarded.h"
#include "toolkit/widgets/Keys.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <iterator>

TFoParamP::TFoParamP(TCiselnikyDat& cis, TNapoveda& napoveda, QWidget* parent)
    : QWidget(parent, Qt::Window), cis_(cis), napoveda_(napoveda) {
    pripravOkno(this, "FoParamP", QStringLiteral("Parametry"));

    auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        if (name)
            l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    // Each time edit is sized for three digits plus 12 pixels and aligned right.
    auto cas = [this](const char* name, const char* field) {
        auto* e = new tk::DBEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setDataSource(cis_.DSParamP);
        e->setDataField(QString::fromLatin1(field));
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 12);
        e->setAlignment(Qt::AlignRight);
        return e;
    };
    auto box = [this](const char* name, const char* field, const QString& text) {
        auto* c = new tk::DBCheckBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setText(text);
        c->setDataSource(cis_.DSParamP);
        c->setDataField(QString::fromLatin1(field));
        // Click focus keeps the check boxes out of the keyboard chain of the time fields.
        c->setFocusPolicy(Qt::ClickFocus);
        return c;
    };
    LbPrDoba = label("LbPrDoba", QStringLiteral("Pracovní doba"));
    LbHod1 = label("LbHod1", QStringLiteral("hod"));
    LbMin1 = label("LbMin1", QStringLiteral("min"));
    LbHod2 = label("LbHod2", QStringLiteral("hod"));
    LbMin2 = label("LbMin2", QStringLiteral("min"));
    EdPrOdH = cas("EdPrOdH", "PrOdH");
    EdPrOdM = cas("EdPrOdM", "PrOdM");
    EdPrDoH = cas("EdPrDoH", "PrDoH");
    EdPeDoM = cas("EdPeDoM", "PrDoM");
    EdPPOdH = cas("EdPPOdH", "PPOdH");
    EdPPOdM = cas("EdPPOdM", "PPOdM");
    EdPPDoH = cas("EdPPDoH", "PPDoH");
    EdPPDoM = cas("EdPPDoM", "PPDoM");
    ChBPP = box("ChBPP", "VPP", QStringLiteral("Polední pauza"));
    // The pause box takes no focus at all, not even by a click.
    ChBPP->setFocusPolicy(Qt::NoFocus);
    ChBSo = box("ChBSo", "So", QStringLiteral("sobota"));
    ChBNe = box("ChBNe", "Ne", QStringLiteral("neděle"));
    ChBSvatek = box("ChBSvatek", "Sv", QStringLiteral("svátky"));
    ChBDbKN = box("ChBDbKN", "DbKN", QStringLiteral("Použití databaze klientů  programu Kinemo"));
    ChBDbKN->setToolTip(QStringLiteral("Změna se projeví až po  novém spuštění programu !"));
    EdHeslo = new tk::DBEdit(this);
    EdHeslo->setObjectName(QStringLiteral("EdHeslo"));
    EdHeslo->setDataSource(cis_.DSParamP);
    EdHeslo->setDataField(QStringLiteral("Heslo"));
    EdHeslo->setMaxLength(10);
    EdHeslo->setFocusPolicy(Qt::ClickFocus);
    // Masked with "*" whatever the style's own character.
    EdHeslo->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    // The password is masked from the start, before any click can unmask it.
    zamaskuj();
    Navigator = new tk::DBNavigator(this);
    Navigator->setObjectName(QStringLiteral("Navigator"));
    Navigator->setDataSource(cis_.DSParamP);
    Navigator->setVisibleButtons({tk::DBNavigator::Edit, tk::DBNavigator::Post, tk::DBNavigator::Cancel});
    Navigator->setHints({QString(), QString(), QString(), QString(), QString(), QString(),
                         QStringLiteral("Opravit údaje"), QStringLiteral("Potvrdit změny"),
                         QStringLiteral("Zrušit změny"), QString()});
    Navigator->setFixedWidth(120);
    // Any of the three navigator buttons masks the password again.
    Navigator->onClick = [this](tk::DBNavigator::Button b) { NavigatorClick(b); };
    StatusBar = stavovyRadek(this, {QStringLiteral(" F1"), QStringLiteral(" Nápověda")});

    auto* g = new QGridLayout;
    int r = 0;
    g->addWidget(LbPrDoba, r++, 0, 1, 8);
    g->addWidget(LbHod1, r, 1, Qt::AlignCenter);
    g->addWidget(LbMin1, r, 3, Qt::AlignCenter);
    g->addWidget(LbHod2, r, 5, Qt::AlignCenter);
    g->addWidget(LbMin2, r++, 7, Qt::AlignCenter);
    // r is captured by reference, so each call fills one row and moves r on. This places the two
    // time rows, and the pause box between them, on consecutive rows.
    auto radek = [&](tk::DBEdit* odH, tk::DBEdit* odM, tk::DBEdit* doH, tk::DBEdit* doM) {
        g->addWidget(label(nullptr, QStringLiteral("Od")), r, 0);
        g->addWidget(odH, r, 1);
        g->addWidget(label(nullptr, QStringLiteral(":")), r, 2);
        g->addWidget(odM, r, 3);
        g->addWidget(label(nullptr, QStringLiteral("Do")), r, 4);
        g->addWidget(doH, r, 5);
        g->addWidget(label(nullptr, QStringLiteral(":")), r, 6);
        g->addWidget(doM, r++, 7);
    };
    radek(EdPrOdH, EdPrOdM, EdPrDoH, EdPeDoM);
    g->addWidget(ChBPP, r++, 0, 1, 8);
    radek(EdPPOdH, EdPPOdM, EdPPDoH, EdPPDoM);
    auto* dny = new QHBoxLayout;
    dny->addWidget(ChBSo);
    dny->addWidget(ChBNe);
    dny->addWidget(ChBSvatek);
    dny->addStretch(1);
    g->addLayout(dny, r++, 0, 1, 8);
    g->addWidget(label(nullptr, QStringLiteral("Přístupové heslo")), r, 0, 1, 4);
    g->addWidget(EdHeslo, r++, 4, 1, 4);
    g->addWidget(ChBDbKN, r++, 0, 1, 8);
    // Column 8 stays empty and takes the spare width, which keeps the eight columns of edits
    // compact.
    g->setColumnStretch(8, 1);
    auto* sloupec = new QVBoxLayout(this);
    sloupec->setContentsMargins(8, 8, 8, 0);
    sloupec->addLayout(g);
    auto* dole = new QHBoxLayout;
    dole->addWidget(Navigator);
    dole->addStretch(1);
    sloupec->addLayout(dole);
    sloupec->addWidget(StatusBar);

    QWidget* poradi[] = {EdPrOdH, EdPrOdM, EdPrDoH, EdPeDoM, EdPPOdH, EdPPOdM, EdPPDoH, EdPPDoM};
    // This chains the eight time edits as they appear: working hours first, then the pause.
    for (size_t i = 0; i + 1 < std::size(poradi); ++i)
        setTabOrder(poradi[i], poradi[i + 1]);
    klavesy_ = std::make_unique<tk::WindowKeyFilter>(
        this, [this](QWidget* control, QKeyEvent* key) { return klavesaOkna(control, key); },
        [this](QObject* watched, QEvent* event) { return udalostPole(watched, event); });
}

void TFoParamP::zamaskuj() {
    EdHeslo->setEchoMode(QLineEdit::Password);
}

bool TFoParamP::event(QEvent* event) {
    // Each activation moves the focus to the navigator, so no field holds the focus when the
    // window comes back.
    if (event->type() == QEvent::WindowActivate)
        tk::guard([this] { FormActivate(); });
    return QWidget::event(event);
}

void TFoParamP::FormActivate() {
    Navigator->setFocus();
}

void TFoParamP::NavigatorClick(tk::DBNavigator::Button) {
    zamaskuj();
}

bool TFoParamP::EdHesloClick() {
    // While the row is edited, the click unmasks the password and reaches the field. Otherwise the
    // click is swallowed and the focus goes to the navigator.
    if (cis_.QParamP->state() == tk::DatasetState::Edit) {
        EdHeslo->setEchoMode(QLineEdit::Normal);
        return false;
    }
    Navigator->setFocus();
    return true; // the click does not reach the field
}

void TFoParamP::EdHesloExit() {
    zamaskuj();
}

bool TFoParamP::EdHesloKeyPress(QKeyEvent* event) {
    // A password holds no blanks.
    return event->text() == QStringLiteral(" ");
}

tk::DBEdit* TFoParamP::casovePole(QObject* watched) const {
    for (tk::DBEdit* e : {EdPrOdH, EdPrOdM, EdPrDoH, EdPeDoM, EdPPOdH, EdPPOdM, EdPPDoH, EdPPDoM})
        if (watched == e)
            return e;
    return nullptr;
}

bool TFoParamP::CasPlati(tk::DBEdit* pole) {
    const bool hodiny = pole == EdPrOdH || pole == EdPrDoH || pole == EdPPOdH || pole == EdPPDoH;
    const int nejvyssi = hodiny ? 23 : 59;
    const QString text = pole->text().trimmed();
    bool cislo = true;
    const int n = text.toInt(&cislo);
    // An empty field is accepted. In an hours field, "7" and " 07 " pass; "24" fails the range and
    // "7a" fails toInt, and both failures show the hours message.
    if (text.isEmpty() || (cislo && n >= 0 && n <= nejvyssi))
        return true;
    tk::dialogs().message(hodiny ? QStringLiteral("Hodiny zadejte v rozsahu 0 až 23.")
                                 : QStringLiteral("Minuty zadejte v rozsahu 0 až 59."));
    return false;
}

bool TFoParamP::casovaUdalost(tk::DBEdit* pole, QEvent* event) {
    tk::Field* f = pole->field();
    if (!f)
        return false;
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        // A switch to another window or a popup is not entering or leaving the field.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Without this check, switching windows would store or check the value as if the field
        // were entered or left.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        if (event->type() == QEvent::FocusIn) {
            // The value is stored on every real entry, so a click-away restores the value from
            // that entry, not the last posted one.
            puvodniCas_ = f->value();
        } else if (pole->canModify() && !CasPlati(pole)) {
            // Left by a click elsewhere: the value it had comes back.
            f->setValue(puvodniCas_);
        }
        return false;
    }
    case QEvent::KeyPress: {
        // Leaving by a key: a refused value keeps the focus in the field to be put right.
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool odchod =
            key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter;
        // Returning true swallows the key. Tab or Enter with "75" in a minutes field shows the
        // message and keeps the focus in the field, while a valid or read-only field lets the key
        // pass.
        return odchod && pole->canModify() && !CasPlati(pole);
    }
    default:
        return false;
    }
}

bool TFoParamP::FormKeyDown(QKeyEvent* event) {
    return napoveda_.naF1(event);
}

bool TFoParamP::FormKeyPress(QKeyEvent* event) {
    return tk::enterAsTab(this, event);
}

bool TFoParamP::udalostPole(QObject* watched, QEvent* event) {
    // Time-field events go only to casovaUdalost. The password's click and focus loss are handled
    // below, and all other events pass.
    if (tk::DBEdit* pole = casovePole(watched))
        return casovaUdalost(pole, event);
    if (watched == EdHeslo) {
        if (event->type() == QEvent::MouseButtonPress)
            return EdHesloClick();
        if (event->type() == QEvent::FocusOut)
            EdHesloExit();
    }
    return false;
}

bool TFoParamP::klavesaOkna(QWidget* control, QKeyEvent* key) {
    // The checks run in order: F1 first, then Enter as Tab, and only then the password's space
    // check. The first one that returns true ends the chain.
    return FormKeyDown(key) || FormKeyPress(key) || (control == EdHeslo && EdHesloKeyPress(key));
}

void TFoParamP::closeEvent(QCloseEvent* event) {
    bool zavrit = false;
    // zavrit starts false, so the close is refused unless FormClose returns true inside the guard.
    tk::guard([&] { zavrit = FormClose(); });
    if (zavrit)
        event->accept();
    else
        event->ignore();
}

bool TFoParamP::FormClose() {
    // Post or cancel first; refused without a message.
    return !cis_.QParamP->isEditing();
}

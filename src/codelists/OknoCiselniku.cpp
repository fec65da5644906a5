/*
 * Implements the set-up steps that the code-list windows share: the navigator's hint texts, a
 * status bar, the window's name, caption, deletion on close and font, and the buttons of the
 * clients' and workers' navigator.
 */
#include "OknoCiselniku.h"

#include "data/ciselniky/CiselnikyDat.h"

#include <QLabel>
#include <QStatusBar>

QStringList napovedyCiselniku(const QString& veta, const QString& vetu, const QString& oprava) {
    // The hints follow the button order that navigatorKlientu lists in full: First, Prior, Next,
    // Last, Insert, Delete, Edit, Post, Cancel, Refresh.
    return {QStringLiteral("První ") + veta,
            QStringLiteral("Předchozí ") + veta,
            QStringLiteral("Následující ") + veta,
            QStringLiteral("Poslední ") + veta,
            QStringLiteral("Přidat ") + vetu,
            QStringLiteral("Smazat ") + vetu,
            oprava,
            QStringLiteral("Potvrdit změny"),
            QStringLiteral("Zrušit změny"),
            QStringLiteral("Refresh na síti")};
}

QStatusBar* stavovyRadek(QWidget* okno, const QStringList& panely, QLabel* posledni) {
    auto* radek = new QStatusBar(okno);
    radek->setObjectName(QStringLiteral("StatusBar"));
    radek->setSizeGripEnabled(false);
    for (int i = 0; i < panely.size(); ++i)
        radek->addWidget(new QLabel(panely.at(i), radek), !posledni && i == panely.size() - 1 ? 1 : 0);
    if (posledni)
        radek->addWidget(posledni, 1);
    return radek;
}

void pripravOkno(QWidget* okno, const char* jmeno, const QString& titulek) {
    okno->setObjectName(QString::fromLatin1(jmeno));
    okno->setWindowTitle(titulek);
    // The widget is deleted once it closes, so no pointer to it may be used after that.
    okno->setAttribute(Qt::WA_DeleteOnClose);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(13);
    okno->setFont(font);
}

bool navigatorKlientu(const TCiselnikyDat& cis, tk::DBNavigator* navigator) {
    using N = tk::DBNavigator;
    // When KlientiZKinema holds, only the browsing buttons are shown and the navigator's width is
    // left as it was.
    if (cis.KlientiZKinema()) {
        navigator->setVisibleButtons({N::First, N::Prior, N::Next, N::Last, N::Refresh});
        return false;
    }
    navigator->setVisibleButtons({N::First, N::Prior, N::Next, N::Last, N::Insert, N::Delete, N::Edit,
                                  N::Post, N::Cancel, N::Refresh});
    navigator->setFixedWidth(300);
    return true;
}

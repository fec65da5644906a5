/*
 * Builds a small red wait window and returns a pair of callbacks that show and remove it. The show
 * callback creates the one window held in the file-level pointer, places it relative to the main
 * window when one is given, and processes events so that it is painted at once. The hide callback
 * deletes it and clears the pointer, so the next show makes a fresh window.
 */
#include "FoCekat.h"

#include "toolkit/core/Clock.h"

#include <QFont>
#include <QPalette>
#include <QVBoxLayout>

namespace {
TFoCekat* FoCekat = nullptr; // the one wait window while it is up
} // namespace

TFoCekat::TFoCekat(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("FoCekat"));
    setWindowTitle(QStringLiteral("Probíhá připojení k SQL Serveru"));
    setFixedSize(277, 23);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 0, 0));
    setPalette(pal);
    setAutoFillBackground(true);

    LbCekat = new QLabel(QStringLiteral("Čekejte prosím"), this);
    LbCekat->setObjectName(QStringLiteral("LbCekat"));
    QFont font = LbCekat->font();
    font.setBold(true);
    font.setPixelSize(16);
    LbCekat->setFont(font);
    LbCekat->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(LbCekat);
}

void TFoCekat::nastavText(const QString& text) {
    LbCekat->setText(text);
}

CekaniNaSpojeni cekaniOknem(QWidget* hlavniOkno) {
    CekaniNaSpojeni c;
    // A window that is up already stays as it is.
    c.ukaz = [hlavniOkno](const QString& text) {
        if (FoCekat)
            return;
        // Made without a parent: a window of its own, freed only by skryj.
        FoCekat = new TFoCekat();
        if (hlavniOkno)
            FoCekat->move(hlavniOkno->x() + 185, hlavniOkno->y() + 330);
        FoCekat->nastavText(text);
        FoCekat->show();
        tk::waiter().processEvents();
    };
    c.skryj = [] {
        // Deleting a null pointer does nothing, so hiding with no window up is harmless.
        delete FoCekat;
        FoCekat = nullptr;
        tk::waiter().processEvents();
    };
    return c;
}

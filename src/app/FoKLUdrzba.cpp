/*
 * Runs the maintenance commands: data reduction, backup, restore and owner repair. Each click
 * handler builds a short-lived OknoUdrzbyKL adapter over the main window and hands it, with the
 * data module's maintenance service, to a TUdrzba. Through the adapter the commands reach the
 * message label, period box, program folder, settings, status bar, backup and restore menu items
 * and program exit. The adapter lives only for that one call.
 */
#include "FoKL.h"

#include "data/SluzbyDat.h"
#include "maintenance/OknoUdrzby.h"
#include "maintenance/Udrzba.h"
#include "overview/PanelSeznamu.h"
#include "overview/PanelVyberu.h"

#include "toolkit/core/Dialogs.h"

// The maintenance menu: the commands (maintenance/Udrzba.h) work on the window through this.

class OknoUdrzbyKL : public TOknoUdrzby {
public:
    explicit OknoUdrzbyKL(TFoKL& okno) : okno_(okno) {}

    QWidget& okno() override { return okno_; }

    void ukazZpravu(const QString& text, const QColor& barva) override {
        // Saved so that skryjZpravu puts the panel's view back as it was before the message.
        zobrazBylVidet_ = okno_.PSeznam->zobrazeniVidet();
        QLabel* lb = okno_.LbZprava;
        lb->setText(text);
        QPalette paleta = lb->palette();
        // The Window role, painted because autoFillBackground is on, sets the colour behind the
        // text.
        paleta.setColor(QPalette::Window, barva);
        lb->setPalette(paleta);
        lb->setAutoFillBackground(true);
        // Fits the label to the new text before it is raised above the hidden view.
        lb->adjustSize();
        okno_.PSeznam->ukazZobrazeni(false);
        lb->show();
        lb->raise();
    }

    void skryjZpravu() override {
        okno_.LbZprava->hide();
        okno_.PSeznam->ukazZobrazeni(zobrazBylVidet_);
    }

    QWidget& vyberObdobi() override { return *okno_.GBObdobi; }
    QDate vybranyDen() const override { return okno_.vyber().datum; }
    QString slozkaProgramu() const override { return okno_.SlozkaProgramu; }
    const tk::IniFile& nastaveni() const override { return *okno_.IniSoubor; }
    void ukazStav(int panel, const QString& text) override { okno_.setStatusText(panel, text); }
    // Sets the mark that the menu's own click handler refuses to change, so it appears only when a
    // backup reports success.
    void zalohaProvedena() override { okno_.N31Zaloha->setChecked(true); }
    void zakazObnovu() override { okno_.N32Obnova->setEnabled(false); }

    void ukonciProgram() override { okno_.ukonci(); }

private:
    TFoKL& okno_;
    // Starts false, so skryjZpravu on an adapter that never showed a message hides the panel's
    // view.
    bool zobrazBylVidet_ = false;
};

void TFoKL::N2RedukceClick() {
    OknoUdrzbyKL okno(*this);
    TUdrzba(okno, dm_.udrzba()).RedukceDat();
}

void TFoKL::N31ZalohaClick() {
    OknoUdrzbyKL okno(*this);
    TUdrzba(okno, dm_.udrzba()).ZalohaDat();
}

void TFoKL::N32ObnovaClick() {
    // A restore would reach the database the defaults name, not the one the unreadable file names.
    if (!IniSoubor->error().isEmpty()) {
        // Shows the settings file's error and stops before any restore starts.
        tk::dialogs().message(IniSoubor->error(), tk::MessageIcon::Error);
        return;
    }
    OknoUdrzbyKL okno(*this);
    TUdrzba(okno, dm_.udrzba()).ObnovaDat();
}

void TFoKL::N3XClick() {
    OknoUdrzbyKL okno(*this);
    TUdrzba(okno, dm_.udrzba()).OpravaVlastnika();
}

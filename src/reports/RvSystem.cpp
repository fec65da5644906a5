/*
 * Runs a named report. ExecuteReport and SaveAsPdf reread the project file, take the report by
 * name and check its placeholders against the data connections with over before any output is
 * chosen. The destination comes from the chooser held by the seam, which is the TFoVystup dialog
 * unless another is installed. The answer sends the report to the preview, a printer or a PDF
 * file, and all three are drawn by vykresli from the same Data. Failures at any stage come out as
 * ReportError.
 */
#include "RvSystem.h"
#include "RvTiskarna.h"

#include "toolkit/core/Clock.h"
#include "toolkit/core/Dialogs.h"
#include "toolkit/core/Errors.h"
#include "toolkit/core/Seam.h"
#include "toolkit/widgets/Guarded.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

namespace rv {

namespace {

class DialogVystupu : public VyberVystupu {
public:
    // OK returns the dialog's choice. Zrušit or closing the window returns a default VolbaVystupu,
    // whose Zruseno makes ExecuteReport print nothing.
    VolbaVystupu vyber(const QString& titulek, QWidget* parent) override {
        TFoVystup dialog(titulek, parent);
        if (dialog.exec() != QDialog::Accepted)
            return {};
        return dialog.volba();
    }
};

using VystupSeam = tk::Seam<VyberVystupu, DialogVystupu>;

} // namespace

// Returns the chooser last installed with setVyberVystupu, or the dialog when none is installed.
VyberVystupu& vyberVystupu() {
    return VystupSeam::get();
}

void setVyberVystupu(std::unique_ptr<VyberVystupu> vyber) {
    VystupSeam::set(std::move(vyber));
}

// The preview is preselected, so a plain OK shows the report on screen. The printer list is the
// system's at the moment the dialog is built.
TFoVystup::TFoVystup(const QString& titulek, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FoVystup"));
    setWindowTitle(titulek);
    auto* mrizka = new QGridLayout(this);
    auto* skupina = new QButtonGroup(this);
    RBNahled = new QRadioButton(QStringLiteral("Náhled sestavy"), this);
    RBNahled->setObjectName(QStringLiteral("RBNahled"));
    RBTiskarna = new QRadioButton(QStringLiteral("Tiskárna"), this);
    RBTiskarna->setObjectName(QStringLiteral("RBTiskarna"));
    RBPdf = new QRadioButton(QStringLiteral("Soubor PDF"), this);
    RBPdf->setObjectName(QStringLiteral("RBPdf"));
    for (QRadioButton* rb : {RBNahled, RBTiskarna, RBPdf})
        skupina->addButton(rb);
    RBNahled->setChecked(true);

    CbTiskarna = new QComboBox(this);
    CbTiskarna->setObjectName(QStringLiteral("CbTiskarna"));
    const QStringList tiskarny = QPrinterInfo::availablePrinterNames();
    CbTiskarna->addItems(tiskarny);
    const QString vychozi = QPrinterInfo::defaultPrinterName();
    // With no default printer the list stays on its first entry.
    if (!vychozi.isEmpty())
        CbTiskarna->setCurrentText(vychozi);
    EdKopie = new QSpinBox(this);
    EdKopie->setObjectName(QStringLiteral("EdKopie"));
    // The number of copies goes to QPrinter::setCopyCount in tiskni.
    EdKopie->setRange(1, 99);
    // With no printer installed, the printer option, list and copy box are disabled and the list
    // shows a note instead of a name, so the printer option can't be chosen.
    if (tiskarny.isEmpty()) {
        RBTiskarna->setEnabled(false);
        CbTiskarna->addItem(QStringLiteral("(žádná tiskárna není nainstalována)"));
        CbTiskarna->setEnabled(false);
        EdKopie->setEnabled(false);
    }

    BtOK = new QPushButton(QStringLiteral("OK"), this);
    BtOK->setObjectName(QStringLiteral("BtOK"));
    BtOK->setDefault(true);
    BtZrusit = new QPushButton(QStringLiteral("Zrušit"), this);
    BtZrusit->setObjectName(QStringLiteral("BtZrusit"));
    connect(BtOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtZrusit, &QPushButton::clicked, this, &QDialog::reject);

    mrizka->addWidget(new QLabel(QStringLiteral("Kam sestavu poslat:"), this), 0, 0, 1, 3);
    mrizka->addWidget(RBNahled, 1, 0, 1, 3);
    mrizka->addWidget(RBTiskarna, 2, 0);
    mrizka->addWidget(CbTiskarna, 2, 1);
    auto* kopie = new QLabel(QStringLiteral("Kopií"), this);
    kopie->setBuddy(EdKopie);
    mrizka->addWidget(kopie, 3, 1, Qt::AlignRight);
    mrizka->addWidget(EdKopie, 3, 2);
    mrizka->addWidget(RBPdf, 4, 0, 1, 3);
    mrizka->addWidget(BtOK, 5, 1, Qt::AlignRight);
    mrizka->addWidget(BtZrusit, 5, 2);
}

// The checked button decides the output. The printer name and copy count are read whatever the
// choice, but only tiskni uses them.
VolbaVystupu TFoVystup::volba() const {
    VolbaVystupu v;
    v.vystup = RBTiskarna->isChecked() ? Vystup::Tiskarna : RBPdf->isChecked() ? Vystup::Pdf : Vystup::Nahled;
    v.tiskarna = CbTiskarna->currentText();
    v.kopie = EdKopie->value();
    return v;
}

RvProject::RvProject(const QString& soubor) : soubor_(soubor) {}

void RvProject::ExecuteReport(const QString& nazev, QWidget* parent) {
    // Read at each run, so that an edited file is used without restarting the program.
    const Projekt projekt = Projekt::nacti(soubor_);
    // Throws ReportError when the file is missing or broken or lacks the report, before anything
    // is shown.
    const Sestava& s = projekt.sestava(nazev);
    // Checking before the dialog means a report with an unknown field fails without first asking
    // the user where to send it.
    over(s, data_, soubor_);
    const VolbaVystupu v = vyberVystupu().vyber(nastaveniTitulek, parent);
    switch (v.vystup) {
    case Vystup::Zruseno:
        return;
    case Vystup::Nahled:
        nahled(s, parent);
        return;
    case Vystup::Tiskarna:
        tiskni(s, v);
        return;
    case Vystup::Pdf:
        doPdf(s, parent);
        return;
    }
}

int RvProject::SaveAsPdf(const QString& nazev, const QString& cesta) {
    const Projekt projekt = Projekt::nacti(soubor_);
    const Sestava& s = projekt.sestava(nazev);
    over(s, data_, soubor_);
    // The page count comes from vykresli by way of ulozPdf.
    return ulozPdf(s, data_, cesta);
}

// The printer is checked before drawing and asked again after it. Each message ends with a line
// naming the report that was not printed, by its title or, when that is empty, by its name.
void RvProject::tiskni(const Sestava& s, const VolbaVystupu& v) {
    QPrinter tiskarna(QPrinter::HighResolution);
    tiskarna.setPrinterName(v.tiskarna);
    tiskarna.setCopyCount(v.kopie);
    tiskarna.setDocName(QStringLiteral("Kalendo – ") + s.titulek);
    const QString nevytistena =
        QStringLiteral("\r\nSestava „%1“ nebyla vytištěna.").arg(s.titulek.isEmpty() ? s.nazev : s.titulek);
    // isValid is false when the system no longer knows the printer name taken from the dialog.
    if (!tiskarna.isValid())
        throw ReportError(QStringLiteral("Tiskárna „%1“ není k dispozici.").arg(v.tiskarna) + nevytistena);
    // A stopped printer would keep the job and a refusing one drop it; the receptionist hears of either.
    if (const QString prekazka = prekazkaTiskarny(v.tiskarna); !prekazka.isEmpty())
        throw ReportError(prekazka + nevytistena);
    vykresli(s, data_, tiskarna);
    // The job is handed over when the painting ends; a refusal arriving meanwhile is told too.
    if (const QString odmitnuti = odmitnutiUlohy(v.tiskarna); !odmitnuti.isEmpty())
        throw ReportError(odmitnuti + nevytistena);
}

// vykresli paints each time the preview asks. The lambda holds s and data_ by reference; both stay
// valid because exec blocks until the dialog closes.
void RvProject::nahled(const Sestava& s, QWidget* parent) {
    QPrinter tiskarna(QPrinter::HighResolution);
    tiskarna.setDocName(QStringLiteral("Kalendo – ") + s.titulek);
    QPrintPreviewDialog dialog(&tiskarna, parent);
    dialog.setObjectName(QStringLiteral("FoNahled"));
    dialog.setWindowTitle(nahledTitulek);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&](QPrinter* p) { tk::guard([&] { vykresli(s, data_, *p); }); });
    // Zoom can only be set on the inner preview widget, so it is found among the dialog's
    // children.
    if (auto* widget = dialog.findChild<QPrintPreviewWidget*>())
        widget->setZoomFactor(1.0);
    dialog.resize(900, 1000);
    dialog.exec();
}

void RvProject::doPdf(const Sestava& s, QWidget*) {
    // A folder that is there (a fresh account may have no documents folder yet), and the name of the day
    // the report is for, which is what the receptionist looks for later.
    QString slozka = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (slozka.isEmpty() || !QDir(slozka).exists())
        slozka = QDir::homePath();
    // The proposed name is the report name, an underscore, the day as year, month and day digits,
    // then ".pdf". The day comes from denSestavy, or is today when that is unset or gives an
    // invalid date.
    const QDate den = denSestavy ? denSestavy() : QDate();
    const QString navrh =
        s.nazev + QLatin1Char('_') +
        (den.isValid() ? den.toString(QStringLiteral("yyyyMMdd"))
                       : tk::formatDateTime(QStringLiteral("yyyymmdd"), tk::clock().now())) +
        QStringLiteral(".pdf");
    const QString cesta = tk::dialogs().saveFile(QStringLiteral("Uložit sestavu jako PDF"),
                                                 QStringLiteral("Dokument PDF *.pdf|*.pdf"), slozka, navrh,
                                                 QStringLiteral("pdf"));
    // An empty path means the save dialog was cancelled. Nothing is written, and it is no error.
    if (cesta.isEmpty())
        return;
    ulozPdf(s, data_, cesta);
}

} // namespace rv

#pragma once

#include "data/vytizeni/Vytizeni.h"

#include "reports/RvTisk.h"
#include "toolkit/widgets/DateEdit.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QWidget>

class QChartView;
class TCiselnikyDat;
class TSpolecne;

// "Vytížení": how well the workplaces are used in a period (a week, a month or a year of the chosen date,
// or from-to), for all of them or one: the figures per workplace and per worker as tables, the occupancy
// per workplace as bars, over the period as lines, and by weekday and hour as a grid of coloured cells.
// The figures are computed on a thread of their own (TVypocetVytizeni) at every change of the choice, so
// the main window goes on meanwhile. "Tisk" prints them with the charts through the report "ResVY";
// "CSV" saves them for a spreadsheet.
class TFoVytizeni : public QWidget {
    Q_OBJECT
public:
    TFoVytizeni(TCiselnikyDat& ciselniky, const TSpolecne& data, const QString& projektSestav,
                QWidget* parent = nullptr);
    ~TFoVytizeni() override;

    // Sets the chosen date and workplace (empty: all) and computes.
    void zobraz(const QDate& datum, const QString& objekt);
    // What the controls ask for now.
    ZadaniVytizeni zadani() const;
    // The figures shown; nullptr before the first arrive.
    const Vytizeni* vysledek() const;
    bool pocita() const { return vypocet_.bezi(); }

    // The figures as the CSV file holds them: one line per workplace, worker, day and weekday-hour.
    static QString csv(const Vytizeni& v);
    // The rows the report prints: the workplaces, then the workers, each with its figures.
    static rv::Tabulka tabulkaSestavy(const Vytizeni& v);

    // Handlers.
    void ObdobiClick();
    void Prepocitat();
    void BbVTiskClick();
    void BbVCsvClick();

Q_SIGNALS:
    // New figures are shown.
    void spocitano();

private:
    void ukaz();
    void ukazChybu(const QString& text);
    void vyplnTabulku(QTableWidget& t, const std::vector<RadekVytizeni>& radky, const QString& prvni,
                      const CitacVytizeni& celkem);
    bool poTydnech() const;
    QString textObdobi(const ZadaniVytizeni& z) const;

    QRadioButton *RBVTyden, *RBVMesic, *RBVRok, *RBVOdDo;
    tk::DateEdit *DEVOd, *DEVDo;
    QComboBox* CbVPracoviste;
    QRadioButton *RBVPoDnech, *RBVPoTydnech;
    QPushButton *BbVTisk, *BbVCsv;
    QLabel* LbVSouhrn;
    QTabWidget* PgVytizeni;
    QChartView *ChVPracoviste, *ChVPrubeh;
    QTableWidget *GrVPracoviste, *GrVPracovnici, *GrVHodiny;

    TCiselnikyDat& ciselniky_;
    QString projektSestav_;
    TVypocetVytizeni vypocet_;
    // The workers' names, looked up once for each code shown.
    std::map<QString, QString> jmenaPracovniku_;
    std::shared_ptr<Vytizeni> zobrazene_;
    const Vytizeni* zdroj_ = nullptr; // the computed figures zobrazene_ was made from
};

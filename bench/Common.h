#pragma once

// What the filler, the measuring child and the report share: quiet dialogs, the clinic's fixed layout
// and the figures of one measurement.

#include "toolkit/core/Dialogs.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace bench {

// Boxes would block an unattended run: each text goes to stderr and is counted, questions are answered
// No and file dialogs are cancelled.
class QuietDialogs : public tk::Dialogs {
public:
    void message(const QString& text, tk::MessageIcon icon, const QString& caption) override;
    bool question(const QString& text, bool defaultNo, const QString& caption, tk::MessageIcon icon) override;
    bool password(const QString&, const QString&, QString&) override { return false; }
    QString openFile(const QString& title, const QString& filter, const QString& folder) override;
    QString saveFile(const QString& title, const QString& filter, const QString& folder,
                     const QString& proposedName, const QString& defaultSuffix) override;
    QStringList shown;
};
QuietDialogs& installQuietDialogs();

// A workplace of the filled clinic.
struct Workplace {
    QString kod;
    QString nazev;
    int interval; // minutes
    QString kpr;  // permanent worker, "00" for none
    bool gpp;     // the lunch pause is kept
    bool so;      // works on Saturdays
};
const QList<Workplace>& clinicWorkplaces();
// A chain's workplaces: the clinic's fifteen, then more of the same kinds up to kChainWorkplaces.
constexpr int kChainWorkplaces = 50;
// The workplaces a fill of `count` workplaces writes into the code list: the clinic's fifteen, or as
// many of the chain's as asked for beyond them.
QList<Workplace> workplacesFor(int count);

// The workplace the workplace selections name, and the one days are founded and booked on.
inline QString measuredWorkplace() {
    return QStringLiteral("00001");
}

// The timings of one measurement, in milliseconds.
struct Sample {
    QString key;
    std::vector<double> ms;
    qint64 rows = -1; // rows listed, where it means something
    QString note;
};

double median(std::vector<double> v);
double percentile(std::vector<double> v, double p);

// One line per sample, tab separated, for the parent to read back.
QString encodeSample(const Sample& s);
bool decodeSample(const QString& line, Sample& out);

} // namespace bench

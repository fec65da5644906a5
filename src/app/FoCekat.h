#pragma once

#include "data/KLConect.h"

#include <QLabel>
#include <QWidget>

// The small red window shown while a database connection is being opened.
class TFoCekat : public QWidget {
    Q_OBJECT
public:
    explicit TFoCekat(QWidget* parent = nullptr);

    // The text of the wait, which names the database being connected to.
    void nastavText(const QString& text);

private:
    QLabel* LbCekat;
};

// The wait of a connection shown in this window (at most one exists; it is created on demand and freed
// after each connecting attempt), placed relative to `hlavniOkno` when given: what the
// program hands to PripojKL and PripojKN (data/KLConect.h).
CekaniNaSpojeni cekaniOknem(QWidget* hlavniOkno = nullptr);

#pragma once

// A print service of the test's own: a CUPS daemon listening on a socket in the test's temporary folder,
// with queues backed by the CUPS PDF printer writing into that folder. The system's printers and its
// configuration are not touched: the daemon keeps its state in the folder, and the PDF printer's settings
// file is laid over the system's only inside a mount namespace of the daemon's own. The program under
// test finds the service through CUPS_SERVER, set while the object lives. The service keeps each job's
// document, so that a test reads what the program sent as well as what the printer made of it.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace kltest {

class TiskovaSluzba {
public:
    TiskovaSluzba();
    ~TiskovaSluzba();
    TiskovaSluzba(const TiskovaSluzba&) = delete;
    TiskovaSluzba& operator=(const TiskovaSluzba&) = delete;

    // Empty when the service runs; else why it could not start.
    QString chyba() const { return chyba_; }
    // True when the machine lacks a privilege the service needs (not a missing package): the test skips.
    bool nelzeSpustit() const { return nelze_; }

    // A queue of the PDF printer, enabled and accepting jobs, with the administrator's options
    // ("job-k-limit=1").
    bool pridejFrontu(const QString& nazev, const QStringList& volby = {});
    // The queue's state as its administrator sets it: stopped or started, refusing or accepting jobs.
    bool zastav(const QString& fronta, bool zastavit);
    bool odmitej(const QString& fronta, bool odmitat);

    // The PDF files the printer has written, oldest first.
    QStringList vytisteno() const;
    // The documents of the jobs as the service received them (kept after printing), oldest first.
    QStringList dokumentyUloh() const;
    // Waits until there are `pocet` of them and none is still being written; false after the limit.
    bool pockejNa(int pocet, int limitMs = 60000) const;
    // Jobs not yet completed.
    int nedokoncenychUloh() const;
    QString slozka() const { return dir_.path(); }

private:
    bool spust(const QString& program, const QStringList& argumenty, QString* vystup = nullptr) const;

    QTemporaryDir dir_;
    QProcess cupsd_;
    QString socket_;
    QString chyba_;
    bool nelze_ = false;
    QByteArray puvodniServer_;
    bool meniServer_ = false;
};

} // namespace kltest

#pragma once

#include "Kontroly.h"

#include "toolkit/core/DataSource.h"
#include "toolkit/core/Dataset.h"
#include "toolkit/core/Field.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>
#include <array>
#include <optional>

class TSpolecne;

// A workplace as the named look-up finds it.
struct Pracoviste {
    QString kod;
    QString nazev;
    int interval = 0;
    QString kpr; // the permanent worker
    bool gpp = false, gin = false, so = false, ne = false, sv = false;
};

// The birth date read from a birth number: invalid (no value) when the number yields no date text at
// all, the zero date when the text is not a valid date, the date otherwise.
QVariant DatumNarozeniZRC(const QString& rc);

// The code lists: clients, workers, the clinic's parameters, workplaces and public holidays, with their
// record rules, the named look-ups and the list orders of the list windows. The list windows edit the
// datasets in place; everything else asks by the look-ups, which move no shared cursor.
//
// This header is the code lists' only door.
class TCiselnikyDat : public QObject {
    Q_OBJECT
public:
    explicit TCiselnikyDat(TSpolecne& spolecne, QObject* parent = nullptr);
    ~TCiselnikyDat() override;

    tk::Dataset* QPacienti = nullptr;
    tk::DataSource* DSPacienti = nullptr;
    tk::Field* QPacientiIDPacienta = nullptr;
    tk::Field* QPacientiRC = nullptr;
    tk::Field* QPacientiTitul = nullptr;
    tk::Field* QPacientiPrijmeni = nullptr;
    tk::Field* QPacientiJmeno = nullptr;
    tk::Field* QPacientiUlice = nullptr;
    tk::Field* QPacientiPSC = nullptr;
    tk::Field* QPacientiMisto = nullptr;
    tk::Field* QPacientiDatNar = nullptr;
    tk::Field* QPacientiKodZP = nullptr;
    tk::Field* QPacientiTelefon = nullptr;
    tk::Field* QPacientiMail = nullptr;
    tk::Field* QPacientiPoznamka = nullptr;
    tk::Field* QPacientiVCeleJmeno = nullptr;
    tk::Field* QPacientiVDatNar = nullptr;

    tk::Dataset* QPracov = nullptr;
    tk::DataSource* DSPracov = nullptr;
    tk::Field* QPracovKod = nullptr;
    tk::Field* QPracovTitul = nullptr;
    tk::Field* QPracovPrijmeni = nullptr;
    tk::Field* QPracovJmeno = nullptr;
    tk::Field* QPracovVCeleJmeno = nullptr;

    tk::Dataset* QParamP = nullptr;
    tk::DataSource* DSParamP = nullptr;
    tk::Field* QParamPPrOdH = nullptr;
    tk::Field* QParamPPrOdM = nullptr;
    tk::Field* QParamPPrDoH = nullptr;
    tk::Field* QParamPPrDoM = nullptr;
    tk::Field* QParamPPPOdH = nullptr;
    tk::Field* QParamPPPOdM = nullptr;
    tk::Field* QParamPPPDoH = nullptr;
    tk::Field* QParamPPPDoM = nullptr;
    tk::Field* QParamPSo = nullptr;
    tk::Field* QParamPNe = nullptr;
    tk::Field* QParamPSv = nullptr;
    tk::Field* QParamPHeslo = nullptr;
    tk::Field* QParamPDbKN = nullptr;
    tk::Field* QParamPZaloha = nullptr;
    tk::Field* QParamPVPP = nullptr;
    tk::Field* QParamPVPrOd = nullptr;
    tk::Field* QParamPVPrDo = nullptr;
    tk::Field* QParamPVPPOd = nullptr;
    tk::Field* QParamPVPPDo = nullptr;

    tk::Dataset* QObjekt = nullptr;
    tk::DataSource* DSObjekt = nullptr;
    tk::Field* QObjektKod = nullptr;
    tk::Field* QObjektNazev = nullptr;
    tk::Field* QObjektInterval = nullptr;
    tk::Field* QObjektKPr = nullptr;
    tk::Field* QObjektGpp = nullptr;
    tk::Field* QObjektGin = nullptr;
    tk::Field* QObjektSo = nullptr;
    tk::Field* QObjektNe = nullptr;
    tk::Field* QObjektSv = nullptr;

    tk::Dataset* QSvatek = nullptr;
    tk::DataSource* DSSvatek = nullptr;
    tk::Field* QSvatekDatum = nullptr;
    tk::Field* QSvatekNazev = nullptr;

    // --- Named look-ups: each runs its own short query with bound values and moves no shared cursor ---

    std::optional<QString> SvatekDne(const QDate& den) const; // the holiday's name
    bool SvatkyRoku(int rok) const;                           // any holiday in the year
    // The public holiday of each day of the week from Monday `pondeli` on (as SvatekDne), read at once.
    std::array<std::optional<QString>, 7> SvatkyTydne(const QDate& pondeli) const;
    std::optional<Pracoviste> NajdiPracoviste(const QString& kod) const;
    // The worker's name as the windows show it: title, surname and given name (no title: surname and
    // given name), cut to 30 characters. Looked up where the worker dataset lives (own database or Kinemo).
    std::optional<QString> JmenoPracovnika(const QString& kod) const;
    // The client's name as a reservation stores it: surname, given name and title, cut to 30. A text of
    // 1 to 8 characters is an identifier when clients are kept in the own database (digits only, anything
    // else names nobody); otherwise, and always with clients from Kinemo, a birth number.
    std::optional<QString> JmenoKlienta(const QString& text) const;
    // The same, taken from a look-up of exactly this client made since ZapomenKlienty where one found
    // the client (a reservation's post checks the client typed in the same edit without asking again);
    // a client not found then is looked up anew.
    std::optional<QString> JmenoKlientaZUpravy(const QString& text) const;
    // Forgets the clients found so far: a new edit of a reservation begins.
    void ZapomenKlienty() const;
    // The day's kind for a workplace (none: the parameters' days): 0 a working day, +1 a Saturday and
    // +2 a Sunday the workplace does not work, +10 a holiday it does not work.
    int NepracovniDen(const QDate& den, const std::optional<Pracoviste>& pracoviste) const;
    // The same for the workplace of the code `kod` (none, or a code of no workplace: the clinic's
    // parameters), the workplace and the holiday read together.
    int NepracovniDenPracoviste(const std::optional<QString>& kod, const QDate& den) const;
    // The reads a refresh of the main window makes here, for the connection to send them ahead
    // (tk::ReadAhead): the workplace `hledany` looked up (NajdiPracoviste) where given, the holidays of
    // the week from Monday `pondeli` (SvatkyTydne) and the day's kind (NepracovniDenPracoviste(kod,
    // den)). None where the reads do not travel together.
    QList<tk::Read> CteniObnovy(const QDate& pondeli, const std::optional<QString>& kod, const QDate& den,
                                const std::optional<QString>& hledany) const;
    // The look-ups of a reservation row's workplace `objekt` (NajdiPracoviste) and worker `kodPrac`
    // (JmenoPracovnika, where workers are kept in the own database), for a refresh that will show the row
    // to send them ahead. None where the reads do not travel together.
    QList<tk::Read> CteniRadku(const QString& objekt, const QString& kodPrac) const;
    // The holiday's look-up of a day (SvatekDne), to be sent ahead; none where reads do not travel together.
    QList<tk::Read> CteniSvatku(const QDate& den) const;
    // The week calendar's read here alone: the holidays of the week from Monday `pondeli`.
    QList<tk::Read> CteniTydne(const QDate& pondeli) const;

    // The list orders of the list windows: 0 by code, 1 by name; each closes the dataset, sets its query
    // and opens it again.
    void SeradObjekty(int Poradi);
    void SeradPacienty(int Poradi);
    void SeradPracovniky(int Poradi);
    // True when clients and workers are taken from the Kinemo database (read only here).
    bool KlientiZKinema() const;
    // Inserts and posts the Czech public holidays of a year into the open holidays dataset.
    void GenerujSvatky(int Rok);
    // Replaces every holiday of a year by the generated ones, all or nothing; the holidays dataset is
    // open on its last row afterwards, also after a failure (which goes on to the caller).
    void ImportujSvatky(int Rok);

Q_SIGNALS:
    // The parameters' working hours were refused.
    void pracovniDobaOdmitnuta();

private:
    TSpolecne& sp_;
    // The clients found since ZapomenKlienty, by the key of their look-up.
    mutable QHash<QString, QString> nalezeniKlienti_;

    void vytvorPacienti();
    void vytvorPracov();
    void vytvorParamP();
    void vytvorObjekt();
    void vytvorSvatek();

    // Derived fields.
    void QPacientiCalcFields(tk::Dataset& DataSet);
    void QPracovCalcFields(tk::Dataset& DataSet);
    void QParamPCalcFields(tk::Dataset& DataSet);
    // Code padding on change.
    void QObjektKodChange(tk::Field& Sender);
    void QObjektKPrChange(tk::Field& Sender);
    void QPracovKodChange(tk::Field& Sender);
    // Record rules.
    void QObjektAfterInsert(tk::Dataset& DataSet);
    void QObjektBeforePost(tk::Dataset& DataSet);
    tk::PostErrorAction QObjektPostError(tk::Dataset& DataSet, const tk::DatabaseError& E);
    tk::PostErrorAction QSvatekPostError(tk::Dataset& DataSet, const tk::DatabaseError& E);
    void QPracovBeforePost(tk::Dataset& DataSet);
    tk::PostErrorAction QPracovPostError(tk::Dataset& DataSet, const tk::DatabaseError& E);
    void QParamPBeforePost(tk::Dataset& DataSet);
};

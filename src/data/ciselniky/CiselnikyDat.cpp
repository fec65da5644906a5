// The code lists: their datasets, derived fields and record rules.

#include "CiselnikyDat.h"

#include "data/spolecne/Spolecne.h"

#include "toolkit/core/Connection.h"
#include "toolkit/core/DateTime.h"
#include "toolkit/core/Errors.h"

using tk::FieldType;
using tk::TDateTime;

// Builds a date from the birth number's characters by position. at() counts from 1 and gives a
// null QChar past the end, so a short text leaves parts empty. tens maps both 0 to 3 and 5 to 8
// onto a tens digit of 0 to 3.
QVariant DatumNarozeniZRC(const QString& rc) {
    auto at = [&rc](int position) { return position <= rc.size() ? rc.at(position - 1) : QChar(); };
    auto tens = [](QChar c) -> QString {
        switch (c.unicode()) {
        case '0':
        case '5':
            return QStringLiteral("0");
        case '1':
        case '6':
            return QStringLiteral("1");
        case '2':
        case '7':
            return QStringLiteral("2");
        case '3':
        case '8':
            return QStringLiteral("3");
        default:
            return QString();
        }
    };

    QString dayPart;
    // The day's tens digit is character 5; a 5 to 8 there counts as 0 to 3.
    const QString dayTens = tens(at(5));
    if (!dayTens.isEmpty())
        dayPart = dayTens + (at(6).isNull() ? QString() : QString(at(6)));

    // Months 51-62 are the women's form of the birth number.
    QString monthPart;
    // The month comes from characters 3 and 4. Any tens digit other than 0, 1, 5 or 6 leaves the
    // month empty.
    const QChar m = at(3);
    if (m == QLatin1Char('0') || m == QLatin1Char('5'))
        monthPart = QStringLiteral("0");
    else if (m == QLatin1Char('1') || m == QLatin1Char('6'))
        monthPart = QStringLiteral("1");
    if (!monthPart.isEmpty())
        monthPart += at(4).isNull() ? QString() : QString(at(4));

    QString yearPart;
    // The length is counted after trimming, while the characters are read from the untrimmed text.
    const int length = rc.trimmed().size();
    const QString century = rc.left(2);
    if (length == 9) {
        yearPart = QStringLiteral("19") + century;
    } else if (length == 10) {
        bool numeric = false;
        const int yy = century.toInt(&numeric);
        // Nine characters always give 19yy. With ten characters, a yy of 54 or more gives 19yy and
        // anything else gives 20yy. For example, "0552150000" gives year 2005, month 02 from "52"
        // and day 15, so 15.2.2005.
        yearPart = (numeric && yy >= 54 ? QStringLiteral("19") : QStringLiteral("20")) + century;
    }

    // Only when all three parts are empty is the result a null value. Any partial result falls
    // through to the zero date below.
    if (dayPart.isEmpty() && monthPart.isEmpty() && yearPart.isEmpty())
        return QVariant();

    // Requires exactly the given number of characters, all of them ASCII digits, so a one-digit
    // day from a short text fails.
    auto number = [](const QString& text, int digits, int& out) {
        if (text.size() != digits)
            return false;
        for (QChar c : text)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        out = text.toInt();
        return true;
    };
    int day = 0, month = 0, year = 0;
    if (number(dayPart, 2, day) && number(monthPart, 2, month) && number(yearPart, 4, year)) {
        const QDate date(year, month, day);
        // QDate rejects impossible dates such as 31.02, which then also give the zero date.
        if (date.isValid())
            return QVariant(tk::fromDate(date));
    }
    return QVariant(tk::TDateTime(0));
}

// Each dataset is built in turn; none of them is opened here.
TCiselnikyDat::TCiselnikyDat(TSpolecne& spolecne, QObject* parent) : QObject(parent), sp_(spolecne) {
    setObjectName(QStringLiteral("CiselnikyDat"));
    vytvorPacienti();
    vytvorPracov();
    vytvorParamP();
    vytvorObjekt();
    vytvorSvatek();
}

TCiselnikyDat::~TCiselnikyDat() {
    tk::deleteDatasetsOf(*this);
}

void TCiselnikyDat::vytvorPacienti() {
    QPacienti = new tk::Dataset(QStringLiteral("QPacienti"), this);
    QPacienti->setConnection(sp_.SpojeniKL);
    QPacienti->setSql(QStringLiteral("select * from Pacienti "));
    DSPacienti = new tk::DataSource(QStringLiteral("DSPacienti"), QPacienti, this);
    auto& d = *QPacienti;
    QPacientiIDPacienta = &d.addField(QStringLiteral("IDPacienta"), FieldType::AutoInc);
    QPacientiRC = &d.addField(QStringLiteral("RC"), FieldType::String, 10)
                       .setFixedChar(true)
                       .setDisplayLabel(QStringLiteral("RČ"))
                       .setEditMask(QStringLiteral("9999999999;0; "));
    QPacientiTitul = &d.addField(QStringLiteral("Titul"), FieldType::String, 6);
    QPacientiPrijmeni = &d.addField(QStringLiteral("Prijmeni"), FieldType::String, 20)
                             .setDisplayLabel(QStringLiteral("Příjmení"))
                             .setEditMask(QStringLiteral(">lllllllllllllllllllll;0; "));
    QPacientiJmeno = &d.addField(QStringLiteral("Jmeno"), FieldType::String, 15)
                          .setDisplayLabel(QStringLiteral("Jméno"))
                          .setEditMask(QStringLiteral(">l<llllllllllllll;0; "));
    QPacientiUlice = &d.addField(QStringLiteral("Ulice"), FieldType::String, 40);
    QPacientiPSC = &d.addField(QStringLiteral("PSC"), FieldType::String, 5)
                        .setFixedChar(true)
                        .setDisplayLabel(QStringLiteral("PSČ"))
                        .setEditMask(QStringLiteral("999 99;0; "));
    QPacientiMisto =
        &d.addField(QStringLiteral("Misto"), FieldType::String, 40).setDisplayLabel(QStringLiteral("Místo"));
    QPacientiDatNar = &d.addField(QStringLiteral("DatNar"), FieldType::DateTime)
                           .setDisplayLabel(QStringLiteral("Narozen(a)"))
                           .setDisplayFormat(QStringLiteral("dd.mm.yyyy"))
                           .setPastDate(true);
    QPacientiKodZP = &d.addField(QStringLiteral("KodZP"), FieldType::String, 3)
                          .setFixedChar(true)
                          .setEditMask(QStringLiteral("999;0; "));
    QPacientiTelefon = &d.addField(QStringLiteral("Telefon"), FieldType::String, 30);
    QPacientiMail = &d.addField(QStringLiteral("Mail"), FieldType::String, 40);
    QPacientiPoznamka = &d.addField(QStringLiteral("Poznamka"), FieldType::Memo);
    // Both calc fields are filled in QPacientiCalcFields. The full name is cut to 25 characters
    // there, to match this field's size.
    QPacientiVCeleJmeno = &d.addCalcField(QStringLiteral("VCeleJmeno"), FieldType::String, 25);
    QPacientiVDatNar = &d.addCalcField(QStringLiteral("VDatNar"), FieldType::DateTime);
    d.calcFields = [this](tk::Dataset& ds) { QPacientiCalcFields(ds); };
}

void TCiselnikyDat::vytvorPracov() {
    QPracov = new tk::Dataset(QStringLiteral("QPracov"), this);
    QPracov->setConnection(sp_.SpojeniKL);
    QPracov->setSql(QStringLiteral("select * from Pracov"));
    // Kod is the key field, so records are located by code, and a duplicate reaches
    // QPracovPostError.
    QPracov->setKeyFields({QStringLiteral("Kod")});
    DSPracov = new tk::DataSource(QStringLiteral("DSPracov"), QPracov, this);
    auto& d = *QPracov;
    QPracovKod = &d.addField(QStringLiteral("Kod"), FieldType::String, 2)
                      .setFixedChar(true)
                      .setEditMask(QStringLiteral("99;1; "))
                      .setDefaultValue(QStringLiteral("00"));
    QPracovTitul = &d.addField(QStringLiteral("Titul"), FieldType::String, 6);
    QPracovPrijmeni = &d.addField(QStringLiteral("Prijmeni"), FieldType::String, 20);
    QPracovJmeno = &d.addField(QStringLiteral("Jmeno"), FieldType::String, 15);
    QPracovVCeleJmeno = &d.addCalcField(QStringLiteral("VCeleJmeno"), FieldType::String, 25);
    d.calcFields = [this](tk::Dataset& ds) { QPracovCalcFields(ds); };
    QPracovKod->onChange = [this](tk::Field& f) { QPracovKodChange(f); };
    d.beforePost = [this](tk::Dataset& ds) { QPracovBeforePost(ds); };
    // A post error is answered by the returned action, not by the default error dialog.
    d.postError = [this](tk::Dataset& ds, const tk::DatabaseError& e) { return QPracovPostError(ds, e); };
}

void TCiselnikyDat::vytvorParamP() {
    QParamP = new tk::Dataset(QStringLiteral("QParamP"), this);
    QParamP->setConnection(sp_.SpojeniKL);
    QParamP->setSql(QStringLiteral("select * from ParamP"));
    DSParamP = new tk::DataSource(QStringLiteral("DSParamP"), QParamP, this);
    auto& d = *QParamP;
    // Each part is an integer shown and edited with two digits and limited to the range 0 to
    // maximum: 23 for hours, 59 for minutes.
    auto timePart = [&d](const char* name, int maximum) {
        return &d.addField(QString::fromLatin1(name), FieldType::Integer)
                    .setDisplayFormat(QStringLiteral("00"))
                    .setEditFormat(QStringLiteral("00"))
                    .setRange(0, maximum);
    };
    QParamPPrOdH = timePart("PrOdH", 23);
    QParamPPrOdM = timePart("PrOdM", 59);
    QParamPPrDoH = timePart("PrDoH", 23);
    QParamPPrDoM = timePart("PrDoM", 59);
    QParamPPPOdH = timePart("PPOdH", 23);
    QParamPPPOdM = timePart("PPOdM", 59);
    QParamPPPDoH = timePart("PPDoH", 23);
    QParamPPPDoM = timePart("PPDoM", 59);
    // So, Ne and Sv become the defaults of a new workplace in QObjektAfterInsert.
    QParamPSo = &d.addField(QStringLiteral("So"), FieldType::Boolean).setDisplayValues(QStringLiteral("A;N"));
    QParamPNe = &d.addField(QStringLiteral("Ne"), FieldType::Boolean).setDisplayValues(QStringLiteral("A;N"));
    QParamPSv = &d.addField(QStringLiteral("Sv"), FieldType::Boolean).setDisplayValues(QStringLiteral("A;N"));
    QParamPHeslo = &d.addField(QStringLiteral("Heslo"), FieldType::String, 10);
    QParamPDbKN = &d.addField(QStringLiteral("DbKN"), FieldType::Boolean);
    QParamPZaloha = &d.addField(QStringLiteral("Zaloha"), FieldType::DateTime);
    // These five are derived from the parts above in QParamPCalcFields and are not stored.
    QParamPVPP = &d.addCalcField(QStringLiteral("VPP"), FieldType::Boolean);
    QParamPVPrOd = &d.addCalcField(QStringLiteral("VPrOd"), FieldType::DateTime);
    QParamPVPrDo = &d.addCalcField(QStringLiteral("VPrDo"), FieldType::DateTime);
    QParamPVPPOd = &d.addCalcField(QStringLiteral("VPPOd"), FieldType::DateTime);
    QParamPVPPDo = &d.addCalcField(QStringLiteral("VPPDo"), FieldType::DateTime);
    d.calcFields = [this](tk::Dataset& ds) { QParamPCalcFields(ds); };
    d.beforePost = [this](tk::Dataset& ds) { QParamPBeforePost(ds); };
    // Before post: the working-hours check belongs to the reservation rules and is wired with them.
}

void TCiselnikyDat::vytvorObjekt() {
    QObjekt = new tk::Dataset(QStringLiteral("QObjekt"), this);
    QObjekt->setConnection(sp_.SpojeniKL);
    QObjekt->setSql(QStringLiteral("select * from Objekt order by Kod"));
    QObjekt->setKeyFields({QStringLiteral("Kod")});
    DSObjekt = new tk::DataSource(QStringLiteral("DSObjekt"), QObjekt, this);
    auto& d = *QObjekt;
    QObjektKod = &d.addField(QStringLiteral("Kod"), FieldType::String, 5)
                      .setFixedChar(true)
                      .setEditMask(QStringLiteral("99999;0; "));
    QObjektNazev = &d.addField(QStringLiteral("Nazev"), FieldType::String, 50);
    QObjektInterval = &d.addField(QStringLiteral("Interval"), FieldType::Integer);
    // The worker code starts as "00", which stands for no worker.
    QObjektKPr = &d.addField(QStringLiteral("KPr"), FieldType::String, 2)
                      .setFixedChar(true)
                      .setEditMask(QStringLiteral("99;1; "))
                      .setDefaultValue(QStringLiteral("00"));
    auto flag = [&d](const char* name) {
        return &d.addField(QString::fromLatin1(name), FieldType::Boolean)
                    .setDisplayValues(QStringLiteral("A;N"));
    };
    QObjektGpp = flag("Gpp");
    QObjektGin = flag("Gin");
    QObjektSo = flag("So");
    QObjektNe = flag("Ne");
    QObjektSv = flag("Sv");
    QObjektSv->setDisplayWidth(1);
    // Both code fields are passed to DoplnPoleNulami on change, though under different conditions
    // (see the handlers).
    QObjektKod->onChange = [this](tk::Field& f) { QObjektKodChange(f); };
    QObjektKPr->onChange = [this](tk::Field& f) { QObjektKPrChange(f); };
    d.afterInsert = [this](tk::Dataset& ds) { QObjektAfterInsert(ds); };
    d.beforePost = [this](tk::Dataset& ds) { QObjektBeforePost(ds); };
    d.postError = [this](tk::Dataset& ds, const tk::DatabaseError& e) { return QObjektPostError(ds, e); };
}

void TCiselnikyDat::vytvorSvatek() {
    QSvatek = new tk::Dataset(QStringLiteral("QSvatek"), this);
    QSvatek->setConnection(sp_.SpojeniKL);
    QSvatek->setSql(QStringLiteral("select * from Svatek order by Datum"));
    QSvatek->setKeyFields({QStringLiteral("Datum")});
    DSSvatek = new tk::DataSource(QStringLiteral("DSSvatek"), QSvatek, this);
    QSvatekDatum = &QSvatek->addField(QStringLiteral("Datum"), FieldType::DateTime)
                        .setDisplayFormat(QStringLiteral("dd.mm.yyyy"))
                        .setDisplayWidth(12);
    QSvatekNazev = &QSvatek->addField(QStringLiteral("Nazev"), FieldType::String, 50)
                        .setDisplayLabel(QStringLiteral("Název svátku"))
                        .setDisplayWidth(72);
    // Svatek is keyed by Datum, so a second row for the same date fails its post and is reported
    // here.
    QSvatek->postError = [this](tk::Dataset& ds, const tk::DatabaseError& e) {
        return QSvatekPostError(ds, e);
    };
}

void TCiselnikyDat::QPacientiCalcFields(tk::Dataset&) {
    // The parts are joined surname, first name, title, each separated by a space, and cut to 25
    // characters. An empty title leaves a trailing space.
    QPacientiVCeleJmeno->setAsString((QPacientiPrijmeni->asString() + QLatin1Char(' ') +
                                      QPacientiJmeno->asString() + QLatin1Char(' ') +
                                      QPacientiTitul->asString())
                                         .left(25));
    // The calc field takes the birth number's date, a zero date or a null value exactly as
    // DatumNarozeniZRC returns it.
    QPacientiVDatNar->setValue(DatumNarozeniZRC(QPacientiRC->asString()));
}

void TCiselnikyDat::QPracovCalcFields(tk::Dataset&) {
    QPracovVCeleJmeno->setAsString(
        (QPracovPrijmeni->asString() + QLatin1Char(' ') + QPracovJmeno->asString()).left(25));
}

void TCiselnikyDat::QParamPCalcFields(tk::Dataset&) {
    // The range checks keep all four parts non-negative, so a sum above 0 means at least one PP
    // part is set.
    QParamPVPP->setAsBoolean(QParamPPPOdH->asInteger() + QParamPPPOdM->asInteger() +
                                 QParamPPPDoH->asInteger() + QParamPPPDoM->asInteger() >
                             0);
    auto timeOfDay = [](tk::Field* hour, tk::Field* minute) {
        // Gives a fraction of a day. For 7:30 that is 7/24 + 30/1440 = 0.3125.
        return hour->asInteger() / 24.0 + minute->asInteger() / 1440.0;
    };
    QParamPVPrOd->setAsDateTime(timeOfDay(QParamPPrOdH, QParamPPrOdM));
    QParamPVPrDo->setAsDateTime(timeOfDay(QParamPPrDoH, QParamPPrDoM));
    QParamPVPPOd->setAsDateTime(timeOfDay(QParamPPPOdH, QParamPPPOdM));
    QParamPVPPDo->setAsDateTime(timeOfDay(QParamPPPDoH, QParamPPPDoM));
}

void TCiselnikyDat::QObjektKodChange(tk::Field& Sender) {
    // Blanks are ignored when measuring, so "12 3" counts as 4 characters. Any code shorter than 5
    // characters is passed to DoplnPoleNulami with width 5.
    if (BezMezer(Sender.asString()).size() < 5)
        DoplnPoleNulami(Sender, 5);
}

void TCiselnikyDat::QObjektKPrChange(tk::Field& Sender) {
    // Unlike the workplace code, this field is passed on only when it contains a space, not by its
    // length.
    if (Sender.asString().contains(QLatin1Char(' ')))
        DoplnPoleNulami(Sender, 2);
}

void TCiselnikyDat::QPracovKodChange(tk::Field& Sender) {
    if (Sender.asString().contains(QLatin1Char(' ')))
        DoplnPoleNulami(Sender, 2);
}

void TCiselnikyDat::QObjektAfterInsert(tk::Dataset&) {
    QObjektInterval->setAsInteger(0);
    QObjektKPr->setAsString(QStringLiteral("00"));
    QObjektGin->setAsBoolean(true);
    // The weekend and holiday flags and the pause follow the parameters.
    const bool parametry = QParamP->isActive() && !QParamP->isEmpty();
    // Gpp follows VPP, which is true when any PP part is set.
    QObjektGpp->setAsBoolean(parametry && QParamPVPP->asBoolean());
    QObjektSo->setAsBoolean(parametry && QParamPSo->asBoolean());
    QObjektNe->setAsBoolean(parametry && QParamPNe->asBoolean());
    QObjektSv->setAsBoolean(parametry && QParamPSv->asBoolean());
}

void TCiselnikyDat::QObjektBeforePost(tk::Dataset&) {
    const QString kod = BezMezer(QObjektKod->asString());
    // Blanks are removed first, so "000 00" is refused like "00000".
    if (kod.isEmpty() || kod == QLatin1String("00000")) {
        sp_.Odmitni(QStringLiteral("Kód pracoviště musí být nenulový"));
    }
}

// Every database error on a workplace post gets the same notice and is aborted.
tk::PostErrorAction TCiselnikyDat::QObjektPostError(tk::Dataset&, const tk::DatabaseError&) {
    sp_.Ohlas(QStringLiteral("Duplicitní kód pracoviště !"));
    return tk::PostErrorAction::Abort;
}

void TCiselnikyDat::QPracovBeforePost(tk::Dataset&) {
    // "00" stands for no worker in the workplaces and the bookings.
    const QString kod = BezMezer(QPracovKod->asString());
    if (kod.isEmpty() || kod == QLatin1String("00")) {
        sp_.Odmitni(QStringLiteral("Kód pracovníka musí být nenulový"));
    }
}

tk::PostErrorAction TCiselnikyDat::QPracovPostError(tk::Dataset&, const tk::DatabaseError& E) {
    // A lost link to the server, or a row another station changed meanwhile, is told as it is.
    if (E.message().startsWith(tk::lostConnectionText()) || dynamic_cast<const tk::RowChangedError*>(&E))
        return tk::PostErrorAction::Fail;
    sp_.Ohlas(QStringLiteral("Duplicitní kód pracovníka !"));
    return tk::PostErrorAction::Abort;
}

// Every error on a holiday post is shown as a duplicate date and aborted.
tk::PostErrorAction TCiselnikyDat::QSvatekPostError(tk::Dataset&, const tk::DatabaseError&) {
    sp_.Ohlas(QStringLiteral("Duplicitní Datum !"));
    return tk::PostErrorAction::Abort;
}

void TCiselnikyDat::QParamPBeforePost(tk::Dataset&) {
    // All the rule checks run and are counted, and a single notice follows if any failed. With
    // hours 7:00 to 15:00 and PP 11:00 to 11:30, all pass. A PP start of 6:30 fails the check that
    // it follows the working start.
    int chyby = 0;
    const TDateTime prOd = QParamPVPrOd->asDateTime(), prDo = QParamPVPrDo->asDateTime();
    if (!(prDo > prOd))
        ++chyby;
    if (QParamPVPP->asBoolean()) {
        const TDateTime ppOd = QParamPVPPOd->asDateTime(), ppDo = QParamPVPPDo->asDateTime();
        if (!(ppOd > prOd))
            ++chyby;
        if (!(ppDo > ppOd))
            ++chyby;
        if (!(prDo > ppDo))
            ++chyby;
    }
    if (chyby > 0) {
        sp_.Ohlas(
            QStringLiteral("Tak takhle se pracovat nedá !\r\nNastavte nejdříve parametry pracovní doby."),
            tk::MessageIcon::Warning);
        // The signal goes out after the notice and before abort, so listeners learn of the refusal
        // even though the post ends here.
        Q_EMIT pracovniDobaOdmitnuta();
        tk::abort();
    }
}

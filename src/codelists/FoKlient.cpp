/*
 * Builds the client card from data-aware edits bound to the clients' dataset DSPacienti, plus a
 * note box and the insurer's abbreviation label. The note box is not bound; ukazPoznamku copies
 * the note field into it on every move, state change or change of the field, and zapisPoznamku
 * writes typed text back while the row is being edited. A window key filter sends keys through
 * klavesaOkna and focus loss through odchodPole. That is how EdRCExit checks the birth number and
 * may copy the derived birth date, and how EdDatNarExit compares the typed date with the derived
 * one. Closing the card cancels an unposted edit.
 */
#include "FoKlient.h"

#include "OknoCiselniku.h"

#include "data/ciselniky/CiselnikyDat.h"

#include "toolkit/core/Dialogs.h"
#include "toolkit/core/Errors.h"
#include "toolkit/widgets/Guarded.h"
#include "toolkit/widgets/Keys.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <iterator>

TFoKlient::TFoKlient(TCiselnikyDat& cis, QWidget* parent) : QWidget(parent, Qt::Window), cis_(cis) {
    pripravOkno(this, "FoKlient", QStringLiteral("Klient"));

    // Width is the '0' glyph's advance times chars plus 14: with a 7 px glyph, 6 chars give a
    // fixed 56 px and 20 chars a minimum of 154 px.
    auto edit = [this](const char* name, const char* field, int chars) {
        auto* e = new tk::DBEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setDataSource(cis_.DSPacienti);
        e->setDataField(QString::fromLatin1(field));
        // Short codes get a field of their size; names and addresses take the card's width.
        const int sirka = e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars + 14;
        if (chars <= 10)
            e->setFixedWidth(sirka);
        else
            e->setMinimumWidth(sirka);
        return e;
    };
    EdTitul = edit("EdTitul", "Titul", 6);
    EdPrijmeni = edit("EdPrijmeni", "Prijmeni", 20);
    QFont bold = font();
    bold.setBold(true);
    EdPrijmeni->setFont(bold);
    EdJmeno = edit("EdJmeno", "Jmeno", 15);
    EdUlice = edit("EdUlice", "Ulice", 30);
    EdPSC = edit("EdPSC", "PSC", 7);
    EdMisto = edit("EdMisto", "Misto", 25);
    EdTelefon = edit("EdTelefon", "Telefon", 20);
    EdMail = edit("EdMail", "Mail", 25);
    EdRC = edit("EdRC", "RC", 10);
    EdDatNar = edit("EdDatNar", "DatNar", 11);
    EdKodZP = edit("EdKodZP", "KodZP", 3);
    EdID = edit("EdID", "IDPacienta", 6);
    // Shown for reference only; it can't be edited from the card.
    EdID->setEnabled(false);
    // Tab leaves the box instead of inserting a tab. Focus comes only by clicking, and the box is
    // also left out of the tab chain below.
    MemPoznamka = new QPlainTextEdit(this);
    MemPoznamka->setObjectName(QStringLiteral("MemPoznamka"));
    MemPoznamka->setTabChangesFocus(true);
    MemPoznamka->setFocusPolicy(Qt::ClickFocus);
    MemPoznamka->setFixedHeight(60);
    PanelZP = new QFrame(this);
    PanelZP->setObjectName(QStringLiteral("PanelZP"));
    PanelZP->setFrameShape(QFrame::Panel);
    PanelZP->setFrameShadow(QFrame::Sunken);
    LbZkrZP = new QLabel(PanelZP);
    LbZkrZP->setObjectName(QStringLiteral("LbZkrZP"));
    auto* zp = new QHBoxLayout(PanelZP);
    zp->setContentsMargins(4, 1, 4, 1);
    zp->addWidget(LbZkrZP);
    PanelZP->setMinimumWidth(60);
    Navigator = new tk::DBNavigator(this);
    Navigator->setObjectName(QStringLiteral("Navigator"));
    Navigator->setDataSource(cis_.DSPacienti);
    Navigator->setHints(napovedyCiselniku(QStringLiteral("klient"), QStringLiteral("klienta"),
                                          QStringLiteral("Opravit údaje klienta")));

    auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    // Labels in column 0 and fields in columns 1 to 3; only column 1 stretches, so the
    // left-aligned short fields keep their fixed widths.
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(6);
    int r = 0;
    g->addWidget(label(QStringLiteral("Titul"), EdTitul), r, 0);
    g->addWidget(EdTitul, r, 1, Qt::AlignLeft);
    g->addWidget(label(QStringLiteral("ID"), EdID), r, 2, Qt::AlignRight);
    g->addWidget(EdID, r++, 3, Qt::AlignLeft);
    g->addWidget(label(QStringLiteral("Přijmení"), EdPrijmeni), r, 0);
    g->addWidget(EdPrijmeni, r++, 1, 1, 3);
    g->addWidget(label(QStringLiteral("Jméno"), EdJmeno), r, 0);
    g->addWidget(EdJmeno, r++, 1, 1, 3);
    g->addWidget(label(QStringLiteral("Adresa"), EdUlice), r, 0);
    g->addWidget(EdUlice, r++, 1, 1, 3);
    auto* mesto = new QHBoxLayout;
    mesto->addWidget(EdPSC);
    mesto->addWidget(EdMisto, 1);
    g->addLayout(mesto, r++, 1, 1, 3);
    g->addWidget(label(QStringLiteral("Telefon"), EdTelefon), r, 0);
    g->addWidget(EdTelefon, r++, 1, 1, 3);
    g->addWidget(label(QStringLiteral("e-mail"), EdMail), r, 0);
    g->addWidget(EdMail, r++, 1, 1, 3);
    g->addWidget(label(QStringLiteral("RČ"), EdRC), r, 0);
    g->addWidget(EdRC, r, 1, Qt::AlignLeft);
    g->addWidget(label(QStringLiteral("Narozen(a)"), EdDatNar), r, 2, Qt::AlignRight);
    g->addWidget(EdDatNar, r++, 3, Qt::AlignLeft);
    g->addWidget(label(QStringLiteral("Kód ZP"), EdKodZP), r, 0);
    auto* pojistovna = new QHBoxLayout;
    pojistovna->addWidget(EdKodZP);
    pojistovna->addWidget(PanelZP);
    pojistovna->addStretch(1);
    g->addLayout(pojistovna, r++, 1, 1, 3);
    g->addWidget(label(QStringLiteral("Poznámka"), MemPoznamka), r, 0, Qt::AlignTop);
    g->addWidget(MemPoznamka, r++, 1, 1, 3);
    g->setColumnStretch(1, 1);

    auto* sloupec = new QVBoxLayout(this);
    sloupec->addLayout(g);
    auto* dole = new QHBoxLayout;
    dole->addWidget(Navigator);
    dole->addStretch(1);
    sloupec->addLayout(dole);

    QWidget* poradi[] = {EdTitul,   EdPrijmeni, EdJmeno, EdUlice,  EdPSC,   EdMisto,
                         EdTelefon, EdMail,     EdRC,    EdDatNar, EdKodZP, Navigator};
    // Chains each widget to the next; i + 1 < size stops at the last pair, so Navigator closes the
    // chain.
    for (size_t i = 0; i + 1 < std::size(poradi); ++i)
        setTabOrder(poradi[i], poradi[i + 1]);

    // The abbreviation follows every text change of the code, typed or brought by a row move.
    connect(EdKodZP, &QLineEdit::textChanged, this, tk::guarded(this, &TFoKlient::EdKodZPChange));
    tk::Dataset* d = cis_.QPacienti;
    // Any of these dataset changes can mean another row, another state or a reloaded note, so the
    // box is refreshed on each.
    for (auto signal : {&tk::Dataset::currentChanged, &tk::Dataset::stateChanged, &tk::Dataset::rowsChanged})
        connect(d, signal, this, &TFoKlient::ukazPoznamku);
    // Only a change of the note field refreshes the box; changes of other fields are ignored.
    connect(d, &tk::Dataset::fieldChanged, this, [this](tk::Field* f) {
        if (f == cis_.QPacientiPoznamka)
            ukazPoznamku();
    });
    // The note is written both when the dataset asks for the record to be updated and on each
    // change of the box's text.
    connect(d, &tk::Dataset::updateRecordRequested, this, &TFoKlient::zapisPoznamku);
    connect(MemPoznamka, &QPlainTextEdit::textChanged, this, &TFoKlient::zapisPoznamku);
    klavesy_ = std::make_unique<tk::WindowKeyFilter>(
        this, [this](QWidget* control, QKeyEvent* key) { return klavesaOkna(control, key); },
        [this](QObject* watched, QEvent* event) { return odchodPole(watched, event); });
    // Runs once by hand so the first row's note and abbreviation show before any signal arrives.
    FormCreate();
    ukazPoznamku();
    EdKodZPChange();
}

void TFoKlient::FormCreate() {
    navigatorKlientu(cis_, Navigator);
}

// The table is built once, on first call; QHash::value gives an empty string for a code not in it.
QString TFoKlient::ZkratkaZP(const QString& kod) {
    static const QHash<QString, QString> zkratky = {
        {QStringLiteral("111"), QStringLiteral("VZP")},  {QStringLiteral("201"), QStringLiteral("VoZP")},
        {QStringLiteral("205"), QStringLiteral("ČPZP")}, {QStringLiteral("207"), QStringLiteral("OZP")},
        {QStringLiteral("209"), QStringLiteral("ZPŠ")},  {QStringLiteral("211"), QStringLiteral("ZPMV")},
        {QStringLiteral("213"), QStringLiteral("RBP")},  {QStringLiteral("217"), QStringLiteral("ZPMA")},
        {QStringLiteral("222"), QStringLiteral("ČNZP")}, {QStringLiteral("227"), QStringLiteral("ZPA")},
        {QStringLiteral("228"), QStringLiteral("MZP")},
    };
    return zkratky.value(kod);
}

void TFoKlient::EdKodZPChange() {
    LbZkrZP->setText(ZkratkaZP(EdKodZP->text()));
}

void TFoKlient::ukazPoznamku() {
    tk::Dataset* d = cis_.QPacienti;
    // An inactive or empty dataset shows an empty note; the box is writable only while the row is
    // being edited.
    const QString text = d->isActive() && !d->isEmpty() ? cis_.QPacientiPoznamka->asString() : QString();
    MemPoznamka->setReadOnly(!d->isEditing());
    // Skipping an equal text avoids resetting the cursor and emitting another textChanged.
    if (MemPoznamka->toPlainText() == text)
        return;
    // The flag makes zapisPoznamku ignore the textChanged that setPlainText emits.
    ukazuji_ = true;
    MemPoznamka->setPlainText(text);
    ukazuji_ = false;
}

// Writes only typed changes during an edit that differ from the field; the equality check also
// ends the round trip, because the fieldChanged this causes makes ukazPoznamku find equal text and
// return.
void TFoKlient::zapisPoznamku() {
    tk::Dataset* d = cis_.QPacienti;
    if (ukazuji_ || !d->isEditing() || cis_.QPacientiPoznamka->asString() == MemPoznamka->toPlainText())
        return;
    tk::guard([this] { cis_.QPacientiPoznamka->setAsString(MemPoznamka->toPlainText()); });
}

// Every one of the four verdicts returns at once; only Chybne and Platne write Error.
void KontrolaRC(const QString& Text, bool Show, bool& Error) {
    switch (PosudRC(Text)) {
    case PosudekRC::Prazdne:
        return;
    case PosudekRC::NeniCislo:
        tk::dialogs().message(QStringLiteral("Toto není tvar RČ"));
        return;
    case PosudekRC::Chybne:
        if (Show)
            tk::dialogs().message(QStringLiteral("Chybné RČ"));
        Error = true;
        return;
    case PosudekRC::Platne:
        Error = false;
        return;
    }
}

// Checks on leaving the birth-number field and, for a new row, may fill in the birth date derived
// from the number.
void TFoKlient::EdRCExit() {
    tk::Dataset* d = cis_.QPacienti;
    // The first client of an empty list is a row too while it is inserted.
    if (!d->isActive() || (d->isEmpty() && !d->isEditing()))
        return;
    // The stored number passes through BezMezer only while the row is editable; a browsed row is
    // checked as stored.
    if (d->isEditing())
        cis_.QPacientiRC->setAsString(BezMezer(cis_.QPacientiRC->asString()));
    // chyba starts false, and KontrolaRC leaves it alone for an empty number or one that is not a
    // number, so those count as not wrong here.
    bool chyba = false;
    // A wrong number is reported, not refused.
    KontrolaRC(cis_.QPacientiRC->asString(), true, chyba);
    const tk::TDateTime odvozene = cis_.QPacientiVDatNar->isNull() ? 0 : cis_.QPacientiVDatNar->asDateTime();
    // Only an inserted row gets the derived date; editing an existing client never overwrites the
    // birth date.
    if (d->state() == tk::DatasetState::Insert && odvozene > 0 && !chyba)
        cis_.QPacientiDatNar->setAsDateTime(odvozene);
}

// Compares the typed birth date with the one derived from the birth number, whole days only.
void TFoKlient::EdDatNarExit() {
    tk::Dataset* d = cis_.QPacienti;
    // The first client of an empty list is a row too while it is inserted.
    if (!d->isActive() || (d->isEmpty() && !d->isEditing()))
        return;
    const tk::TDateTime datum = cis_.QPacientiDatNar->isNull() ? 0 : cis_.QPacientiDatNar->asDateTime();
    const tk::TDateTime odvozene = cis_.QPacientiVDatNar->isNull() ? 0 : cis_.QPacientiVDatNar->asDateTime();
    // int() drops the time of day: 45000.5 and 45000.0 are the same day and pass. With no derived
    // date, odvozene is 0, so any typed date brings the message but no refocus.
    if (datum > 0 && int(datum) != int(odvozene)) {
        tk::dialogs().message(QStringLiteral("Datum narození neodpovídá rodnému číslu."));
        // A date typed against the birth number is put right where it was refused: back in the field, the
        // date selected, so that the next typing replaces it and does not go into the field the focus was
        // moving to. Only a message, though: leaving again with the same date keeps it.
        if (d->isEditing() && odvozene > 0 && datum != odmitnuteDatum_) {
            odmitnuteDatum_ = datum;
            tk::refocusSelected(EdDatNar);
        }
        return;
    }
    // A matching or empty date clears the memory, so a later wrong date is refocused again.
    odmitnuteDatum_ = 0;
}

// true swallows the key: a comma is replaced by a dot, and only a blank or a character from '.' to
// ':' gets through, so '5' and '/' pass and 'a' is dropped.
bool TFoKlient::EdDatNarKeyPress(QKeyEvent* event) {
    const QChar c = tk::typedCharacter(event);
    if (c.isNull())
        return false; // moving and editing keys, shortcuts
    if (c == QLatin1Char(',')) {
        EdDatNar->insert(QStringLiteral("."));
        return true;
    }
    return !(c == QLatin1Char(' ') || (c >= QLatin1Char('.') && c <= QLatin1Char(':')));
}

// Only the blank is swallowed; every other key reaches the field.
bool TFoKlient::EdRCKeyPress(QKeyEvent* event) {
    // A blank would take a digit's place in the number's mask and push its last digit out.
    return tk::typedCharacter(event) == QLatin1Char(' ');
}

// Whether Enter is consumed is decided by tk::enterAsTab.
bool TFoKlient::FormKeyPress(QKeyEvent* event) {
    return tk::enterAsTab(this, event);
}

// Always returns false, so the field still receives its focus-out.
bool TFoKlient::odchodPole(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::FocusOut)
        return false;
    // Only leaving the field inside the card counts: not a switch to another window, nor a popup.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return false;
    if (watched == EdRC)
        EdRCExit();
    else if (watched == EdDatNar)
        EdDatNarExit();
    return false;
}

// Window keys come first; the field-specific filters run only when the key is still unconsumed and
// the focus is in that field.
bool TFoKlient::klavesaOkna(QWidget* control, QKeyEvent* key) {
    return FormKeyPress(key) || (control == EdDatNar && EdDatNarKeyPress(key)) ||
           (control == EdRC && EdRCKeyPress(key));
}

void TFoKlient::closeEvent(QCloseEvent* event) {
    tk::guard([this] { FormClose(); });
    event->accept();
}

void TFoKlient::FormClose() {
    // An unposted change is dropped without a question.
    if (cis_.QPacienti->isEditing())
        cis_.QPacienti->cancel();
}

// Clicking Post sends the save down the same path as the navigator's own button.
void TFoKlient::ulozZaznam() {
    Navigator->click(tk::DBNavigator::Post);
}

/*
 * Draws the navigator's icons, builds its ten buttons and keeps them in step with the dataset
 * behind the data link. The link calls rebind whenever that dataset changes; rebind makes the
 * dataset's signals call updateButtons, which enables each button from the dataset's state and
 * position. A click goes through click, which turns away hidden or disabled buttons, to perform,
 * which runs the dataset's action, tells onClick and enables the buttons anew.
 */
#include "DBNavigator.h"

#include "toolkit/core/Dialogs.h"
#include "toolkit/widgets/Guarded.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace tk {

namespace {

constexpr int kButtonWidth = 25;
constexpr int kButtonHeight = 25;
constexpr int kIconSize = 16;

// Indexed by Button, so the order must match the enum; buttonName and the buttons' object names
// come from here.
const char* const kNames[DBNavigator::ButtonCount] = {"First",  "Prior", "Next", "Last",   "Insert",
                                                      "Delete", "Edit",  "Post", "Cancel", "Refresh"};

// A triangle 10 pixels high (y 3 to 13) with its point at mid-height: triangle(5, 12, true) gives
// (12,3), (5,8), (12,13), pointing left with its tip at x 5.
QPolygonF triangle(double left, double right, bool pointsLeft) {
    const double tip = pointsLeft ? left : right;
    const double base = pointsLeft ? right : left;
    return QPolygonF({QPointF(base, 3), QPointF(tip, 8), QPointF(base, 13)});
}

// Small drawn icons, so the navigator looks the same whatever fonts the machine has.
QIcon makeIcon(DBNavigator::Button which) {
    // A 16 by 16 transparent pixmap; a value with no case, such as ButtonCount, yields a blank
    // icon.
    QPixmap pixmap(kIconSize, kIconSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(32, 32, 96);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    switch (which) {
    case DBNavigator::First:
        p.drawRect(QRectF(3, 3, 2, 10));
        p.drawPolygon(triangle(5, 12, true));
        break;
    case DBNavigator::Prior:
        p.drawPolygon(triangle(4, 11, true));
        break;
    case DBNavigator::Next:
        p.drawPolygon(triangle(5, 12, false));
        break;
    case DBNavigator::Last:
        p.drawPolygon(triangle(4, 11, false));
        p.drawRect(QRectF(11, 3, 2, 10));
        break;
    case DBNavigator::Insert:
        p.drawRect(QRectF(7, 3, 2, 10));
        p.drawRect(QRectF(3, 7, 10, 2));
        break;
    case DBNavigator::Delete:
        p.drawRect(QRectF(3, 7, 10, 2));
        break;
    case DBNavigator::Edit:
        p.drawPolygon(QPolygonF({QPointF(3, 11), QPointF(8, 4), QPointF(13, 11)}));
        break;
    case DBNavigator::Post:
        p.setPen(QPen(QColor(0, 128, 0), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({QPointF(3, 8), QPointF(7, 12), QPointF(13, 4)}));
        break;
    case DBNavigator::Cancel:
        p.setPen(QPen(QColor(176, 0, 0), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    case DBNavigator::Refresh: {
        p.setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Angles are in sixteenths of a degree: the arc starts at 60° and runs 280°, leaving a gap
        // at the upper right where the arrowhead goes.
        p.drawArc(QRectF(3, 3, 10, 10), 60 * 16, 280 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawPolygon(QPolygonF({QPointF(9, 1), QPointF(13, 4), QPointF(9, 6)}));
        break;
    }
    default:
        break;
    }
    p.end();
    return QIcon(pixmap);
}

} // namespace

DBNavigator::DBNavigator(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::TabFocus);
    for (int i = 0; i < ButtonCount; ++i) {
        const auto which = Button(i);
        auto* b = new QToolButton(this);
        b->setIcon(makeIcon(which));
        b->setIconSize(QSize(kIconSize, kIconSize));
        b->setAutoRaise(false);
        b->setFocusPolicy(Qt::NoFocus); // a click leaves the focus (and a pending edit) where it is
        connect(b, &QToolButton::clicked, this, [this, which] { click(which); });
        buttons_[i] = b;
        visible_[i] = true;
    }
    nameButtons();
    // The buttons' names follow the navigator's: a navigator named "nav" has buttons "nav_First",
    // "nav_Prior" and so on.
    connect(this, &QObject::objectNameChanged, this, &DBNavigator::nameButtons);
    updateButtons();
}

QString DBNavigator::buttonName(Button which) {
    return which >= 0 && which < ButtonCount ? QString::fromLatin1(kNames[which]) : QString();
}

void DBNavigator::nameButtons() {
    for (int i = 0; i < ButtonCount; ++i)
        buttons_[i]->setObjectName(objectName() + QLatin1Char('_') + buttonName(Button(i)));
}

void DBNavigator::rebind() {
    // Called by the link with the dataset now behind the source, or none; the new dataset's
    // signals refresh the buttons, and the call after shows its present state at once.
    link_.followRows(&DBNavigator::updateButtons);
    updateButtons();
}

void DBNavigator::setVisibleButtons(std::initializer_list<Button> buttons) {
    setVisibleButtons(QList<Button>(buttons));
}

void DBNavigator::setVisibleButtons(const QList<Button>& buttons) {
    for (int i = 0; i < ButtonCount; ++i)
        visible_[i] = buttons.contains(Button(i));
    for (int i = 0; i < ButtonCount; ++i)
        buttons_[i]->setVisible(visible_[i]);
    layoutButtons();
    updateGeometry();
}

QList<DBNavigator::Button> DBNavigator::visibleButtons() const {
    QList<Button> out;
    for (int i = 0; i < ButtonCount; ++i)
        if (visible_[i])
            out << Button(i);
    return out;
}

void DBNavigator::setHints(const QStringList& hints) {
    for (int i = 0; i < ButtonCount; ++i)
        buttons_[i]->setToolTip(i < hints.size() ? hints[i] : QString());
}

QSize DBNavigator::sizeHint() const {
    // 25 pixels a shown button, so 4 shown give 100 by 25; with none shown it still asks for one
    // button's width.
    return QSize(kButtonWidth * std::max<int>(1, visibleButtons().size()), kButtonHeight);
}

QSize DBNavigator::minimumSizeHint() const {
    // Lets a layout squeeze the navigator below its buttons' size; layoutButtons then divides
    // whatever width there is.
    return QSize(0, 0);
}

void DBNavigator::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutButtons();
}

void DBNavigator::layoutButtons() {
    // Every shown button gets the same share of the width, side by side from the left.
    const QList<Button> shown = visibleButtons();
    const int count = int(shown.size());
    if (count == 0)
        return;
    // Integer division leaves the remainder unused at the right: 103 pixels over 4 buttons gives
    // each 25, placed at 0, 25, 50 and 75.
    const int each = width() / count;
    for (int i = 0; i < count; ++i)
        buttons_[shown[i]]->setGeometry(i * each, 0, each, height());
}

void DBNavigator::updateButtons() {
    Dataset* ds = link_.dataset();
    const bool active = ds && ds->isActive();
    const bool editing = active && ds->isEditing();
    const bool browsing = active && !editing;
    // A closed dataset counts as empty.
    const bool empty = !active || ds->isEmpty();
    // A dataset without a connection counts as writable; a read-only connection turns off Insert,
    // Delete and Edit.
    const bool writable = active && !(ds->connection() && ds->connection()->readOnly());
    std::array<bool, ButtonCount> on{};
    on[First] = on[Prior] = active && !ds->bof();
    on[Next] = on[Last] = active && !ds->eof();
    on[Insert] = browsing && writable;
    on[Delete] = browsing && writable && !empty;
    on[Edit] = browsing && writable && !empty;
    // A list that a failure left closed (a lost server link) is read again by Refresh.
    on[Refresh] = ds && !editing;
    on[Post] = on[Cancel] = editing;
    for (int i = 0; i < ButtonCount; ++i)
        buttons_[i]->setEnabled(on[i]);
}

void DBNavigator::click(Button which) {
    // Calls from code meet the same rules as clicks: out-of-range, hidden or disabled buttons do
    // nothing.
    if (which < 0 || which >= ButtonCount || !visible_[which] || !buttons_[which]->isEnabled())
        return;
    perform(which);
}

void DBNavigator::perform(Button which) {
    // The action or onClick may delete the navigator; self turns null then, and no member is
    // touched afterwards.
    QPointer<DBNavigator> self(this);
    QPointer<Dataset> ds = link_.dataset();
    if (!ds)
        return;
    // The buttons that do one thing of the dataset's, in the order of the buttons.
    static constexpr std::array<void (Dataset::*)(), ButtonCount> kAkce{
        &Dataset::first, &Dataset::prior, &Dataset::next, &Dataset::last,   &Dataset::insert,
        nullptr,         &Dataset::edit,  &Dataset::post, &Dataset::cancel, nullptr};
    // onClick runs only when the switch reaches its end inside guard; any earlier return skips it.
    guard([&] {
        switch (which) {
        case Delete: {
            // In the words of the button's hint ("Smazat klienta ?"); No is the default, so that an
            // Enter pressed by habit deletes nothing.
            const QString hint = buttons_[Delete]->toolTip().trimmed();
            if (!dialogs().question(
                    (hint.isEmpty() ? QStringLiteral("Smazat větu") : hint) + QStringLiteral(" ?"), true))
                return; // answered No: nothing happened, so nobody is told
            ds->deleteRecord();
            break;
        }
        case Refresh:
            // An open dataset is read again; a closed one is opened.
            if (ds->isActive())
                ds->requery();
            else
                ds->open();
            break;
        // Delete and Refresh have their own cases, so their kAkce entries are null; any other
        // button calls its kAkce member on the dataset, so Next calls ds->next().
        default:
            if (which < 0 || which >= ButtonCount || !kAkce[which])
                return;
            ((*ds).*kAkce[which])();
            break;
        }
        if (self && onClick)
            onClick(which);
    });
    // Runs whatever happened inside guard, as long as the navigator still exists, so the buttons
    // match the dataset's state after the action.
    if (self)
        updateButtons();
}

} // namespace tk

#include "DBGrid.h"
#include "DBEdit.h"
#include "toolkit/widgets/Guarded.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStaticText>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>

namespace tk {

namespace {
const QString kBrowseIndicator = QStringLiteral("\u25B6");
const QString kInsertIndicator = QStringLiteral("I");
const QString kEditIndicator = QStringLiteral("E");
} // namespace

// The rows of the dataset as a table. Only the rows on screen are asked for, straight from the dataset's
// cursor; nothing is copied, so a few thousand rows cost nothing.
class DatasetTableModel : public QAbstractTableModel {
public:
    explicit DatasetTableModel(DBGrid* grid) : QAbstractTableModel(grid), grid_(grid) {}

    void setDataset(Dataset* dataset) {
        beginResetModel();
        dataset_ = dataset;
        resolve();
        endResetModel();
        shown_.clear();
    }

    void setColumns(const QList<GridColumn>& columns) {
        beginResetModel();
        columns_ = columns;
        explicit_ = !columns.isEmpty();
        resolve();
        endResetModel();
        shown_.clear();
    }

    // Re-reads the rows. With the same columns on the same fields the rows are changed in place, which
    // keeps the header's sections (widths, hidden columns) and the view's layout: nullopt. Otherwise the
    // model is reset, and the columns whose field appeared since the last time are returned. `first` to
    // `last` are the rows on screen: where their number stays, only those that show something else now
    // are repainted (a re-read after every click mostly finds what is shown); the others are painted
    // from the rows when they come into view.
    std::optional<QList<int>> reset(int first, int last) {
        if (!sameFields()) {
            beginResetModel();
            QList<int> appeared = resolve();
            endResetModel();
            shown_.clear();
            return appeared;
        }
        const int shown = shownRows();
        const bool sameCount = shown == rows_;
        if (shown < rows_) {
            beginRemoveRows({}, shown, rows_ - 1);
            rows_ = shown;
            endRemoveRows();
        } else if (shown > rows_) {
            beginInsertRows({}, rows_, shown - 1);
            rows_ = shown;
            endInsertRows();
        }
        first = std::max(first, 0);
        last = std::min(last, rows_ - 1);
        // Rows of a list read in blocks that are not read yet are not read for this: the paint reads them.
        std::map<int, QStringList> now;
        for (int row = first; row <= last; ++row)
            if (dataset_->holdsRow(row + 1))
                now.emplace(row, shownRow(row));
        if (rows_ > 0 && columnCount() > 0) {
            if (!sameCount) {
                Q_EMIT dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
                Q_EMIT headerDataChanged(Qt::Vertical, 0, rows_ - 1);
            } else {
                for (int row = first; row <= last; ++row) {
                    const auto was = shown_.find(row);
                    const auto is = now.find(row);
                    if (was != shown_.end() && is != now.end() && was->second == is->second)
                        continue;
                    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
                }
            }
        }
        shown_ = std::move(now);
        return std::nullopt;
    }

    GridColumnStyle style(int column) const { return styles_.value(column); }
    void setStyle(int column, const GridColumnStyle& style) {
        if (styles_.size() <= column)
            styles_.resize(column + 1);
        styles_[column] = style;
    }
    QList<GridColumn>& columns() { return columns_; }
    const QList<GridColumn>& columns() const { return columns_; }
    Field* fieldAt(int column) const {
        return column >= 0 && column < int(fields_.size()) ? fields_[size_t(column)] : nullptr;
    }

    int currentRow() const {
        return dataset_ && dataset_->isActive() && rows_ > 0 ? dataset_->recNo() - 1 : -1;
    }

    bool editable(const QModelIndex& index) const {
        if (!index.isValid() || grid_->mode() != DBGrid::Mode::Edit || grid_->readOnlyGrid())
            return false;
        if (!dataset_ || !dataset_->isEditing() || index.row() != currentRow())
            return false;
        Field* f = fieldAt(index.column());
        return f && !f->readOnly();
    }

    void rowChanged(int row) {
        if (row < 0 || row >= rows_)
            return;
        // Repainted: the screen shows what the row holds now.
        if (const auto was = shown_.find(row); was != shown_.end()) {
            if (dataset_->holdsRow(row + 1))
                was->second = shownRow(row);
            else
                shown_.erase(was);
        }
        Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    }

    void indicatorChanged(int first, int second) {
        for (int row : {first, second}) {
            if (row < 0 || row >= rows_)
                continue;
            const auto was = shown_.find(row);
            if (was != shown_.end() && was->second.last() == indicator(row))
                continue;
            if (was != shown_.end())
                was->second.last() = indicator(row);
            // Only the indicator's cell is repainted: a header told of a change (headerDataChanged) makes
            // Qt lay the whole view out again and repaint all of it. The header reads the text as it paints.
            QHeaderView* header = grid_->verticalHeader();
            if (!header->isHidden())
                header->viewport()->update(0, header->sectionViewportPosition(row),
                                           header->viewport()->width(), header->sectionSize(row));
        }
    }

    QString indicator(int row) const {
        if (row != currentRow())
            return {};
        switch (dataset_->state()) {
        case DatasetState::Insert:
            return kInsertIndicator;
        case DatasetState::Edit:
            return kEditIndicator;
        default:
            return kBrowseIndicator;
        }
    }

    QString cellText(int row, int column) const {
        Field* f = fieldAt(column);
        if (!f || row < 0 || row >= rows_ || row >= shownRows())
            return {};
        return dataset_->rowDisplayText(row + 1, *f);
    }

    // What a row shows: its cells and its indicator.
    QStringList shownRow(int row) const {
        QStringList texts;
        for (int column = 0; column < columnCount(); ++column)
            texts << cellText(row, column);
        texts << indicator(row);
        return texts;
    }

    // The dataset's rows together with a row being inserted, which recordCount leaves out.
    int shownRows() const {
        if (!dataset_ || !dataset_->isActive())
            return 0;
        return dataset_->recordCount() + (dataset_->state() == DatasetState::Insert ? 1 : 0);
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(columns_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid())
            return {};
        // Called while painting: a failing value shows as an empty cell instead of leaving the event.
        try {
            switch (role) {
            case Qt::DisplayRole:
                return cellText(index.row(), index.column());
            case Qt::EditRole: {
                Field* f = fieldAt(index.column());
                if (f && index.row() == currentRow())
                    return f->text();
                return cellText(index.row(), index.column());
            }
            case Qt::ToolTipRole:
                return columns_[index.column()].fullTextTip ? QVariant(cellText(index.row(), index.column()))
                                                            : QVariant();
            case Qt::TextAlignmentRole:
                return columns_[index.column()].alignment.toInt();
            case Qt::BackgroundRole: {
                const QColor c = style(index.column()).color;
                return c.isValid() ? QVariant(c) : QVariant();
            }
            case Qt::ForegroundRole: {
                const QColor c = style(index.column()).textColor;
                return c.isValid() ? QVariant(c) : QVariant();
            }
            case Qt::FontRole: {
                const GridColumnStyle st = style(index.column());
                return st.ownFont ? QVariant(st.font) : QVariant();
            }
            default:
                return {};
            }
        } catch (...) {
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Vertical) {
            if (role == Qt::DisplayRole)
                return indicator(section);
            if (role == Qt::TextAlignmentRole)
                return Qt::Alignment(Qt::AlignCenter).toInt();
            return {};
        }
        if (section < 0 || section >= columns_.size())
            return {};
        const GridColumn& c = columns_[section];
        if (role == Qt::DisplayRole) {
            if (!c.title.isEmpty())
                return c.title;
            Field* f = fieldAt(section);
            return f ? f->displayLabel() : c.fieldName;
        }
        if (role == Qt::TextAlignmentRole)
            return c.titleAlignment.toInt();
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid())
            return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (editable(index))
            f |= Qt::ItemIsEditable;
        return f;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::EditRole || !editable(index))
            return false;
        Field* f = fieldAt(index.column());
        return guard([&] { f->setText(value.toString()); });
    }

private:
    bool sameFields() const {
        if (!dataset_)
            return false;
        if (!explicit_) {
            const auto& fields = dataset_->fields();
            if (fields.size() != size_t(columns_.size()))
                return false;
            for (size_t i = 0; i < fields.size(); ++i)
                if (columns_[int(i)].fieldName != fields[i]->fieldName())
                    return false;
        }
        if (fields_.size() != size_t(columns_.size()))
            return false;
        for (int i = 0; i < columns_.size(); ++i)
            if (dataset_->findField(columns_[i].fieldName) != fields_[size_t(i)])
                return false;
        return true;
    }

    QList<int> resolve() {
        rows_ = shownRows();
        if (!explicit_) {
            columns_.clear();
            if (dataset_)
                for (const auto& f : dataset_->fields())
                    columns_.push_back(GridColumn{f->fieldName(),
                                                  {},
                                                  Qt::AlignLeft | Qt::AlignVCenter,
                                                  0,
                                                  Qt::AlignLeft | Qt::AlignVCenter,
                                                  true});
        }
        QList<int> appeared;
        std::vector<Field*> fields;
        for (int i = 0; i < columns_.size(); ++i) {
            Field* f = dataset_ ? dataset_->findField(columns_[i].fieldName) : nullptr;
            if (f && (size_t(i) >= fields_.size() || fields_[size_t(i)] != f))
                appeared << i;
            fields.push_back(f);
        }
        fields_ = std::move(fields);
        return appeared;
    }

    DBGrid* grid_;
    QPointer<Dataset> dataset_;
    QList<GridColumn> columns_;
    QList<GridColumnStyle> styles_;
    bool explicit_ = false;
    std::vector<Field*> fields_;
    int rows_ = 0;
    std::map<int, QStringList> shown_; // the rows on screen at the last re-read, as the screen shows them
};

// The in-place editor: a line edit with the field's edit mask. It writes into the field only what the user
// changed, so that leaving an untouched inserted row still cancels it.
class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(DBGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    // A cell of one line of text, as the style draws it, but with the text's layout kept: the style lays
    // each text out anew at every paint, which costs most of a repaint of a grid after each click.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        if (opt.features & (QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration |
                            QStyleOptionViewItem::WrapText)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QWidget* w = opt.widget;
        QStyle* style = w ? w->style() : QApplication::style();
        const QString text = std::exchange(opt.text, QString());
        opt.features &= ~QStyleOptionViewItem::HasDisplay;
        // Background, selection and focus as the style draws them, without the text.
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
        if (text.isEmpty())
            return;
        opt.text = text;
        opt.features |= QStyleOptionViewItem::HasDisplay;
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
        Laid& laid = laidOut(text, opt.font);
        const std::tuple<QSize, int, int, int> cell{
            opt.rect.size(), int(opt.displayAlignment), int(opt.viewItemPosition),
            int(opt.state & (QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver))};
        if (laid.cell != cell) {
            laid.cell = cell;
            laid.place = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, w)
                             .translated(-opt.rect.topLeft())
                             .adjusted(margin, 0, -margin, 0);
        }
        const QRect r = laid.place.translated(opt.rect.topLeft());
        const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (opt.state & QStyle::State_Active) ? QPalette::Normal
                                                                                : QPalette::Inactive;
        painter->save();
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(
            group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
        painter->setClipRect(r, Qt::IntersectClip);
        if (laid.width > r.width()) {
            // Too long for its column: elided as the style would, laid out at this paint only.
            painter->drawText(r, int(opt.displayAlignment),
                              opt.fontMetrics.elidedText(text, opt.textElideMode, r.width()));
        } else {
            int x = r.left();
            if (opt.displayAlignment & Qt::AlignRight)
                x = r.right() + 1 - laid.width;
            else if (opt.displayAlignment & Qt::AlignHCenter)
                x = r.left() + (r.width() - laid.width) / 2;
            const int y = r.top() + (r.height() - laid.height) / 2;
            painter->drawStaticText(QPoint(x, y), laid.text);
        }
        painter->restore();
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        typeMaskAsOnEntry(editor);
        if (Field* f = grid_->columnField(index.column())) {
            if (!f->editMask().isEmpty())
                editor->setInputMask(f->editMask().qtInputMask());
            else if (f->type() == FieldType::String && f->size() > 0)
                editor->setMaxLength(f->size());
        }
        editor->setAlignment(grid_->model_->columns()[index.column()].alignment);
        grid_->editor_ = editor;
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* e = qobject_cast<QLineEdit*>(editor);
        if (!e || e->isModified())
            return; // the user's typing is not overwritten
        load(e, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        auto* e = qobject_cast<QLineEdit*>(editor);
        if (!e || !e->isModified())
            return;
        if (model->setData(index, editValue(e, index), Qt::EditRole))
            e->setModified(false);
    }

    QString editValue(QLineEdit* e, const QModelIndex& index) const {
        Field* f = grid_->columnField(index.column());
        if (f && !f->editMask().isEmpty())
            return f->editMask().value(e->displayText());
        return e->text();
    }

    void load(QLineEdit* e, const QModelIndex& index) const {
        Field* f = grid_->columnField(index.column());
        QString text;
        if (f && index.row() == grid_->model_->currentRow())
            text = f->editMask().isEmpty() ? f->text() : f->editMask().display(f->text());
        e->setText(text);
        e->setModified(false);
        // Typing replaces the cell's text, as in a field entered by Tab; a longer masked text (a birth
        // number, a date) is typed over from its start, keeping what is not typed over.
        if (!e->inputMask().isEmpty() && !isShortCode(e))
            e->setCursorPosition(0);
        else
            e->selectAll();
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* e = qobject_cast<QLineEdit*>(object);
        if (e && event->type() == QEvent::MouseButtonDblClick) {
            Q_EMIT grid_->cellDoubleClicked();
            return false;
        }
        if (e && event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            switch (key->key()) {
            case Qt::Key_Enter:
            case Qt::Key_Return:
                // The cell's value is taken and the grid (and whoever watches its keys) decides where to go.
                // A value the field refuses has been said; the cell keeps it to be put right, and moving on
                // would only take it, and say it, once more.
                Q_EMIT commitData(e);
                if (e->isModified())
                    return true;
                QCoreApplication::sendEvent(grid_, event);
                return true;
            case Qt::Key_Escape:
                if (e->isModified()) {
                    e->setModified(false);
                    load(e, grid_->currentIndex());
                    return true;
                }
                QCoreApplication::sendEvent(grid_, event);
                return true;
            default:
                break;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    struct Laid {
        QStaticText text;
        int width = 0;
        int height = 0;
        // Where the style puts the text in the last cell it was painted in, from the cell's corner: the
        // style lays the text out again to answer, and a text mostly stays in cells of one column.
        std::tuple<QSize, int, int, int> cell{QSize(), -1, -1, -1};
        QRect place;
    };
    Laid& laidOut(const QString& text, const QFont& font) const {
        QHash<QString, Laid>& laid = laid_[font];
        if (laid.size() > 4000)
            laid.clear();
        auto it = laid.find(text);
        if (it == laid.end()) {
            Laid l;
            l.text = QStaticText(text);
            l.text.setTextFormat(Qt::PlainText);
            l.text.setPerformanceHint(QStaticText::AggressiveCaching);
            l.text.prepare(QTransform(), font);
            const QSizeF size = l.text.size();
            l.width = int(std::ceil(size.width()));
            l.height = int(std::ceil(size.height()));
            it = laid.insert(text, l);
        }
        return *it;
    }

    DBGrid* grid_;
    mutable QHash<QFont, QHash<QString, Laid>> laid_; // the texts shown, laid out in their fonts
};

namespace {
class NarrowTitles : public QProxyStyle {
public:
    explicit NarrowTitles(QObject* parent) { setParent(parent); }
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_HeaderMargin)
            return 1;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// The row indicator column has a fixed width. Qt's header would still measure the indicator of up to two
// hundred rows for its size hint after every change of the rows, which the view then clamps to that
// fixed width anyway.
class IndicatorHeader : public QHeaderView {
public:
    explicit IndicatorHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {
        setSectionsClickable(true);
    }
    QSize sizeHint() const override { return {minimumWidth(), length()}; }
};

// Qt repaints a widget whole at each change of its enabled state. A list greyed out and back before it is
// painted again (a row's Edit and Post, which lock and free its day, coming together) shows what it
// showed: its cells and scroll bar are repainted only when the state they were painted in differs.
class EnabledRepaints : public QObject {
public:
    EnabledRepaints(QObject* parent, std::initializer_list<QWidget*> widgets) : QObject(parent) {
        for (QWidget* w : widgets) {
            w->installEventFilter(this);
            painted_.emplace(w, w->isEnabled());
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto it = painted_.find(watched);
        if (it == painted_.end())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::EnabledChange) {
            if (!queued_) {
                queued_ = true;
                QTimer::singleShot(0, this, [this] {
                    queued_ = false;
                    for (const auto& [o, enabled] : painted_)
                        if (static_cast<QWidget*>(o)->isEnabled() != enabled)
                            static_cast<QWidget*>(o)->update();
                });
            }
            return true; // not QWidget's own repaint of the whole widget
        }
        if (event->type() == QEvent::Paint && it->second != w->isEnabled()) {
            // Painted in part in the new state: the rest follows.
            it->second = w->isEnabled();
            w->update();
        }
        return false;
    }

private:
    std::map<QObject*, bool> painted_;
    bool queued_ = false;
};
} // namespace

DBGrid::DBGrid(QWidget* parent)
    : QTableView(parent), model_(new DatasetTableModel(this)), delegate_(new GridDelegate(this)) {
    setVerticalHeader(new IndicatorHeader(this));
    setModel(model_);
    setItemDelegate(delegate_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    setSortingEnabled(false);
    setTabKeyNavigation(true);

    QHeaderView* titles = horizontalHeader();
    titles->setSectionsClickable(true);
    titles->setHighlightSections(false);
    titles->setSectionsMovable(false);
    titles->setSectionResizeMode(QHeaderView::Interactive);
    titles->setStretchLastSection(false);
    // A column is as wide as it is given, and a narrow one keeps its title: the titles take little padding.
    titles->setMinimumSectionSize(1);
    titles->setStyle(new NarrowTitles(this)); // outlives the header
    connect(titles, &QHeaderView::sectionClicked, this, [this](int column) {
        if (mode_ == Mode::Browse)
            Q_EMIT titleClicked(column);
    });

    QHeaderView* indicator = verticalHeader();
    indicator->setSectionResizeMode(QHeaderView::Fixed);
    indicator->setDefaultAlignment(Qt::AlignCenter);
    indicator->setHighlightSections(false);
    updateRowHeight();
    applyMode();
    new EnabledRepaints(this, {viewport(), static_cast<QWidget*>(verticalScrollBar()),
                               static_cast<QWidget*>(horizontalScrollBar())});
}

void DBGrid::rebind() {
    dropEditor();
    model_->setDataset(dataset());
    link_.listen(&Dataset::rowsChanged, &DBGrid::onRowsChanged);
    link_.listen(&Dataset::currentChanged, &DBGrid::onCurrentChanged);
    link_.listen(&Dataset::stateChanged, &DBGrid::onStateChanged);
    link_.listen(&Dataset::fieldChanged, &DBGrid::onFieldChanged);
    link_.listen(&Dataset::updateRecordRequested, &DBGrid::writeEditor);
    for (int i = 0; i < model_->columnCount(); ++i)
        applyWidth(i);
    applyColumns();
    syncFromDataset();
}

void DBGrid::setColumns(const QList<GridColumn>& columns) {
    dropEditor();
    model_->setColumns(columns);
    for (int i = 0; i < model_->columnCount(); ++i)
        applyWidth(i);
    applyColumns();
    syncFromDataset();
}

QList<GridColumn> DBGrid::columns() const {
    return model_->columns();
}

GridColumn& DBGrid::column(int index) {
    Q_ASSERT(index >= 0 && index < model_->columns().size());
    return model_->columns()[index];
}

int DBGrid::columnCount() const {
    return model_->columnCount();
}

Field* DBGrid::columnField(int index) const {
    return model_->fieldAt(index);
}

void DBGrid::setColumnStyle(int column, const GridColumnStyle& style) {
    // Set again as it was (the week calendar sets its colours at every re-read): nothing to repaint.
    const GridColumnStyle was = model_->style(column);
    if (was.color == style.color && was.textColor == style.textColor && was.ownFont == style.ownFont &&
        (!style.ownFont || was.font == style.font))
        return;
    model_->setStyle(column, style);
    viewport()->update();
}

GridColumnStyle DBGrid::columnStyle(int column) const {
    return model_->style(column);
}

void DBGrid::applyColumns() {
    const auto& cols = model_->columns();
    for (int i = 0; i < cols.size(); ++i) {
        setColumnHidden(i, !cols[i].visible);
        if (cols[i].width > 0)
            applyWidth(i);
    }
    Q_EMIT model_->headerDataChanged(Qt::Horizontal, 0, std::max(0, int(cols.size()) - 1));
    viewport()->update();
}

void DBGrid::applyWidth(int column) {
    const auto& cols = model_->columns();
    if (column < 0 || column >= cols.size())
        return;
    const GridColumn& c = cols[column];
    Field* f = model_->fieldAt(column);
    // The cell's text stands inside the style's focus margins and the grid line: a code of five digits
    // must show whole under any style and font, not as "000…".
    const int okraj = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 1;
    if (c.width > 0) {
        // A narrow column given in pixels still shows a yes/no value whole where the font is wider.
        int nejmene = 0;
        if (f && !f->displayValues().isEmpty())
            for (const QString& hodnota : f->displayValues().split(QLatin1Char(';')))
                nejmene = std::max(nejmene, fontMetrics().horizontalAdvance(hodnota) + okraj);
        setColumnWidth(column, std::max(c.width, nejmene));
        return;
    }
    const int chars = f ? f->displayWidth() : 10;
    const int cell =
        fontMetrics().horizontalAdvance(QString(std::max(chars, 1), QLatin1Char('0'))) + okraj + 6;
    const QString title = model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    const int head = horizontalHeader()->fontMetrics().horizontalAdvance(title) + 10;
    setColumnWidth(column, std::max(cell, head));
}

void DBGrid::setMode(Mode mode) {
    if (mode_ == mode)
        return;
    mode_ = mode;
    applyMode();
}

void DBGrid::setReadOnlyGrid(bool readOnly) {
    readOnly_ = readOnly;
    if (readOnly_)
        dropEditor();
    model_->rowChanged(model_->currentRow());
    scheduleEnsureEditor();
}

void DBGrid::applyMode() {
    if (mode_ == Mode::Browse) {
        dropEditor();
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
    } else {
        setSelectionBehavior(QAbstractItemView::SelectItems);
        setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::DoubleClicked |
                        QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                        QAbstractItemView::AnyKeyPressed);
    }
    model_->rowChanged(model_->currentRow()); // editability depends on the mode
    syncFromDataset();
    ensureEditor();
}

void DBGrid::setSelectedIndex(int column) {
    if (column < 0 || column >= model_->columnCount())
        return;
    const int row = model_->currentRow();
    if (row >= 0 && row < model_->rowCount()) {
        // currentChanged reports the column change.
        const bool wasSyncing = syncing_;
        syncing_ = true;
        selectionModel()->setCurrentIndex(model_->index(row, column),
                                          mode_ == Mode::Browse ? QItemSelectionModel::ClearAndSelect |
                                                                      QItemSelectionModel::Rows
                                                                : QItemSelectionModel::ClearAndSelect);
        syncing_ = wasSyncing;
    }
    if (selectedColumn_ != column) {
        const int previous = selectedColumn_;
        selectedColumn_ = column;
        Q_EMIT selectedColumnChanged(previous, column);
    }
}

Field* DBGrid::selectedField() const {
    return model_->fieldAt(selectedColumn_);
}

QString DBGrid::cellText(int row, int column) const {
    return model_->cellText(row, column);
}

QString DBGrid::indicatorText(int row) const {
    return model_->headerData(row, Qt::Vertical, Qt::DisplayRole).toString();
}

void DBGrid::onRowsChanged() {
    if (!isVisible()) {
        stale_ = true;
        return;
    }
    stale_ = false;
    dropEditor();
    // Rows taken away move Qt's current index: that is not the user choosing a row. The dataset's row is
    // shown below.
    const bool wasSyncing = syncing_;
    syncing_ = true;
    // The rows the viewport has room for from its first one: their texts are compared, not the whole list's.
    const int first = std::max(rowAt(0), 0);
    const int room = viewport()->height() / std::max(verticalHeader()->defaultSectionSize(), 1) + 1;
    const std::optional<QList<int>> appeared = model_->reset(first, first + room);
    // In editing mode the cell editor opens as the current cell is set, as after a reset of the model.
    if (!appeared && mode_ == Mode::Edit)
        selectionModel()->clearCurrentIndex();
    syncing_ = wasSyncing;
    if (appeared) {
        for (int column : *appeared)
            applyWidth(column);
        applyColumns();
    }
    indicatorRow_ = model_->currentRow();
    syncFromDataset();
    scheduleEnsureEditor();
}

void DBGrid::onCurrentChanged() {
    if (stale_)
        return;
    const int row = model_->currentRow();
    model_->indicatorChanged(indicatorRow_, row);
    indicatorRow_ = row;
    syncFromDataset();
}

void DBGrid::onStateChanged() {
    const int row = model_->currentRow();
    model_->indicatorChanged(indicatorRow_, row);
    indicatorRow_ = row;
    model_->rowChanged(row);
    const bool inserting = dataset() && dataset()->state() == DatasetState::Insert;
    if (inserting && !inserting_) {
        // A new row is written from its first column that takes typing: the column used last would put
        // a code into a name, or a name into a yes/no column.
        for (int column = 0; column < model_->columnCount(); ++column) {
            Field* f = model_->fieldAt(column);
            if (!isColumnHidden(column) && f && !f->readOnly()) {
                if (column != selectedColumn_) {
                    dropEditor();
                    setSelectedIndex(column);
                }
                break;
            }
        }
    }
    inserting_ = inserting;
    if (!dataset() || !dataset()->isEditing()) {
        dropEditor();
    } else {
        scheduleEnsureEditor();
    }
}

void DBGrid::onFieldChanged() {
    model_->rowChanged(model_->currentRow());
}

void DBGrid::writeEditor() {
    // The dataset is about to post: the cell being typed in is written first; a value the field refuses
    // fails the post with the field's message.
    QLineEdit* e = editor_;
    if (!e || !e->isModified() || state() != QAbstractItemView::EditingState)
        return;
    const QModelIndex index = currentIndex();
    Field* f = model_->fieldAt(index.column());
    if (!f || !model_->editable(index))
        return;
    // Called inside the dataset's signal: a refused value is reported, never thrown through the emission.
    try {
        f->setText(delegate_->editValue(e, index));
        e->setModified(false);
    } catch (const DatabaseError& error) {
        dataset()->failUpdate(error.message());
    } catch (const Abort&) {
        dataset()->failUpdate(QStringLiteral("Hodnotu nelze zapsat."));
    }
}

void DBGrid::syncFromDataset() {
    const int row = model_->currentRow();
    const bool wasSyncing = syncing_;
    syncing_ = true;
    if (row < 0 || row >= model_->rowCount()) {
        selectionModel()->clear();
    } else {
        int column = selectedColumn_;
        if (column < 0 || column >= model_->columnCount() || isColumnHidden(column)) {
            column = 0;
            while (column < model_->columnCount() - 1 && isColumnHidden(column))
                ++column;
        }
        if (column < model_->columnCount()) {
            const auto command = mode_ == Mode::Browse
                                     ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                     : QItemSelectionModel::ClearAndSelect;
            selectionModel()->setCurrentIndex(model_->index(row, column), command);
        }
    }
    syncing_ = wasSyncing;
}

void DBGrid::scheduleEnsureEditor() {
    if (mode_ != Mode::Edit || ensureQueued_)
        return;
    ensureQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        ensureQueued_ = false;
        ensureEditor();
    });
}

void DBGrid::ensureEditor() {
    if (mode_ != Mode::Edit || state() == QAbstractItemView::EditingState || !isVisible())
        return;
    const QModelIndex index = currentIndex();
    if (!model_->editable(index))
        return;
    // Opening an editor takes the focus; a grid that did not have it gives it back.
    QPointer<QWidget> focused = QApplication::focusWidget();
    const bool hadFocus = focused && (focused == this || isAncestorOf(focused));
    edit(index);
    if (focused && !hadFocus)
        focused->setFocus();
}

void DBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (current.isValid() && current.column() != selectedColumn_) {
        const int old = selectedColumn_;
        selectedColumn_ = current.column();
        Q_EMIT selectedColumnChanged(old, selectedColumn_);
    }
    if (syncing_ || !current.isValid() || !dataset() || !dataset()->isActive())
        return;
    if (current.row() == dataset()->recNo() - 1)
        return;
    // The user moved to another row: the dataset follows (which may post or cancel the row being edited).
    QPointer<DBGrid> self(this);
    QPointer<Dataset> ds = dataset();
    guard([&] {
        int target = current.row();
        // Leaving an untouched inserted row cancels it, and the rows below it move up by one.
        const int inserted = ds->state() == DatasetState::Insert ? ds->recNo() - 1 : -1;
        const bool dropsInserted = inserted >= 0 && !ds->isModified();
        ds->checkBrowseMode();
        if (dropsInserted && target > inserted)
            --target;
        if (ds)
            ds->setRecNo(target + 1);
    });
    if (!self)
        return;
    // Once the click is over, the selection shows the dataset's row: the same row, a row shifted by a
    // dropped insert, or the old row when the move was refused.
    QMetaObject::invokeMethod(this, &DBGrid::syncFromDataset, Qt::QueuedConnection);
}

void DBGrid::dropEditor() {
    // Closed without taking its text (the row has already been written or given up).
    QPointer<QLineEdit> editor = editor_;
    editor_ = nullptr;
    if (editor)
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void DBGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    if (editor == editor_)
        editor_ = nullptr;
    QTableView::closeEditor(editor, hint);
    scheduleEnsureEditor();
}

void DBGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    QTableView::mouseDoubleClickEvent(event);
    if (index.isValid())
        Q_EMIT cellDoubleClicked();
}

void DBGrid::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateRowHeight();
}

void DBGrid::showEvent(QShowEvent* event) {
    QTableView::showEvent(event);
    if (stale_)
        onRowsChanged();
    scheduleEnsureEditor();
}

void DBGrid::updateRowHeight() {
    QHeaderView* indicator = verticalHeader();
    indicator->setMinimumSectionSize(1);
    indicator->setDefaultSectionSize(fontMetrics().height() + 4);
    indicator->setFixedWidth(indicator->fontMetrics().horizontalAdvance(kBrowseIndicator) + 10);
}

} // namespace tk

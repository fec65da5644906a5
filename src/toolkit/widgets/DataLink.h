#pragma once

#include "toolkit/core/DataSource.h"

#include <QPointer>
#include <functional>
#include <type_traits>

namespace tk {

// A data-aware control's link to its data source: the source it is pointed at, the dataset behind it
// now and that dataset's signals the control listens to. `rebound` runs when the control is pointed at
// another source, when the source's dataset changes and when the source goes away: it listens to the
// dataset now behind the source (listen, followRows) and shows what it holds. The connections end with
// the link.
class DataLink {
public:
    DataLink(QObject* control, std::function<void()> rebound);
    ~DataLink();
    DataLink(const DataLink&) = delete;
    DataLink& operator=(const DataLink&) = delete;

    void setSource(DataSource* source);
    DataSource* source() const { return source_; }
    Dataset* dataset() const { return dataset_; }

    // Connects a signal of the dataset now behind the source to the control (a handler of the control, or a
    // function run in its thread); nothing without a dataset.
    template <class Signal, class Slot> void listen(Signal signal, Slot slot) {
        if (!dataset_)
            return;
        if constexpr (std::is_member_function_pointer_v<Slot>) {
            using Control = typename QtPrivate::FunctionPointer<Slot>::Object;
            connections_ << QObject::connect(dataset_.data(), signal, static_cast<Control*>(control_), slot);
        } else {
            connections_ << QObject::connect(dataset_.data(), signal, control_, slot);
        }
    }
    // The current row, the rows and the dataset's state: what a control shows anew after each.
    template <class Slot> void followRows(Slot slot) {
        listen(&Dataset::currentChanged, slot);
        listen(&Dataset::rowsChanged, slot);
        listen(&Dataset::stateChanged, slot);
    }

private:
    void rebind();
    void dropConnections();
    QObject* control_;
    std::function<void()> rebound_;
    QPointer<DataSource> source_;
    QPointer<Dataset> dataset_;
    QList<QMetaObject::Connection> sourceConnections_;
    QList<QMetaObject::Connection> connections_;
};

// The side of a control bound to one field of a data source that its window uses: the source and the
// field's name, and the field they give now. The control listens to the dataset in `rebind` and shows the
// field in `showField`, which also runs when the field's name is set.
class FieldControl {
public:
    void setDataSource(DataSource* source) { link_.setSource(source); }
    DataSource* dataSource() const { return link_.source(); }
    void setDataField(const QString& fieldName);
    QString dataField() const { return fieldName_; }
    // The named field of the dataset now behind the source; null without one or the other.
    Field* field() const;

protected:
    explicit FieldControl(QObject* control);
    virtual ~FieldControl() = default;
    virtual void rebind() = 0;
    virtual void showField() = 0;
    Dataset* dataset() const { return link_.dataset(); }
    DataLink link_;

private:
    QString fieldName_;
};

} // namespace tk

/*
 * Links a control to a source and the dataset behind it: the source's connections are made once
 * per source, while the dataset's connections are dropped and made anew by the control's rebound
 * callback on every rebind.
 */
#include "DataLink.h"

namespace tk {

DataLink::DataLink(QObject* control, std::function<void()> rebound)
    : control_(control), rebound_(std::move(rebound)) {}

DataLink::~DataLink() {
    // The source's connections capture this link, so they must end with it.
    dropConnections();
    for (const auto& c : sourceConnections_)
        QObject::disconnect(c);
}

void DataLink::setSource(DataSource* source) {
    // Pointing at the same source again does nothing, not even a rebind.
    if (source_ == source)
        return;
    for (const auto& c : sourceConnections_)
        QObject::disconnect(c);
    sourceConnections_.clear();
    source_ = source;
    if (source_) {
        sourceConnections_ << QObject::connect(source_, &DataSource::datasetChanged, control_,
                                               [this] { rebind(); });
        sourceConnections_ << QObject::connect(source_, &QObject::destroyed, control_, [this] { rebind(); });
    }
    rebind();
}

void DataLink::dropConnections() {
    for (const auto& c : connections_)
        QObject::disconnect(c);
    connections_.clear();
}

void DataLink::rebind() {
    // Old dataset connections go first, so the control's handlers are never connected twice or
    // left on a dataset no longer behind the source.
    dropConnections();
    dataset_ = source_ ? source_->dataset() : nullptr;
    rebound_();
}

FieldControl::FieldControl(QObject* control) : link_(control, [this] { rebind(); }) {}

void FieldControl::setDataField(const QString& fieldName) {
    fieldName_ = fieldName;
    showField();
}

Field* FieldControl::field() const {
    if (!link_.dataset() || fieldName_.isEmpty())
        return nullptr;
    return link_.dataset()->findField(fieldName_);
}

} // namespace tk

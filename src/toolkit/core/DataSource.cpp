/*
 * Holds one dataset through a guarded pointer and emits datasetChanged when it is replaced or
 * destroyed; the free helper frees an owner's direct data sources before its datasets.
 */
#include "DataSource.h"

namespace tk {

DataSource::DataSource(const QString& name, Dataset* dataset, QObject* parent) : QObject(parent) {
    setObjectName(name);
    setDataset(dataset);
}

void DataSource::setDataset(Dataset* dataset) {
    if (dataset_ == dataset)
        return;
    // The old dataset's destroyed connection is dropped, so that its later destruction no longer
    // signals this source.
    if (dataset_)
        disconnect(dataset_, &QObject::destroyed, this, nullptr);
    dataset_ = dataset;
    // A dataset that goes away must unbind the widgets as a replaced one does.
    if (dataset_)
        connect(dataset_, &QObject::destroyed, this, [this] { Q_EMIT datasetChanged(); });
    Q_EMIT datasetChanged();
}

void deleteDatasetsOf(QObject& owner) {
    const auto sources = owner.findChildren<DataSource*>(Qt::FindDirectChildrenOnly);
    qDeleteAll(sources);
    const auto datasets = owner.findChildren<Dataset*>(Qt::FindDirectChildrenOnly);
    for (Dataset* d : datasets)
        d->close();
    qDeleteAll(datasets);
}

} // namespace tk

/*
 * Gives record list models their role names, Qt's own plus the record id, and their item flags,
 * none for an invalid index.
 */
#include "ui/src/common/record_list_model.h"

namespace zuvo {

QHash<int, QByteArray> RecordListModelBase::roleNames() const {
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(IdRole, QByteArrayLiteral("id"));
    return names;
}

Qt::ItemFlags RecordListModelBase::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

} // namespace zuvo

/*
 * Serves a string list to Qt's views row by row, decoding a text from Big5 when a view asks for
 * it. The list changes first and Follow then reports it, so rows_ keeps the count the views know
 * until then.
 */
#include "toolkit/qt/StringsModel.h"

#include "toolkit/TextCodec.h"

#include <QSize>

TStringsModel::TStringsModel(const TStrings& items, std::function<int()> itemHeight, QObject* parent)
    : QAbstractListModel(parent), items_(items), item_height_(std::move(itemHeight)), rows_(items.Count()) {}

int TStringsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

QVariant TStringsModel::data(const QModelIndex& index, int role) const {
    // Between a change and Follow the two counts differ: with the last of 3 texts deleted, row 2
    // is still below rows_ but gone from the list.
    if (!index.isValid() || index.row() >= rows_ || index.row() >= items_.Count()) return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return FromBig5(items_.Get(index.row()));
    case Qt::SizeHintRole:
        if (item_height_) return QSize(0, item_height_());
        // An invalid value leaves the height to the view's delegate.
        return {};
    default: return {};
    }
}

// The list tells of a change once it is made; a view asks nothing of the
// rows between the two calls that frame it.
void TStringsModel::Follow(const TStringsChange& change) {
    switch (change.What) {
    case TStringsChange::Inserted:
        beginInsertRows({}, change.Index, change.Index);
        // Qt expects the old row count at the begin call and the new one at the end call.
        ++rows_;
        endInsertRows();
        return;
    case TStringsChange::Deleted:
        beginRemoveRows({}, change.Index, change.Index);
        --rows_;
        endRemoveRows();
        return;
    case TStringsChange::Replaced:
        emit dataChanged(index(change.Index), index(change.Index));
        return;
    case TStringsChange::Reset:
        beginResetModel();
        rows_ = items_.Count();
        endResetModel();
        return;
    }
}

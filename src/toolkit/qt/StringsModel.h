#pragma once
// A string list as Qt's views see it: each row reads its text from the list
// when it is shown. A list widget made an item of its own for every text
// (over a hundred bytes each), so that millions of texts from a layout file
// cost far more in Qt than in the list, and Qt does not survive running out
// of memory while it makes them; here Qt holds nothing for a row.

#include "toolkit/Strings.h"

#include <QAbstractListModel>

#include <functional>

class TStringsModel : public QAbstractListModel {
public:
    // itemHeight, when given, is every row's height.
    TStringsModel(const TStrings& items, std::function<int()> itemHeight, QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The list has changed; the rows follow. Views keep their selection
    // across an insertion, a deletion or a replacement, as they do for items.
    void Follow(const TStringsChange& change);

private:
    const TStrings& items_;
    std::function<int()> item_height_;
    int rows_ = 0;  // as many as the views were told of
};

#pragma once

#include "ui/src/common/record_list.h"

#include <QtGui/QColor>

namespace zuvo {

// One painted row of a stock or leads list: a leading icon, the title with its subtitle under
// it, and a text at the row's end.
struct IconRow {
    qint64 key = 0;
    QString icon;     // Material icon name
    QColor iconColor; // invalid: the muted colour
    QString title;
    QString subtitle; // empty: the title alone
    QString trailing;
    bool largeTrailing = false; // a figure in a large style (a stock) rather than a label
    bool operator==(const IconRow&) const = default;
};

using IconRowModel = RecordListModel<IconRow>;

// A long list of IconRow cards: painted, so that thousands of rows cost what the rows in view
// cost; a click or Enter on a row emits rowActivated with its key.
class IconRowList : public RecordListView {
    Q_OBJECT

public:
    explicit IconRowList(const QString& objectName, QWidget* parent = nullptr);

    IconRowModel* rows() const { return model_; }
    void setRows(QList<IconRow> rows) { model_->setRecords(std::move(rows)); }
    // Room under the last card (for the page's floating button).
    void setBottomRoom(int pixels);

Q_SIGNALS:
    void rowActivated(qint64 key);

protected:
    void updateGeometries() override;

private:
    IconRowModel* model_;
    int bottomRoom_ = 0;
};

class IconRowDelegate : public RecordDelegate {
    Q_OBJECT

public:
    explicit IconRowDelegate(IconRowList* view);

protected:
    int cardHeight(const QModelIndex& index, int width) const override;
    void paintCard(QPainter* painter, const QRect& card, const QModelIndex& index,
                   const QStyleOptionViewItem& option) const override;

private:
    IconRowList* list_;
};

} // namespace zuvo

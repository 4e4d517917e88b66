#pragma once

#include "ui/src/common/built_rows.h"
#include "ui/src/common/record_list.h"

#include <QtGui/QColor>

#include <functional>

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
    bool heading = false;       // a section's title over the cards that follow, on no card
    bool operator==(const IconRow&) const = default;
};

class IconRowDelegate;

// A long list of records painted as IconRow cards of one height: a row's texts are made when the
// row is first painted or read (BuiltRowModel), so that thousands of rows cost what the rows in
// view cost. A click or Enter on a row emits rowActivated with its key.
class IconRowList : public RecordListView {
    Q_OBJECT

public:
    explicit IconRowList(const QString& objectName, QWidget* parent = nullptr);

    // Shows records (one record type per list), each keyed by key and shown as rowOf makes it.
    // A long list is compared with the rows shown off the UI thread.
    template <class T>
    void setRecords(QList<T> records, qint64 (*key)(const T&), IconRow (*rowOf)(const T&));

    int count() const { return model_->rowCount(); }
    // The row as it is shown now.
    const IconRow& rowAt(int row) const { return model_->record(row); }
    // Room under the last card (for the page's floating button).
    void setBottomRoom(int pixels);
    // The cards take the list's whole width rather than a centred column.
    void fillWidth();

Q_SIGNALS:
    void rowActivated(qint64 key);

protected:
    void updateGeometries() override;

private:
    BuiltRowModel<IconRow>* model_;
    IconRowDelegate* delegate_;
    int bottomRoom_ = 0;
};

class IconRowDelegate : public RecordDelegate {
    Q_OBJECT

public:
    explicit IconRowDelegate(IconRowList* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

protected:
    int cardHeight(const QModelIndex& index, int width) const override;
    void paintCard(QPainter* painter, const QRect& card, const QModelIndex& index,
                   const QStyleOptionViewItem& option) const override;

private:
    IconRowList* list_;
};

// What assistive technology reads for a row: its texts in order.
QString spokenText(const IconRow& row);

template <class T>
void IconRowList::setRecords(QList<T> records, qint64 (*key)(const T&),
                             IconRow (*rowOf)(const T&)) {
    QList<Keyed<T>> keyed;
    keyed.reserve(records.size());
    for (T& record : records) {
        const qint64 id = key(record);
        keyed.append({id, std::move(record)});
    }
    model_->setRecords(std::move(keyed),
                       RowBuilding<T, IconRow>{[rowOf](const T& r, qint64) { return rowOf(r); }});
}

} // namespace zuvo

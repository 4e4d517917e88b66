#pragma once

#include "ui/src/common/record_list.h"

// moc reads only the classes; the C++20 headers below are beyond its parser.
#ifndef Q_MOC_RUN
#include "core/src/models/lab_test.h"
#endif

#include <QtCore/QSet>

#include <optional>
#include <vector>

namespace zuvo::lab::catalog {

// One test of the catalogue with the row it was read from. Its texts are written when they are
// shown, so that a reload of a long catalogue writes only those of the rows in view.
struct TestRow {
    // The id; a row without an integer id gets a negative stand-in from its place.
    qint64 key = 0;
    std::optional<qint64> id;
    LabTest row;

    QString title() const;
    QString subtitle() const;
    bool available() const;

    bool operator==(const TestRow&) const = default;
};

QList<TestRow> testRows(const std::vector<LabTest>& rows);

using TestRowModel = RecordListModel<TestRow>;

// The catalogue ("catalogTests"): one painted card per test. Only while managing does a click on
// a card ask for its editor and a click on the red bin at its end ask for its deletion; the bin
// of a test whose deletion runs is grey and does nothing. The bin of the current row is also a
// row action ("catalogDeleteAction", named "حذف " and the test's title): Tab reaches it, and
// Delete on the row presses it.
class TestList : public RecordListView {
    Q_OBJECT

public:
    explicit TestList(QWidget* parent = nullptr);

    TestRowModel* rows() const { return model_; }
    void setRows(const std::vector<LabTest>& rows);

    // Room under the last card that scrolling reaches (for the page's floating button).
    void setBottomRoom(int pixels);
    void setManaging(bool managing);
    bool managing() const { return managing_; }
    void setDeleting(qint64 key, bool deleting);
    bool isDeleting(qint64 key) const { return deleting_.contains(key); }

    // The bin's place in a card, in the card's coordinates system (the view's).
    static QRect binRect(const QRect& card, Qt::LayoutDirection direction);
    // The bin of the row in the viewport; empty when the row is not laid out or not managing.
    QRect binOf(const QModelIndex& index) const;

Q_SIGNALS:
    void editRequested(const zuvo::lab::catalog::TestRow& row);
    void deleteRequested(const zuvo::lab::catalog::TestRow& row);

protected:
    void updateGeometries() override;

private:
    void activate(const QModelIndex& index);

    TestRowModel* model_;
    bool managing_ = false;
    int bottomRoom_ = 0;
    QSet<qint64> deleting_;
};

class TestRowDelegate : public RecordDelegate {
    Q_OBJECT

public:
    explicit TestRowDelegate(TestList* view);

protected:
    int cardHeight(const QModelIndex& index, int width) const override;
    void paintCard(QPainter* painter, const QRect& card, const QModelIndex& index,
                   const QStyleOptionViewItem& option) const override;

private:
    TestList* list_;
};

} // namespace zuvo::lab::catalog

#pragma once

#include "kit/async/action_scope.h"
#include "kit/widgets/action_binding.h"
#include "ui/src/common/built_rows.h"
#include "ui/src/common/record_list.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QColor>

#include <functional>
#include <optional>

namespace zuvo {

// A button painted at the end of an office row: an icon, or a text when it has no icon, or a
// switch when it holds a state.
struct RowButton {
    QString id; // what the press reports
    QString icon;
    QString text;
    QColor color; // invalid: the palette's highlight
    // What assistive technology reads for it; empty: the text.
    QString name;
    std::optional<bool> switchedOn; // a switch, on or off
    bool disabled = false;          // painted grey, pressing it does nothing
    bool operator==(const RowButton&) const = default;
};

// One row of a painted card list: an icon at the start, the title, one line per subtitle entry,
// then at the end a trailing text (or chip, or a figure in a large style) and the buttons in
// order, the last at the very end.
struct OfficeRow {
    qint64 key = 0;
    QString icon;
    QColor iconColor; // invalid: the muted colour
    QString title;
    QStringList lines;
    QString trailing;
    QColor trailingColor; // invalid: the text colour
    bool trailingBold = false;
    bool trailingChip = false;
    bool largeTrailing = false; // a figure (a stock) rather than a label
    QList<RowButton> buttons;
    bool tappable = false;
    // A bold heading between cards, painted without a card; a compact card is lower.
    bool heading = false;
    bool compact = false;
    bool operator==(const OfficeRow&) const = default;
};

using OfficeRowModel = BuiltRowModel<OfficeRow>;

// The painted card list ("officeRows" unless named otherwise): painted, so that thousands of
// rows cost what the rows on screen cost; a reload changes only the rows that changed and keeps
// the scroll position. Rows come whole (setRows) or as records whose rows are built when first
// shown (setRecords; layout then measures their outlines: heading, compact and the number of
// lines decide a card's height). A click on a painted button (or Space on its focus stand-in)
// reports buttonPressed (or runs the button's bound action); a click elsewhere on a tappable row
// reports rowPressed. A button that is busy or disabled paints grey and reports nothing; a busy
// switch shows the state it is being switched to.
class OfficeRowList : public RecordListView {
    Q_OBJECT

public:
    static constexpr int kMaxButtons = 3;

    explicit OfficeRowList(const QString& objectName, int maxWidth = 748,
                           QWidget* parent = nullptr);

    OfficeRowModel* rows() const { return model_; }
    // The cards take the list's whole width rather than a centred column.
    void fillWidth();
    // Room under the last card (for the page's floating button).
    void setBottomRoom(int pixels);
    void setRows(QList<OfficeRow> rows);
    // Rows built from records; tappable: whether any of them opens when clicked.
    template <class T>
    void setRecords(QList<Keyed<T>> records, RowBuilding<T, OfficeRow> building,
                    bool tappable = false) {
        setTappable(tappable);
        model_->setRecords(std::move(records), std::move(building));
    }

    // Binds the button of this id, on every row that has it, to an action of the page, as
    // kit::bindAction binds a button: a press runs actionOf(row's key) under keyOf(row's key) in
    // the scope, unless that key runs; the button is busy while it runs, whichever list started
    // it, so that the list a reload builds shows it busy too. An empty action starts nothing.
    using ActionKeyOf = std::function<QString(qint64 key)>;
    using ActionOf = std::function<kit::ActionScope::Action(qint64 key)>;
    void bindButton(const QString& buttonId, kit::ScopeFinder scope, ActionKeyOf keyOf,
                    ActionOf actionOf);
    // Keeps the button of this id busy while keyOf(row's key) runs in the scope, as
    // kit::followAction keeps a widget: a press while it is not busy reports buttonPressed (a
    // button that opens a menu of bound entries).
    void followButton(const QString& buttonId, kit::ScopeFinder scope, ActionKeyOf keyOf);

    // Whether the bound or followed button of the row of this key is busy.
    bool isBusy(qint64 key, const QString& buttonId) const;
    // Whether the row of this key has the button and a press would reach it (neither disabled
    // nor busy).
    bool isPressable(qint64 key, const QString& buttonId) const;

    // Where a row's button (by its place in the row's list) is, in the viewport; empty when the
    // row has no such button or is not laid out.
    QRect buttonRect(const QModelIndex& index, int slot) const;
    // The same for the button of this id on the row of this key.
    QRect buttonRect(qint64 key, const QString& buttonId) const;

Q_SIGNALS:
    void buttonPressed(qint64 key, const QString& buttonId);
    void rowPressed(qint64 key);

protected:
    void updateGeometries() override;
    void showEvent(QShowEvent* event) override;

private:
    bool pressable(qint64 key, const RowButton& button) const;
    void press(qint64 key, const RowButton& button);
    // Finds the bound actions' scope once the list is on its page.
    void attachScope();
    void scopeChanged();

    struct Bound {
        ActionKeyOf keyOf;
        ActionOf actionOf; // none: the press is reported
    };
    OfficeRowModel* model_;
    int bottomRoom_ = 0;
    QHash<QString, Bound> bound_;
    kit::ScopeFinder finder_;
    QPointer<kit::ActionScope> scope_;
};

// Records keyed by key, for setRecords.
template <class T> QList<Keyed<T>> keyedBy(QList<T> records, qint64 (*key)(const T&)) {
    QList<Keyed<T>> keyed;
    keyed.reserve(records.size());
    for (T& record : records) {
        const qint64 id = key(record);
        keyed.append({id, std::move(record)});
    }
    return keyed;
}

// Rows built from each record alone, for setRecords; a row takes its record's key. The outline,
// when given, is what layout measures: a row whose texts cost gives one with only what decides
// its height (heading, compact, the number of lines).
template <class T>
RowBuilding<T, OfficeRow> builtBy(OfficeRow (*row)(const T&),
                                  OfficeRow (*outline)(const T&) = nullptr) {
    RowBuilding<T, OfficeRow> building{[row](const T& record, qint64 key) {
        OfficeRow built = row(record);
        built.key = key;
        return built;
    }};
    if (outline)
        building.outline = [outline](const T& record, qint64) { return outline(record); };
    return building;
}

// The outline of a card with one line under its title.
template <class T> OfficeRow oneLineOutline(const T&) {
    return {.lines = {QString()}};
}

} // namespace zuvo

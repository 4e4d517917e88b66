/*
 * Shows the searchable catalogue as one list of painted check rows. A new catalogue and a new
 * query both end in filter, which copies the matching rows into the model; a click or the space
 * bar ends in activate, which emits toggled. The list stores no ticks: the owner records them, and
 * the delegate asks isChosen_ whenever it paints a row. A change of ticks from elsewhere therefore
 * needs a call of refreshTicks to become visible.
 */
#include "lab/features/desk/desk_catalog_list.h"

#include "core/src/fmt/fmt.h"
#include "core/src/theme/colors.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/ltr.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>

namespace zuvo::lab {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kRowHeight = 56;
constexpr int kMaxHeight = 320;
constexpr int kPadding = 16;

QString noPriceText() {
    return u"بدون سعر، حدّده في الكتالوج"_s;
}

} // namespace

CatalogList::CatalogList(IsChosen isChosen, QWidget* parent)
    : RecordListView(parent),
      model_(new CatalogModel({.id = [](const CatalogRow& row) { return row.key(); },
                               .display = [](const CatalogRow& row) { return row.name; },
                               .accessible =
                                   [](const CatalogRow& row) {
                                       return row.name + u"، "_s +
                                              (row.price ? Fmt::money(*row.price) : noPriceText());
                                   }},
                              this)),
      isChosen_(std::move(isChosen)) {
    setObjectName(u"catalogList"_s);
    setModel(model_);
    // The delegate gets a copy of the member, since the constructor's parameter has already been
    // moved from.
    setItemDelegate(new CatalogDelegate(isChosen_, this));
    // Every row is as high as the next: no row needs measuring.
    setUniformItemSizes(true);
    // Ticks come from isChosen_, not from the view's selection. The current index still exists
    // without a selection, and keyPressEvent relies on it.
    setSelectionMode(QAbstractItemView::NoSelection);
    setMaximumHeight(kMaxHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    connect(this, &RecordListView::recordActivated, this, &CatalogList::activate);
}

void CatalogList::setCatalog(std::shared_ptr<const DeskCatalog> catalog) {
    catalog_ = std::move(catalog);
    filter();
}

void CatalogList::setQuery(const QString& text) {
    const QString query = text.trimmed().toLower();
    // Typing that differs only in case or outer spaces, such as "CBC " after "cbc", leaves the
    // model alone.
    if (query == query_)
        return;
    query_ = query;
    filter();
}

void CatalogList::refreshTicks() {
    viewport()->update();
}

QSize CatalogList::sizeHint() const {
    const int rows = model_->rowCount();
    // Three rows ask for 168 pixels; six would need 336 and are capped at 320, after which the
    // list scrolls.
    return {RecordListView::sizeHint().width(), qMin(kMaxHeight, rows * kRowHeight)};
}

void CatalogList::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && currentIndex().isValid()) {
        activate(currentIndex());
        return;
    }
    RecordListView::keyPressEvent(event);
}

void CatalogList::filter() {
    // Without a catalogue this stays empty, and setting it clears rows shown earlier.
    QList<CatalogRow> shown;
    if (catalog_) {
        shown.reserve(catalog_->panels.size() + catalog_->tests.size());
        for (const QList<CatalogRow>* rows : {&catalog_->panels, &catalog_->tests})
            for (const CatalogRow& row : *rows)
                if (row.matches(query_))
                    shown.append(row);
    }
    model_->setRecords(std::move(shown));
    // The row count feeds sizeHint, so the surrounding layout has to ask for the size again.
    updateGeometry();
}

void CatalogList::activate(const QModelIndex& index) {
    if (!index.isValid())
        return;
    const CatalogRow& row = model_->record(index);
    if (!row.price)
        return;
    // The update only schedules a paint, so slots connected directly to toggled have changed the
    // tick before isChosen_ is asked again.
    Q_EMIT toggled(row.kind, row.id);
    viewport()->update(visualRect(index));
}

CatalogDelegate::CatalogDelegate(CatalogList::IsChosen isChosen, QObject* parent)
    : QStyledItemDelegate(parent), isChosen_(std::move(isChosen)) {}

QSize CatalogDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    // Has to stay the same height that CatalogList::sizeHint multiplies by the row count.
    return {0, kRowHeight};
}

void CatalogDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    // The record is looked up in the list's own model, so nothing is painted for another kind of
    // widget. This return comes before save, which keeps save and restore paired.
    const auto* list = qobject_cast<const CatalogList*>(option.widget);
    if (!list)
        return;
    const CatalogRow& row = list->rows()->record(index);
    const Qt::LayoutDirection direction = option.direction;
    const bool enabled = row.price.has_value();
    painter->save();

    if (option.state & QStyle::State_MouseOver && enabled)
        painter->fillRect(option.rect, option.palette.color(QPalette::Midlight));

    // The check box at the row's end: the left side when the layout runs right to left.
    const int box = 20;
    QRect check(0, 0, box, box);
    // In a row from x 0 to 399, right to left puts the box at 16 to 35 and the text from 47; left
    // to right puts the box at 363 and ends the text at 351.
    const int checkX = direction == Qt::RightToLeft ? option.rect.left() + kPadding
                                                    : option.rect.right() - kPadding - box;
    check.moveTo(checkX, option.rect.center().y() - box / 2);
    QStyleOptionButton tick;
    tick.rect = check;
    tick.direction = direction;
    tick.palette = option.palette;
    // An empty isChosen_ is tested first because calling an empty std::function throws; the row is
    // then drawn unticked.
    tick.state = (enabled ? QStyle::State_Enabled : QStyle::State_None) |
                 (isChosen_ && isChosen_(row) ? QStyle::State_On : QStyle::State_Off);
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &tick, painter, option.widget);

    QRect text = option.rect.adjusted(kPadding, 6, -kPadding, -6);
    if (direction == Qt::RightToLeft)
        text.setLeft(check.right() + 12);
    else
        text.setRight(check.left() - 12);
    // A 56 pixel row less 6 above and below leaves 44, so each line gets 22. With an odd height
    // the subtitle takes the extra pixel.
    const QRect title(text.left(), text.top(), text.width(), text.height() / 2);
    const QRect subtitle(text.left(), title.bottom() + 1, text.width(),
                         text.height() - title.height());

    QFont titleFont = option.font;
    titleFont.setPixelSize(14);
    painter->setFont(titleFont);
    painter->setPen(
        option.palette.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    RecordDelegate::drawLine(painter, title, rtl(row.name), direction);

    QFont subtitleFont = option.font;
    subtitleFont.setPixelSize(12);
    painter->setFont(subtitleFont);
    if (row.price) {
        painter->setPen(mutedColor(option.widget));
        RecordDelegate::drawLine(painter, subtitle, Fmt::money(*row.price), direction);
    } else {
        painter->setPen(Colors::warning);
        RecordDelegate::drawLine(painter, subtitle, noPriceText(), direction);
    }
    painter->restore();
}

} // namespace zuvo::lab

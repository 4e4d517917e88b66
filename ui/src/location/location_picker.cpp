/*
 * Offers governorate, city and district as three dependent lists with a message line under each. A
 * user's pick goes from the list to the picker, which stores the new value with the lower levels
 * cleared, refills the lists from the locations table and then calls the change action. A value
 * set from outside takes the same path without that call. A list keeps the form check's error and
 * the server's error apart and shows the check's first.
 */
#include "ui/src/location/location_picker.h"

#include "core/src/locations/egypt_locations.h"
#include "ui/src/common/form_kit.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace zuvo {

namespace location_picker {

Drop::Drop(const QString& label, const QString& objectName, QWidget* parent)
    : QWidget(parent), label_(label) {
    setObjectName(objectName);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(textLabel(label, objectName + u"Label"_s, this));
    combo_ = new QComboBox(this);
    combo_->setObjectName(objectName + u"Combo"_s);
    // Long names are cut with an ellipsis instead of widening the form.
    combo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo_->setMinimumContentsLength(8);
    combo_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addWidget(combo_);
    message_ = textLabel({}, objectName + u"Message"_s, this, {.color = errorColor()});
    message_->hide();
    column->addWidget(message_);
    // activated comes only from the user's own pick, so filling the list by code does not report a
    // choice. The index counts in items_, which holds the same names in the same order as the
    // combo.
    connect(combo_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < items_.size())
            Q_EMIT chosen(items_[index]);
    });
}

// Returns early when nothing changed, which also keeps the check's message. The server's message
// survives a refill.
void Drop::present(const std::optional<QString>& selected, const QStringList& items, bool enabled) {
    // A selection that is not among the items shows as none.
    const std::optional<QString> shown =
        selected && items.contains(*selected) ? selected : std::nullopt;
    // For a label X with no selection, 3 items and the list enabled, the key is "X--3-1".
    const QString key = QStringList{label_, shown.value_or(QString()),
                                    QString::number(items.size()), enabled ? u"1"_s : u"0"_s}
                            .join(u'-');
    // The key holds just the number of items, so the items are compared too: another list can have
    // the same length.
    if (key == key_ && items == items_)
        return;
    key_ = key;
    items_ = items;
    // Emptying and filling move the current index; the combo stays silent until this function
    // ends.
    const QSignalBlocker quiet(combo_);
    combo_->clear();
    combo_->addItems(items);
    // Adding to an empty combo selects its first row, so "none" has to be set as -1. Without that,
    // validate would accept a choice nobody made.
    combo_->setCurrentIndex(shown ? int(items.indexOf(*shown)) : -1);
    combo_->setEnabled(enabled);
    // Filled afresh: the form's earlier check no longer applies.
    checkError_.reset();
    showMessage();
}

void Drop::setServerError(const std::optional<QString>& message) {
    serverError_ = message;
    showMessage();
}

// Looks only at the selection: a server message neither fails the check nor is removed by it, and
// it shows again once the check passes.
bool Drop::validate() {
    checkError_ = LocationPicker::required(selected());
    showMessage();
    return !checkError_;
}

std::optional<QString> Drop::selected() const {
    const int index = combo_->currentIndex();
    if (index < 0 || index >= items_.size())
        return std::nullopt;
    return items_[index];
}

std::optional<QString> Drop::message() const {
    return checkError_ ? checkError_ : serverError_;
}

void Drop::showMessage() {
    const std::optional<QString> text = message();
    message_->setText(text.value_or(QString()));
    message_->setVisible(text.has_value());
}

} // namespace location_picker

LocationPicker::LocationPicker(LocationValue value, ChangeAction onChanged,
                               QMap<QString, QString> serverErrors, QWidget* parent)
    : QWidget(parent), value_(std::move(value)), onChanged_(std::move(onChanged)) {
    setObjectName(u"locationPicker"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    governorate_ = new location_picker::Drop(u"المحافظة"_s, u"governorate"_s, this);
    city_ = new location_picker::Drop(u"المدينة"_s, u"city"_s, this);
    district_ = new location_picker::Drop(u"المنطقة"_s, u"district"_s, this);
    for (QWidget* drop : {governorate_, city_, district_})
        column->addWidget(drop);
    connect(governorate_, &location_picker::Drop::chosen, this, [this](const QString& governorate) {
        choose({governorate, {}, {}});
    });
    connect(city_, &location_picker::Drop::chosen, this, [this](const QString& city) {
        choose({value_.governorate, city, {}});
    });
    connect(district_, &location_picker::Drop::chosen, this, [this](const QString& district) {
        choose({value_.governorate, value_.city, district});
    });
    // Neither call reaches onChanged_, so the starting value is not reported as a change.
    setServerErrors(serverErrors);
    refill();
}

void LocationPicker::setValue(const LocationValue& value) {
    value_ = value;
    refill();
}

// Replaces both messages: a key that is absent from errors clears the message of its list.
void LocationPicker::setServerErrors(const QMap<QString, QString>& errors) {
    const auto under = [&](const QString& key) -> std::optional<QString> {
        if (const auto found = errors.constFind(key); found != errors.constEnd())
            return *found;
        return std::nullopt;
    };
    governorate_->setServerError(under(u"city"_s));
    city_->setServerError(under(u"area"_s));
}

bool LocationPicker::validate() {
    bool valid = true;
    // drop->validate() stands before the &&, so each list is checked and shows its message even
    // after an earlier one failed.
    for (location_picker::Drop* drop : {governorate_, city_, district_})
        valid = drop->validate() && valid;
    return valid;
}

std::optional<QString> LocationPicker::required(const std::optional<QString>& selected) {
    if (!selected)
        return u"اختر من القائمة"_s;
    return std::nullopt;
}

// The lists are refilled before the action runs, so the action finds the picker in its new state.
void LocationPicker::choose(LocationValue value) {
    setValue(value);
    if (onChanged_)
        onChanged_(value_);
}

// Read afresh each time: the server's lists may have arrived since.
void LocationPicker::refill() {
    governorate_->present(value_.governorate, EgyptLocations::governorates(), true);
    // An absent governorate disables the city list, and an absent city the district list. A stored
    // name that the table lacks stays in value_ although its list shows none.
    city_->present(value_.city, EgyptLocations::cities(value_.governorate),
                   value_.governorate.has_value());
    district_->present(value_.district, EgyptLocations::districts(value_.governorate, value_.city),
                       value_.city.has_value());
}

} // namespace zuvo

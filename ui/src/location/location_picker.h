#pragma once

#include "ui/src/location/location_value.h"

#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;

namespace zuvo {

namespace location_picker {

// One of the three lists: its label above, the items, and its message under it (the form's
// check, else the server's). Whenever its label, selection, number of items or enabled state
// changes it is filled afresh, so it never keeps a selection that the value no longer holds.
class Drop : public QWidget {
    Q_OBJECT

public:
    Drop(const QString& label, const QString& objectName, QWidget* parent = nullptr);

    void present(const std::optional<QString>& selected, const QStringList& items, bool enabled);
    void setServerError(const std::optional<QString>& message);
    // "اختر من القائمة" under the list when nothing is selected. True when something is.
    bool validate();

    std::optional<QString> selected() const;
    QStringList items() const { return items_; }
    QComboBox* combo() const { return combo_; }
    // The message under the list now, if any.
    std::optional<QString> message() const;

Q_SIGNALS:
    void chosen(const QString& item);

private:
    void showMessage();

    QString label_;
    QComboBox* combo_;
    QLabel* message_;
    QString key_;
    QStringList items_;
    std::optional<QString> checkError_;
    std::optional<QString> serverError_;
};

} // namespace location_picker

// Governorate, city and district from the Egyptian locations table, each list depending on the
// one before. A choice clears the levels below it; the new value goes to the change action.
class LocationPicker : public QWidget {
    Q_OBJECT

public:
    using ChangeAction = std::function<void(const LocationValue&)>;

    // serverErrors: the form's field errors by request key; the governorate list shows the one
    // under "city", the city list the one under "area" (the levels are sent one up).
    LocationPicker(LocationValue value, ChangeAction onChanged,
                   QMap<QString, QString> serverErrors = {}, QWidget* parent = nullptr);

    LocationValue value() const { return value_; }
    // Shows value; the lists are read afresh from the table.
    void setValue(const LocationValue& value);
    void setServerErrors(const QMap<QString, QString>& errors);
    // Every list must hold a choice; for FormFields::addCheck.
    bool validate();

    static std::optional<QString> required(const std::optional<QString>& selected);

private:
    void choose(LocationValue value);
    void refill();

    LocationValue value_;
    ChangeAction onChanged_;
    location_picker::Drop* governorate_;
    location_picker::Drop* city_;
    location_picker::Drop* district_;
};

} // namespace zuvo

#pragma once

#include <qcoro/qcorotask.h>

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

// moc reads only the class; the C++20 headers below are beyond its parser.
#ifndef Q_MOC_RUN
#include "core/src/json/json.h"
#include "kit/state/provider_container.h"
#include "ui/src/desk_extras/desk_extras_controller.h"
#endif

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLayout;
class QToolButton;
class QVBoxLayout;

namespace zuvo {

class ChoiceChips;
class DeskExtrasController;
class FormField;
struct FieldOptions;

// The years/months/days choice beside the desk's age field: one segment always selected, no
// check mark; it follows the controller.
class AgeUnitPicker : public QWidget {
    Q_OBJECT

public:
    explicit AgeUnitPicker(DeskExtrasController* controller, QWidget* parent = nullptr);

private:
    QPointer<DeskExtrasController> controller_;
    ChoiceChips* chips_;
};

// The visit extras under the desk form's company choice ("deskExtrasFields"): the discount
// card or the company's grade, employer, referral letter and terms; the result time; the
// delivery; and the collapsed "بيانات إضافية". It follows the controller's notifications; typed
// texts go to the controller as they are typed.
class DeskExtrasFields : public QWidget {
    Q_OBJECT

public:
    // company: the chosen company's row of the desk catalogue, absent when the patient pays.
    DeskExtrasFields(kit::ProviderContainer& container, DeskExtrasController* controller,
                     std::optional<Json> company, QWidget* parent = nullptr);

    // Another company (or none): its part of the section is built afresh, and a grade chosen
    // for another company is dropped.
    void setCompany(std::optional<Json> company);

    // Asks for the day, then the time, the result is promised for. A cancel at either step
    // changes nothing.
    void pickReady();

private:
    QWidget* readyTile();
    QLayout* deliveryRow();
    QWidget* moreTile();
    void buildCompanyPart();
    void sync();
    FormField* boundField(DeskExtrasController::Text which, FieldOptions options, QWidget* parent);
    static QCoro::Task<> pickReadyAt(QPointer<DeskExtrasFields> self);

    kit::ProviderContainer& container_;
    QPointer<DeskExtrasController> controller_;
    std::optional<Json> company_;
    QVBoxLayout* companyPart_;
    QWidget* companyBox_ = nullptr;
    QComboBox* grade_ = nullptr;
    QCheckBox* letter_ = nullptr;
    FormField* discountCard_ = nullptr;
    QLabel* readySubtitle_;
    QToolButton* readyClear_;
    QLabel* readyMark_;
    ChoiceChips* delivery_;
    QComboBox* heardFrom_;
    QList<FormField*> texts_;
    bool picking_ = false;
};

} // namespace zuvo

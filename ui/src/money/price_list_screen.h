#pragma once

#include "ui/src/common/form_dialog.h"
#include "ui/src/common/screen_page.h"

// moc reads only the classes; the C++20 headers below are beyond its parser.
#ifndef Q_MOC_RUN
#include "core/src/json/json.h"
#include "core/src/models/money_records.h"
#include "core/src/repositories/facility_money_repository.h"
#include "kit/state/provider_container.h"
#include "ui/src/money/money_screens.h"
#endif

#include <QtCore/QList>
#include <QtCore/QPointer>

#include <optional>

class QComboBox;

namespace kit {
class ActionScope;
}

namespace zuvo {

class FormField;

namespace price_list {

struct ServiceInput {
    QString kind; // the wire text, an unknown one included
    QString name, price;
};

// {"kind", "name", "price"} or the refusal: a name of two characters at least and a price that
// reads as a plain decimal number (Arabic-Indic digits too) and is not below 0.
using ServiceBody = money_screens::Checked<ServiceFields>;
ServiceBody serviceBody(const ServiceInput& input);

// "خدمة جديدة" or "تعديل الخدمة": the kind, the name and the price. A kind the list does not
// know stays chosen under its own text.
class ServiceDialog : public FormDialog {
    Q_OBJECT

public:
    ServiceDialog(const std::optional<PricedService>& service, QWidget* parent = nullptr);

    ServiceInput value() const;
    QComboBox* kindBox() const { return kind_; }

private:
    QComboBox* kind_;
    FormField* name_;
    FormField* price_;
};

} // namespace price_list

// The facility's other priced services ("priceListScreen").
class PriceListScreen : public ScreenPage {
    Q_OBJECT

public:
    PriceListScreen(kit::ProviderContainer& container, qint64 facilityId,
                    const kit::PageContext& page, QWidget* parent = nullptr);

private:
    QWidget* buildList(const QList<PricedService>& services);
    QWidget* serviceCard(const PricedService& service, QWidget* parent);
    void change(const QString& key, std::function<QCoro::Task<Json>()> action);
    static QCoro::Task<> remove(QPointer<PriceListScreen> self, PricedService service);
    static QCoro::Task<> edit(QPointer<PriceListScreen> self, std::optional<PricedService> service);

    kit::ProviderContainer& container_;
    qint64 facilityId_;
    kit::ActionScope* scope_;
};

} // namespace zuvo

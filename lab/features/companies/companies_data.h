#pragma once

#include "core/src/repositories/lab_office_repository.h"
#include "kit/state/provider_container.h"
#include "ui/src/common/actions.h"

#include <QtCore/QPointer>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

// What the companies page and a company's statement share: their office, the bodies they send
// and the way they send them. Both load through getProvider with the paths the
// office builds; each change reloads that whole family, so that the balances of the list and an
// open statement agree.
namespace zuvo::lab::companies_screen {

// The laboratory office of the selected facility.
std::shared_ptr<LabOfficeRepository> office(kit::ProviderContainer& container);

// Reloads every member of getProvider that a screen shows.
void reloadAll(QPointer<kit::ProviderContainer> container);

// The refusal of a number field whose text is not a number.
QString numberRefusal();

// The company's terms as typed: the name, and the percentages as real numbers, an empty one as
// 0. Absent when a percentage is typed but is not a number.
std::optional<CompanyTerms> companyTerms(const OrderedTexts& values);
// A payment: the amount as a real number (empty: 0), the trimmed note only when there is one.
// Absent when the amount is typed but is not a number.
std::optional<CompanyPayment> companyPayment(const OrderedTexts& values);

// The office's request for the typed values; none when a number among them does not read.
using Send = std::function<std::optional<QCoro::Task<>>(const OrderedTexts& values)>;

// Asks with askFields; its save sends send(values) and stays busy until the answer. A number
// that does not read is refused with showInfo and nothing is sent; a failure shows with
// showError. After anything was sent, failed or not, the whole family reloads.
QCoro::Task<> askAndSend(QPointer<QWidget> context, QPointer<kit::ProviderContainer> container,
                         QString title, OrderedTexts fields, AskFieldsOptions options, Send send);

} // namespace zuvo::lab::companies_screen

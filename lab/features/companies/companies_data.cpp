/*
 * Turns the texts typed into a dialog into request bodies, and carries one change from the dialog
 * to the laboratory's office. askAndSend gives the dialog a submit step that runs the caller's
 * send on the typed values. That step records a refusal or the request's exception in a shared
 * Outcome, which askAndSend reads once the dialog has closed, to show the message on the page and
 * to reload the shared data.
 */
#include "lab/features/companies/companies_data.h"

#include "core/src/fmt/typed_number.h"
#include "core/src/providers.h"
#include "core/src/providers_office.h"
#include "core/src/providers_screens.h"
#include "lab/data/orders_context.h"
#include "lab/features/companies/company_statement_screen.h"
#include "lab/features/desk/desk_catalog.h"
#include "ui/src/common/message_bar.h"

#include <exception>
#include <memory>

namespace zuvo::lab::companies_screen {

using namespace Qt::StringLiterals;

namespace {

// A typed number: absent for an empty text, an error for text that is not a number.
struct Typed {
    bool valid = true;
    double value = 0;
};

// Blank text gives {true, 0}, "12" gives {true, 12} and "abc" gives {false, 0}, so callers check
// valid before they use value.
Typed typed(const QString& text) {
    if (text.trimmed().isEmpty())
        return {};
    const std::optional<double> number = decimalNumber(text);
    return number ? Typed{true, *number} : Typed{false, 0};
}

struct Outcome {
    bool refused = false;
    std::exception_ptr failure;
};

// Both parameters are taken by value, so that the coroutine's frame owns the request and the
// outcome across the await.
QCoro::Task<> submit(std::optional<QCoro::Task<>> request, std::shared_ptr<Outcome> outcome) {
    if (!request) {
        outcome->refused = true;
        co_return;
    }
    try {
        co_await std::move(*request);
    } catch (...) {
        // Shown after the dialog has closed, as the page's message.
        outcome->failure = std::current_exception();
    }
}

} // namespace

std::shared_ptr<LabOfficeRepository> office(kit::ProviderContainer& container) {
    return container.read(labOfficeProvider(container.read(labIdProvider)));
}

void reloadAll(QPointer<kit::ProviderContainer> container) {
    if (container && !container->isDisposed()) {
        container->invalidate(getProvider);
        // Statements are held in a family of their own, so it is invalidated beside getProvider.
        container->invalidate(statementProvider);
    }
}

QString numberRefusal() {
    return u"توجد خانة أرقام مكتوبة بشكل غير صحيح."_s;
}

std::optional<CompanyTerms> companyTerms(const OrderedTexts& values) {
    const Typed discount = typed(values.value(u"discount_percent"_s));
    const Typed cover = typed(values.value(u"cover_percent"_s));
    if (!discount.valid || !cover.valid)
        return std::nullopt;
    return CompanyTerms{values.value(u"name"_s), discount.value, cover.value};
}

std::optional<CompanyPayment> companyPayment(const OrderedTexts& values) {
    const Typed amount = typed(values.value(u"amount"_s));
    if (!amount.valid)
        return std::nullopt;
    CompanyPayment payment{amount.value, std::nullopt};
    if (const QString note = values.value(u"note"_s).trimmed(); !note.isEmpty())
        payment.note = note;
    return payment;
}

QCoro::Task<> askAndSend(QPointer<QWidget> context, QPointer<kit::ProviderContainer> container,
                         QString title, OrderedTexts fields, AskFieldsOptions options, Send send) {
    if (!context || !container || container->isDisposed())
        co_return;
    // Shared between the submit step, which is moved into the dialog with options, and this
    // coroutine, which reads it afterwards.
    const auto outcome = std::make_shared<Outcome>();
    // Runs inside the dialog, whose save stays busy until the answer.
    options.submit = [send, outcome](OrderedTexts values) { return submit(send(values), outcome); };
    const std::optional<OrderedTexts> values =
        co_await askFields(context, std::move(fields), std::move(title), std::move(options));
    if (!values)
        co_return;
    // A refusal means that no request was started, so this path leaves without a reload.
    if (outcome->refused) {
        if (context)
            showInfo(context, numberRefusal());
        co_return;
    }
    // The page may have gone while the dialog was open; the reload below does not depend on it.
    if (outcome->failure && context)
        showError(context, outcome->failure);
    reloadAll(container);
}

} // namespace zuvo::lab::companies_screen

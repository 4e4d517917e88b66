#include "lab/features/companies/company_statement_screen.h"

#include "core/src/fmt/fmt.h"
#include "core/src/json/record_reader.h"
#include "core/src/theme/colors.h"
#include "lab/features/companies/companies_data.h"
#include "ui/src/common/async_view.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/icons.h"
#include "ui/src/common/ltr.h"
#include "ui/src/market/market_screens.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace zuvo::lab {

using namespace Qt::StringLiterals;
using market_screens::n;

namespace {

QString moneyOf(const Json& obj, std::string_view key) {
    return Fmt::money(n(field(obj, key)));
}

QWidget* summaryCard(const Json& data, QWidget* parent) {
    QFrame* box = card(u"statementCard"_s, parent);
    auto* texts = new QVBoxLayout(box);
    texts->setSpacing(4);
    texts->addWidget(
        textLabel(rtl(textOf(data, "name")), u"statementName"_s, box, {16, QFont::DemiBold}));
    texts->addWidget(mutedText(u"المستحق "_s + moneyOf(data, "owed") + u" · دُفع "_s +
                                   moneyOf(data, "paid") + u" · الباقي "_s +
                                   moneyOf(data, "balance"),
                               u"statementTotals"_s, box, 13));
    return box;
}

QWidget* paymentRow(const Json& payment, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(u"paymentRow"_s);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(8, 4, 8, 4);
    h->setSpacing(12);
    h->addWidget(iconLabel(u"check_circle"_s, Colors::success, 24, row), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(
        textLabel(u"دفعة "_s + textOf(payment, "amount") + u" ج"_s, u"paymentAmount"_s, row));
    texts->addWidget(mutedText(rtl(textOf(payment, "note")), u"paymentNote"_s, row));
    h->addLayout(texts, 1);
    return row;
}

QWidget* orderCard(const Json& order, QWidget* parent) {
    QFrame* box = card(u"statementOrder"_s, parent);
    auto* row = new QHBoxLayout(box);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(
        textLabel(rtl(textOf(order, "patient")) + u" · "_s + ltr(textOf(order, "code")),
                  u"orderTitle"_s, box, {0, QFont::DemiBold}));
    texts->addWidget(mutedText(companies_screen::orderDetail(order), u"orderDetail"_s, box, 13));
    row->addLayout(texts, 1);
    row->addWidget(textLabel(textOf(order, "share") + u" ج"_s, u"orderShare"_s, box,
                             {0, QFont::DemiBold, {}, false}),
                   0, Qt::AlignVCenter);
    return box;
}

} // namespace

namespace companies_screen {

QString orderDetail(const Json& order) {
    QString detail = textOf(order, "date");
    const QString member = textOf(order, "member_no");
    if (!member.isEmpty())
        detail += u" · عضوية "_s + ltr(member);
    // An order without its list of tests shows its first line alone.
    const Json* tests = field(order, "tests");
    if (tests && tests->is_array()) {
        QStringList names;
        for (const Json& test : *tests)
            names.append(rtl(textForm(test)));
        detail += u'\n' + names.join(u"، "_s);
    }
    return detail;
}

} // namespace companies_screen

CompanyStatementScreen::CompanyStatementScreen(kit::ProviderContainer& container, qint64 companyId,
                                               const kit::PageContext& page, QWidget* parent)
    : ScreenPage(u"كشف الشركة"_s, page, Leading::Back, parent), container_(container),
      companyId_(companyId) {
    setObjectName(u"companyStatementScreen"_s);
    auto home = std::make_shared<QPointer<QWidget>>();
    auto* view = AsyncView<Json>::watching(
        container,
        market_screens::getProvider(companies_screen::office(container)->companyPath(companyId)),
        [this, home](const Json& answer) { return statement(answer, *home); });
    *home = view;
    QPointer<kit::ProviderContainer> c(&container);
    view->setRetry([c] { companies_screen::reloadAll(c); });
    setBody(view);
}

QWidget* CompanyStatementScreen::statement(const Json& answer, QWidget* parent) {
    // An answer without its data map reads as an empty statement; a payment can still be made.
    const Json data = looseObject(answer, "data").value_or(Json::object());
    auto* page = new BodyColumn(700, BodyColumn::Scrolling::Yes, parent);
    page->setObjectName(u"statement"_s);
    QVBoxLayout* column = page->column();
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(8);
    column->addWidget(summaryCard(data, page));

    const QPointer<CompanyStatementScreen> self(this);
    auto* payButton = new BusyButton(
        u"سجّل دفعة من الشركة"_s, [self] { return pay(self); }, std::nullopt, page);
    payButton->setObjectName(u"payButton"_s);
    setIdleIcon(payButton, u"payments"_s);
    column->addWidget(payButton, 0, Qt::AlignLeading);

    for (const Json& payment : objectList(data, "payments"))
        column->addWidget(paymentRow(payment, page));
    for (const Json& order : objectList(data, "orders"))
        column->addWidget(orderCard(order, page));
    column->addStretch(1);
    return page;
}

QCoro::Task<> CompanyStatementScreen::pay(QPointer<CompanyStatementScreen> self) {
    if (!self)
        co_return;
    AskFieldsOptions options;
    options.numbers = {u"amount"_s};
    OrderedTexts fields{{u"amount"_s, u"المبلغ"_s}, {u"note"_s, u"رقم الشيك أو التحويل"_s}};
    const std::shared_ptr<LabOfficeRepository> office = companies_screen::office(self->container_);
    companies_screen::Send send = [office, id = self->companyId_](Json body) {
        return office->payCompany(id, std::move(body));
    };
    std::function<std::optional<Json>(OrderedTexts)> body = companies_screen::paymentBody;
    co_await companies_screen::askAndSend(self.data(), &self->container_, u"دفعة"_s,
                                          std::move(fields), std::move(options), std::move(body),
                                          std::move(send));
}

} // namespace zuvo::lab

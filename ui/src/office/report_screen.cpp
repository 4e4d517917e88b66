/*
 * Shows a facility's report for a chosen number of days as a column of cards. Choosing a period
 * calls showDays, which watches reportProvider under the days and the facility; load turns the
 * days into a first and last date and fetches the report. The view then has cards build the cards
 * that fit the report's kind, each a title over a ledger of label and value lines.
 */
#include "ui/src/office/report_screen.h"

#include "core/src/fmt/fmt.h"
#include "core/src/platform_providers.h"
#include "core/src/providers_office.h"
#include "kit/platform/clock.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/ledger_list.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/segmented_choice.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace zuvo {

using namespace Qt::Literals::StringLiterals;

namespace report_screen {

QString periodDay(QDate day) {
    return QString::number(day.year()) + u"-"_s +
           QString::number(day.month()).rightJustified(2, u'0') + u"-"_s +
           QString::number(day.day()).rightJustified(2, u'0');
}

// A figure without a number is shown by its text as it stands, so it does not turn into a 0.
QString lineValue(const ReportFigure& value) {
    return value.number ? Fmt::n(*value.number) : value.text;
}

namespace {

// Both ends are included, hence days - 1: seven days up to 2026-03-10 start on 2026-03-04. The
// repository is held by value and so outlives the request.
QCoro::Task<SummaryReport> load(std::shared_ptr<FacilityOfficeRepository> office, QDate today,
                                int days) {
    // Calendar days, so that a change of the clocks does not move the first one.
    const QDate from = today.addDays(-(days - 1));
    QString first = periodDay(from);
    QString last = periodDay(today);
    const Json report = co_await office->report(std::move(first), std::move(last));
    co_return SummaryReport::fromJson(report);
}

} // namespace

const kit::AsyncProviderFamily<SummaryReport, ReportKey> reportProvider{
    [](kit::Ref& ref, const ReportKey& key) {
        // Today is read when the report loads and is not part of the key, so a report kept past
        // midnight covers its old dates until it is loaded again.
        const QDate today = ref.read(clockProvider)->now().date();
        return load(ref.watch(facilityOfficeProvider(key.facilityId)), today, key.days);
    }};

} // namespace report_screen

using report_screen::reportProvider;

namespace {

// An absent amount is left to moneyOr and is not formatted as if it were zero.
QString money(const ReportMoney& value) {
    return value ? Fmt::money(*value) : Fmt::moneyOr(nullptr);
}

} // namespace

ReportScreen::ReportScreen(kit::ProviderContainer& container, qint64 facilityId,
                           const kit::PageContext& page, QWidget* parent)
    : ScreenPage(u"التقارير"_s, page, Leading::Back, parent), container_(container),
      facilityId_(facilityId) {
    setObjectName(u"reportScreen"_s);
    auto* body = new BodyColumn(700, BodyColumn::Scrolling::Yes);
    QVBoxLayout* column = body->column();
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    // Each segment's key is its number of days as text: the chosen handler converts it back and
    // showDays selects by it. A further period needs a whole number as its key.
    auto* period = period_ =
        new SegmentedChoice({{u"7"_s, u"٧ أيام"_s}, {u"30"_s, u"٣٠ يوم"_s}, {u"90"_s, u"٩٠ يوم"_s}},
                            u"30"_s, u"reportPeriod"_s, body);
    column->addWidget(period);
    view_ = new AsyncView<SummaryReport>(
        [this](const SummaryReport& report) { return cards(report); }, {}, body);
    view_->setObjectName(u"reportView"_s);
    column->addWidget(view_);
    column->addStretch(1);
    connect(period, &SegmentedChoice::chosen, this,
            [this](const QString& key) { showDays(key.toInt()); });
    setBody(body);
    // Comes last, since it uses both period_ and view_; it also sets the selected segment to match
    // days_.
    showDays(days_);
}

// Each period is an entry of its own in the provider family, so switching only changes which one
// the view watches.
void ReportScreen::showDays(int days) {
    days_ = days;
    period_->setSelected(QString::number(days));
    view_->watch(container_, reportProvider({days_, facilityId_}));
    // The retry loads every period again.
    const QPointer<kit::ProviderContainer> owner(&container_);
    view_->setRetry([owner] {
        if (owner && !owner->isDisposed())
            owner->invalidate(reportProvider);
    });
}

QList<ReportScreen::Line> ReportScreen::counts(const QList<StatusCount>& counts) {
    QList<Line> lines;
    for (const StatusCount& count : counts)
        lines.append({reportStatusLabel(count.status), report_screen::lineValue(count.count)});
    return lines;
}

// Without lines the card holds its title and, if one was given, the muted empty text; a ledger is
// added only when there are rows for it. The frame is made without a parent, so the caller has to
// place it.
QWidget* ReportScreen::card(const QString& title, const QList<Line>& lines,
                            const QString& emptyText) {
    QFrame* frame = zuvo::card(u"reportCard"_s);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);
    column->addWidget(textLabel(title, u"reportCardTitle"_s, frame, {0, QFont::Bold}));
    if (lines.isEmpty() && !emptyText.isEmpty())
        column->addWidget(mutedText(emptyText, u"reportEmpty"_s, frame, 14));
    if (lines.isEmpty())
        return frame;
    // Painted: a period's top items or days may be many.
    auto* list = new LedgerList(
        {{.kind = LedgerColumn::Kind::Text}, {.kind = LedgerColumn::Kind::Amount, .width = 140}},
        frame);
    list->setObjectName(u"reportLines"_s);
    list->setFitsContents(true);
    QList<LedgerRow> rows;
    rows.reserve(lines.size());
    // The id is the row's position, 0 for the first, read before the row is appended. It is unique
    // within one card only.
    for (const Line& line : lines)
        rows.append({.id = qint64(rows.size()), .cells = {line.first, line.second}});
    list->setRows(std::move(rows));
    column->addWidget(list);
    return frame;
}

QWidget* ReportScreen::cards(const SummaryReport& report) {
    auto* cards = new QWidget;
    cards->setObjectName(u"reportCards"_s);
    auto* column = new QVBoxLayout(cards);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // Gives each card its owner as well as its place, so deleting the returned widget deletes them
    // all.
    const auto add = [&](QWidget* card) {
        card->setParent(cards);
        column->addWidget(card);
    };
    // The kind decides which of the report's fields are read, and there is no default branch: a
    // new kind needs its own case, or the column stays empty.
    switch (report.kind) {
    case SummaryReport::Kind::clinic: {
        add(card(u"الإيراد"_s, {{u"المحصّل"_s, money(report.collected)}}));
        QList<Line> doctors;
        for (const ReportEntry& doctor : report.perDoctor)
            doctors.append({rtl(doctor.name) + u" ("_s + Fmt::n(doctor.count) + u" فاتورة)"_s,
                            money(doctor.revenue)});
        add(card(u"حسب الطبيب"_s, doctors, u"لا توجد مدفوعات في هذه الفترة."_s));
        add(card(u"الحجوزات"_s, counts(report.appointments)));
        // A day whose date is missing is shown by its raw text, so its total still appears in the
        // list.
        QList<Line> days;
        for (const ReportDay& day : report.perDay)
            days.append({day.date ? Fmt::day(*day.date) : day.day, money(day.total)});
        add(card(u"حسب اليوم"_s, days));
        break;
    }
    case SummaryReport::Kind::pharmacy: {
        add(card(u"المبيعات"_s, {{u"عدد العمليات"_s, report_screen::lineValue(report.salesCount)},
                                 {u"الإجمالي"_s, money(report.salesTotal)}}));
        QList<Line> items;
        for (const ReportEntry& item : report.topItems)
            items.append({rtl(item.name) + u" × "_s + Fmt::n(item.count), money(item.revenue)});
        add(card(u"الأكثر مبيعًا"_s, items, u"لا توجد مبيعات في هذه الفترة."_s));
        add(card(u"طلبات التطبيق"_s, counts(report.appOrders)));
        break;
    }
    case SummaryReport::Kind::laboratory:
        add(card(u"الطلبات"_s, counts(report.orders)));
        add(card(u"المعمل"_s, {{u"العينات"_s, report_screen::lineValue(report.samples)},
                               {u"قيم معتمدة"_s, report_screen::lineValue(report.approvedValues)},
                               {u"قيم حرجة"_s, report_screen::lineValue(report.criticalValues)}}));
        break;
    }
    return cards;
}

} // namespace zuvo

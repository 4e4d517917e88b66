#pragma once

#include "ui/src/common/screen_page.h"

// moc reads only the class; the C++20 headers below are beyond its parser.
#ifndef Q_MOC_RUN
#include "core/src/models/owner_records.h"
#include "kit/state/provider_container.h"
#include "ui/src/common/async_view.h"
#endif

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QPair>

namespace zuvo {

class SegmentedChoice;

namespace report_screen {

struct ReportKey {
    int days = 30;
    qint64 facilityId = 0;
    bool operator==(const ReportKey&) const = default;
};

// The summary of the last days (today included), its dates taken from the clock at each load;
// dropped when no screen watches it.
extern const kit::AsyncProviderFamily<SummaryReport, ReportKey> reportProvider;

// A day as the report's period writes it: the year as a plain number, month and day in two digits.
QString periodDay(QDate day);

// A line's value: a number, or a text that reads as one, through Fmt::n; any other text as it is.
QString lineValue(const ReportFigure& value);

} // namespace report_screen

// "التقارير" ("reportScreen"): the facility's summary over 7, 30 or 90 days, as the server
// computes it for a laboratory, a clinic or a pharmacy.
class ReportScreen : public ScreenPage {
    Q_OBJECT

public:
    ReportScreen(kit::ProviderContainer& container, qint64 facilityId, const kit::PageContext& page,
                 QWidget* parent = nullptr);

    int days() const { return days_; }
    // Shows the period of days (7, 30 or 90) as if it was chosen.
    void showDays(int days);

private:
    using Line = QPair<QString, QString>;
    QWidget* cards(const SummaryReport& report);
    static QWidget* card(const QString& title, const QList<Line>& lines,
                         const QString& emptyText = {});
    static QList<Line> counts(const QList<StatusCount>& counts);

    kit::ProviderContainer& container_;
    qint64 facilityId_;
    int days_ = 30;
    SegmentedChoice* period_;
    AsyncView<SummaryReport>* view_;
};

} // namespace zuvo

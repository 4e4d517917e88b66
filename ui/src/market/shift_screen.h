#pragma once

#include "ui/src/common/office_rows.h"
#include "ui/src/common/screen_page.h"

// moc reads only the class; the C++20 headers below are beyond its parser.
#ifndef Q_MOC_RUN
#include "core/src/json/json.h"
#include "core/src/repositories/market_repository.h"
#include "kit/state/provider_container.h"
#include "ui/src/common/async_view.h"
#endif

#include <QtCore/QPointer>

namespace zuvo {

// The cash-drawer shift ("shiftScreen"): open the drawer with the cash in it, see what it
// should hold, close it with the counted cash and learn the shortage or surplus. Owners and
// managers also see the last shifts. Everything shown is the server's; every change reloads.
class ShiftScreen : public ScreenPage {
    Q_OBJECT

public:
    ShiftScreen(kit::ProviderContainer& container, qint64 facilityId, bool ownerOrManager,
                const kit::PageContext& page, QWidget* parent = nullptr);

    QString shiftPath() const { return market_->shiftPath(); }
    QString shiftsPath() const { return market_->shiftsPath(); }

private:
    QWidget* buildList(const Json& answer);
    // Each ends when its dialog and request have ended, so its button stays busy until then.
    static QCoro::Task<> openShift(QPointer<ShiftScreen> self);
    static QCoro::Task<> closeShift(QPointer<ShiftScreen> self);
    // After an opening or closing, failed or not: the open shift and the last shifts reload.
    void reload();

    kit::ProviderContainer& container_;
    qint64 facilityId_;
    std::shared_ptr<MarketRepository> market_;
    bool ownerOrManager_;
};

namespace shift_screen {

// The last shifts of a facility, read off the UI thread; dropped when no screen watches them.
extern const kit::AsyncProviderFamily<QList<PastShift>, qint64> pastShiftsProvider;

// The painted row of a shift: the name, when it closed ("مفتوحة" while open) and the
// difference as sent with " ج", green from zero up and red below.
OfficeRow pastShiftRow(qint64 place, const PastShift& shift);

// The last shifts ("pastShifts"), painted and as tall as their rows, from inside the page: rows
// while an answer (also an earlier one) is there, nothing else, no spinner and no error of
// their own.
class PastShifts : public OfficeRowList {
    Q_OBJECT

public:
    PastShifts(kit::ProviderContainer& container, qint64 facilityId, QWidget* parent = nullptr);

private:
    void show(const kit::AsyncValue<QList<PastShift>>& value);

    kit::Subscription subscription_;
};

} // namespace shift_screen

} // namespace zuvo

#pragma once

#include "ui/src/common/screen_page.h"

// moc reads only the class; the C++20 headers below are beyond its parser.
#ifndef Q_MOC_RUN
#include "core/src/json/json.h"
#include "core/src/models/market_office.h"
#include "core/src/repositories/zones_repository.h"
#include "kit/router/router.h"
#include "kit/state/provider_container.h"
#include "ui/src/common/async_view.h"
#include "ui/src/common/office_rows.h"
#endif

#include <QtCore/QPointer>
#include <QtCore/QStringList>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;

namespace zuvo {

class FormField;

// The delivery zones ("zonesScreen"): one painted card per zone ("zonesList") with its switch, the
// tap that edits its numbers and its delete button; "منطقة" adds one through the zone form. Without
// the edit right the list only shows. Every change, failed or not, reloads the list from the
// server.
class ZonesScreen : public ScreenPage {
    Q_OBJECT

public:
    ZonesScreen(kit::ProviderContainer& container, qint64 facilityId, bool canEdit,
                const kit::PageContext& page, QWidget* parent = nullptr);

    QString zonesPath() const { return zones_->zonesPath(); }

private:
    QWidget* buildList(const Json& answer);
    static QList<Keyed<DeliveryZone>> keyedZones(QList<DeliveryZone> zones);
    void showZones(QList<Keyed<DeliveryZone>> records);
    // The zone the list shows under key, when it can be changed.
    std::optional<DeliveryZone> zoneOf(qint64 key) const;
    // The switch, the delete and the tap of the rows.
    void bindZoneActions(OfficeRowList* rows);
    static QCoro::Task<> add(QPointer<ZonesScreen> self);
    static QCoro::Task<> edit(QPointer<ZonesScreen> self, DeliveryZone zone);
    static QCoro::Task<> remove(QPointer<ZonesScreen> self, DeliveryZone zone);
    // Sends the change, shows its failure and reloads the list while the screen is shown.
    using Change = std::function<QCoro::Task<>(const ZonesRepository&)>;
    static QCoro::Task<> run(QPointer<ZonesScreen> self, Change change);
    // Runs the action under key, held by the screen so that a reload's new list sees it.
    void start(const QString& key, std::function<QCoro::Task<>()> action);

    kit::ProviderContainer& container_;
    std::shared_ptr<ZonesRepository> zones_;
    bool canEdit_;
    QPointer<kit::Router> router_;
    // The zones painted now, and their list (there is none while they load or when none).
    QList<Keyed<DeliveryZone>> shown_;
    QPointer<OfficeRowList> list_;
};

namespace zones_screen {

// A zone's three numbers as typed, in the zone form and in the edit alike.
struct ZoneTexts {
    QString fee;
    QString minOrder;
    QString minutes;
};

// The numbers, or the message that refuses the first field that does not read.
struct ZoneReading {
    std::optional<ZoneNumbers> numbers;
    QString refusal;
};

// The fee is required (Arabic-Indic digits too); the minimum order is 0 when blank; the minutes
// are the nearest whole number, halves away from zero, or none when blank. Any other text that
// does not read refuses the zone.
ZoneReading typedNumbers(const ZoneTexts& texts);
QString feeRefusal();

// The second line of a zone's card.
QString zoneDetail(const DeliveryZone& zone);

// The ids of a zone row's painted buttons.
inline constexpr char kSwitch[] = "zoneSwitch";
inline constexpr char kDelete[] = "deleteZoneButton";
// A zone's card: its delete and its switch, both disabled when the zone cannot be changed; only
// the switch, disabled, without the edit right.
OfficeRow zoneRow(const DeliveryZone& zone, bool canEdit);

// "منطقة جديدة": the governorate, the chosen cities in the order chosen, and the numbers. "حفظ"
// closes the page with the new zone (a NewZone in the router's result); leaving otherwise
// returns nothing.
class ZoneForm : public ScreenPage {
    Q_OBJECT

public:
    explicit ZoneForm(const kit::PageContext& page, QWidget* parent = nullptr);

    QString governorate() const { return governorate_; }
    const QStringList& chosen() const { return chosen_; }

private:
    void setGovernorate(const QString& governorate);
    void toggle(const QString& city);
    void showCities();
    void save();

    kit::Router* router_;
    QString governorate_;
    QStringList chosen_;
    QComboBox* governorates_;
    QLabel* count_;
    QWidget* chips_;
    FormField* fee_;
    FormField* minOrder_;
    FormField* minutes_;
};

} // namespace zones_screen

} // namespace zuvo

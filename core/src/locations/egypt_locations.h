#pragma once

#include "core/src/json/json.h"
#include "core/src/locations/server_locations.h"

#include <QCoro/QCoroTask>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <chrono>
#include <optional>
#include <utility>
#include <vector>

namespace zuvo {

struct LocationCity {
    QString name;
    QStringList districts;
    bool operator==(const LocationCity&) const = default;
};

struct LocationGovernorate {
    QString name;
    std::vector<LocationCity> cities;
    bool operator==(const LocationGovernorate&) const = default;
};

// Governorates, each with its cities, each with its districts, in the order offered.
using LocationTree = std::vector<LocationGovernorate>;

// Reads a table written as egypt_locations_table.inc shows. Throws std::invalid_argument on a
// line it cannot read.
LocationTree readLocationTable(QStringView text);

// The built-in table (27 governorates, 151 cities, 411 districts), read once.
const LocationTree& builtInLocations();

// The districts of a city that the built-in table does not hold.
QStringList fallbackDistricts();

// The address levels offered to the forms: the built-in table, whose governorates and cities
// the server's lists replace once a refresh has taken them. Districts always come from the
// built-in table. Nothing is notified when the server lists arrive; forms read them next time.
class LocationLists {
public:
    static constexpr std::chrono::milliseconds refreshTimeout{6'000};

    QStringList governorates() const;
    // Empty without a governorate, or for one the lists in force do not name.
    QStringList cities(const std::optional<QString>& governorate) const;
    // Empty when either is absent; the fallback for a pair the built-in table lacks.
    QStringList districts(const std::optional<QString>& governorate,
                          const std::optional<QString>& city) const;
    bool hasServerLists() const { return server_.has_value(); }

    // GET baseUrl + "/regions" over a connection of its own (only Accept: application/json: no
    // token, no language), giving up after `timeout` of silence or beyond kMaxAnswerBytes, and
    // takes its lists. Never throws: any failure keeps the lists as they were. The object must
    // outlive the task.
    QCoro::Task<> refresh(QString baseUrl, std::chrono::milliseconds timeout = refreshTimeout);

private:
    std::optional<ServerLocations> server_;
};

// The lists of the whole run. The entry point starts refresh() once and does not wait for it.
struct EgyptLocations {
    static QStringList governorates();
    static QStringList cities(const std::optional<QString>& governorate);
    static QStringList districts(const std::optional<QString>& governorate,
                                 const std::optional<QString>& city);
    // Loads the server lists from ZuvoConfig::apiBaseUrl(); swallows every failure.
    static QCoro::Task<> refresh();

    static LocationLists& shared();
};

} // namespace zuvo

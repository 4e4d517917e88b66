#pragma once

#include "core/src/json/json.h"
#include "tests/support/core/stand_in_server.h"

#include <QtCore/QString>

namespace zuvo::test::money {

// The money settings of a small laboratory as the stand-in server answers them: two pending
// payments (one with the proof attachment 31) and a rejected one, three payment accounts, a
// deposit share of 25 %, three services and one contract with two grades.
Json paymentsAnswer();
Json accountsAnswer();
Json profileAnswer();
Json servicesAnswer();
Json contractsAnswer();

// "/provider/<facility>" + tail.
QString pathOf(qint64 facilityId, const QString& tail = {});

// Answers every read of the money screens for the facility with the answers above, and accepts
// their changes.
void serveMoney(StandInServer& server, qint64 facilityId);

} // namespace zuvo::test::money

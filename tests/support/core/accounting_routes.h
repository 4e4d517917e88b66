#pragma once

#include "core/src/json/json.h"
#include "tests/support/core/stand_in_server.h"

#include <QtCore/QString>

namespace zuvo::test::accounting {

// The books of a small laboratory as the stand-in server answers them.
Json summaryAnswer();
Json incomeStatementAnswer();
Json trialBalanceAnswer();
Json balanceSheetAnswer();
Json accountsAnswer();
Json journalsAnswer();
Json treasuriesAnswer();
Json expensesAnswer();
Json closingsAnswer();
Json ledgerAnswer();

// "/provider/<facility>/accounting" + tail.
QString pathOf(qint64 facilityId, const QString& tail);

// Answers every read of the accounting screen for the facility with the answers above, and
// accepts its changes.
void serveBooks(StandInServer& server, qint64 facilityId);

} // namespace zuvo::test::accounting

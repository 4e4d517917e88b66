/*
 * Drives askMyPosition against a fake position service set up from a table of cases. The calls it
 * expects trace the path: ask whether the service is on, check the permission, request it only
 * when it is plainly denied, then read the position. A refusal at one step ends the task there
 * with no point and one message on the page. The point, the message and the recorded calls are
 * compared for each case, so both the outcome and the way to it are fixed.
 */
#include "ui/src/location/ask_my_position.h"

#include "tests/support/core/qt_printers.h"
#include "tests/support/core/run_task.h"
#include "tests/support/ui/shown_message.h"
#include "tests/support/widgets/widget_helpers.h"

#include <gtest/gtest.h>

#include <QtWidgets/QWidget>

#include <memory>
#include <vector>

namespace zuvo::test {
namespace {

using namespace Qt::StringLiterals;
using kit::FakePositionService;
using kit::GeoPoint;
using kit::LocationPermission;
using kit::PositionError;

const QString kGps = u"شغّل الموقع (GPS) وحاول مجددًا."_s;
const QString kPermission = u"نحتاج إذن الموقع لنرتّب بالأقرب. يمكنك اختيار المحافظة بدلًا من ذلك."_s;
const QString kFailed = u"تعذّر تحديد موقعك، اختر المحافظة بدلًا من ذلك."_s;

TEST(AskMyPositionTest, EachRefusalEndsInAbsentWithItsMessage) {
    struct Case {
        const char* name;
        bool enabled = true;
        LocationPermission permission = LocationPermission::granted;
        LocationPermission answer = LocationPermission::granted;
        std::optional<GeoPoint> position = GeoPoint{25.6872, 32.6396};
        // Tells two missing positions apart: with no position, unavailable ends in kFailed, while
        // accessDenied ends in kPermission although the permission check had said granted.
        PositionError::Kind failure = PositionError::Kind::unavailable;
        std::optional<GeoPoint> result;
        // Left unset in the rows that yield a point. A null QString equals an empty one, so those
        // rows also require that no message is shown.
        QString message;
        // Compared as a whole list, so order and repeats count: after deniedForever, a
        // requestPermission call would fail the row even if the message were right.
        QStringList calls;
    };
    const std::vector<Case> cases = {
        {.name = "granted",
         .result = GeoPoint{25.6872, 32.6396},
         .calls = {u"serviceEnabled"_s, u"checkPermission"_s, u"currentPosition"_s}},
        {.name = "service off", .enabled = false, .message = kGps, .calls = {u"serviceEnabled"_s}},
        {.name = "denied, then granted",
         .permission = LocationPermission::denied,
         .result = GeoPoint{25.6872, 32.6396},
         .calls = {u"serviceEnabled"_s, u"checkPermission"_s, u"requestPermission"_s,
                   u"currentPosition"_s}},
        {.name = "denied, then denied",
         .permission = LocationPermission::denied,
         .answer = LocationPermission::denied,
         .message = kPermission,
         .calls = {u"serviceEnabled"_s, u"checkPermission"_s, u"requestPermission"_s}},
        {.name = "denied, then denied for ever",
         .permission = LocationPermission::denied,
         .answer = LocationPermission::deniedForever,
         .message = kPermission,
         .calls = {u"serviceEnabled"_s, u"checkPermission"_s, u"requestPermission"_s}},
        {.name = "denied for ever: not asked again",
         .permission = LocationPermission::deniedForever,
         .message = kPermission,
         .calls = {u"serviceEnabled"_s, u"checkPermission"_s}},
        {.name = "no fix",
         .position = std::nullopt,
         .message = kFailed,
         .calls = {u"serviceEnabled"_s, u"checkPermission"_s, u"currentPosition"_s}},
        {.name = "the system refuses the fix",
         .position = std::nullopt,
         .failure = PositionError::Kind::accessDenied,
         .message = kPermission,
         .calls = {u"serviceEnabled"_s, u"checkPermission"_s, u"currentPosition"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new page and a new service per case keep an earlier message or call list out of the
        // next comparison.
        QWidget page;
        page.resize(400, 300);
        page.show();
        auto service = std::make_shared<FakePositionService>();
        service->enabled = c.enabled;
        service->permission = c.permission;
        service->answerToRequest = c.answer;
        service->position = c.position;
        service->failure = c.failure;
        EXPECT_EQ(runTask(askMyPosition(&page, service)), c.result);
        EXPECT_EQ(shownMessage(&page), c.message);
        EXPECT_EQ(service->calls, c.calls);
    }
}

} // namespace
} // namespace zuvo::test

/*
 * Checks what a service's switch shows while its change is pending and after the list has been
 * fetched again. Each case loads one active service, clicks its switch, and swaps the list answer
 * while the PATCH reply is still held back. The next GET therefore returns what the case says the
 * server now stores. Both cases run in one test body, so the fixture is torn down and given a new
 * app at the end of each pass.
 */
#include "tests/ui/money/money_fixture.h"
#include "ui/src/common/switch.h"
#include "ui/src/money/price_list_screen.h"

#include <chrono>
#include <vector>

namespace zuvo::test {
namespace {

using namespace std::chrono_literals;

class PriceListStatesTest : public MoneyFixture {};

// A turned switch keeps the stored state while its change runs, then shows what the reload
// says: the new state once saved, the old one when refused.
TEST_F(PriceListStatesTest, TheSwitchShowsTheStoredState) {
    struct Case {
        const char* name;
        int status;
        bool reloaded; // is_active in the reload
    };
    const std::vector<Case> cases = {{"saved", 200, false}, {"refused", 422, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server().on(
            get, servicesPath,
            Answer::json(json(
                R"({"data":[{"id":1,"kind":"visit","name":"كشف","price":1,"is_active":true}]})")));
        // The 300 ms delay leaves time to look at the switch and to replace the list answer below
        // before the reply arrives.
        server().on(patch, servicesPath + u"/1"_s,
                    Answer::json(json(R"({"message":"لا"})"), c.status).after(300ms));
        open([this](const kit::PageContext& page) {
            return new PriceListScreen(container(), kFacility, page);
        });
        ASSERT_TRUE(waitUntil([&] { return named<Switch>(u"serviceSwitch"_s) != nullptr; }));
        EXPECT_TRUE(named<Switch>(u"serviceSwitch"_s)->isChecked());
        ASSERT_TRUE(click(named<Switch>(u"serviceSwitch"_s)));
        ASSERT_TRUE(waitUntil([&] { return count(patch, servicesPath + u"/1"_s) == 1; }));
        EXPECT_TRUE(named<Switch>(u"serviceSwitch"_s)->isChecked()) << "the stored state";
        server().on(get, servicesPath,
                    Answer::json(json(c.reloaded ? R"({"data":[{"id":1,"kind":"visit",
                        "name":"كشف","price":1,"is_active":true}]})"
                                                 : R"({"data":[{"id":1,"kind":"visit",
                        "name":"كشف","price":1,"is_active":false}]})")));
        ASSERT_TRUE(waitUntil([&] { return count(get, servicesPath) >= 2; }));
        // The switch is looked up again on each poll and may be missing for a moment. In the
        // refused case it is checked all along, so the second GET and the enabled state are what
        // show that the change has ended.
        ASSERT_TRUE(waitUntil([&] {
            Switch* toggle = named<Switch>(u"serviceSwitch"_s);
            return toggle && toggle->isChecked() == c.reloaded && toggle->isEnabled();
        }));
        // The request counts must start again for the next case. After the last case, the new app
        // is there for the TearDown that gtest itself runs.
        TearDown();
        app.emplace();
    }
}

} // namespace
} // namespace zuvo::test

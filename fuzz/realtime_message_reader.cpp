// readRealtimeMessage and realtimeStepOf: one text message of the realtime socket and what it
// asks of the client; realtimeAuthOf: the service's authorisation answer.
#include "core/src/realtime/realtime_message.h"
#include "fuzz/fuzz_support.h"

using namespace zuvo;
using namespace zuvo::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView text(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<RealtimeMessage> message = readRealtimeMessage(text);
    const RealtimeStep step = realtimeStepOf(text);
    if (const std::optional<Json> answer = jsonOf(data, size))
        realtimeAuthOf(*answer);
    if (!message) {
        FUZZ_CHECK(step.kind == RealtimeStep::Kind::none);
        return 0;
    }
    switch (step.kind) {
    case RealtimeStep::Kind::established:
        FUZZ_CHECK(message->event == u"pusher:connection_established");
        FUZZ_CHECK(!step.activitySeconds ||
                   (*step.activitySeconds >= 1 && *step.activitySeconds <= 120));
        break;
    case RealtimeStep::Kind::subscribed:
    case RealtimeStep::Kind::refused:
    case RealtimeStep::Kind::event:
        // Only a channel of ours, named without its prefix.
        FUZZ_CHECK(message->channel == kPrivateChannelPrefix.toString() + step.channel);
        break;
    case RealtimeStep::Kind::ping:
    case RealtimeStep::Kind::none:
        break;
    }
    if (step.kind == RealtimeStep::Kind::event)
        FUZZ_CHECK(step.data == message->data && !step.event.startsWith(u"pusher:") &&
                   !step.event.startsWith(u"pusher_internal:"));
    FUZZ_CHECK(jsonOf(data, size).has_value());
    // The data a listener gets can be copied and written again, whatever it nests.
    const QByteArray written = dumpJson(message->data);
    FUZZ_CHECK(!written.isEmpty());
    if (message->data.is_object() || message->data.is_array())
        FUZZ_CHECK(!nestsTooDeep(written));
    return 0;
}

// readRealtimeMessage: one text message of the realtime socket.
#include "core/src/realtime/realtime_message.h"
#include "fuzz/fuzz_support.h"

using namespace zuvo;
using namespace zuvo::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView text(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<RealtimeMessage> message = readRealtimeMessage(text);
    if (!message)
        return 0;
    FUZZ_CHECK(jsonOf(data, size).has_value());
    // The data a listener gets can be copied and written again, whatever it nests.
    const QByteArray written = dumpJson(message->data);
    FUZZ_CHECK(!written.isEmpty());
    if (message->data.is_object() || message->data.is_array())
        FUZZ_CHECK(!nestsTooDeep(written));
    return 0;
}

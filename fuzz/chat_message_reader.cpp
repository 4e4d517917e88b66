// ChatMessage::fromJson, its attachments and its text test.
#include "core/src/models/chat_message.h"
#include "fuzz/fuzz_support.h"

using namespace zuvo;
using namespace zuvo::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<Json> input = jsonOf(data, size);
    if (!input)
        return 0;
    std::optional<ChatMessage> message;
    if (!readsOrRefuses([&] { message = ChatMessage::fromJson(*input); }))
        return 0;
    checkCopyEqual(*message);
    FUZZ_CHECK(!message->hasText() || (message->body && !message->body->trimmed().isEmpty()));
    for (const ChatAttachment& attachment : message->attachments)
        checkCopyEqual(attachment);
    return 0;
}

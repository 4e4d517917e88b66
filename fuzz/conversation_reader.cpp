// Conversation::fromJson and what the chat list derives from it.
#include "core/src/models/conversation.h"
#include "fuzz/fuzz_support.h"

using namespace zuvo;
using namespace zuvo::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<Json> input = jsonOf(data, size);
    if (!input)
        return 0;
    std::optional<Conversation> conversation;
    if (!readsOrRefuses([&] { conversation = Conversation::fromJson(*input); }))
        return 0;
    checkCopyEqual(*conversation);
    // Unread needs a last message after the facility's last read.
    FUZZ_CHECK(!conversation->hasUnread() || conversation->lastMessageAt);
    (void)conversation->facilityType();
    return 0;
}

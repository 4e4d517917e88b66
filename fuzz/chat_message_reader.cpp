// ChatMessage::fromJson, its attachments and its text test; and a thread's answer read a slice
// at a time from its text (readListInSlices, then ChatMessage::listFrom) gives what the whole
// text's parse, read in order, gives: the same messages or the same error.
#include "core/src/json/json_list.h"
#include "core/src/models/chat_message.h"
#include "fuzz/fuzz_support.h"

#include <string>
#include <variant>

using namespace zuvo;
using namespace zuvo::fuzz;

namespace {

using Outcome = std::variant<QList<ChatMessage>, std::string>;

// The messages read, or the message of the RecordError that refused them.
template <class Read> Outcome outcome(Read&& read) {
    try {
        return read();
    } catch (const RecordError& e) {
        return std::string(e.what());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView text(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<Json> input = jsonOf(data, size);
    if (const std::optional<ListRead<UnsettledMessage>> list =
            readListInSlices<UnsettledMessage>(text, "data", UnsettledMessage::fromJson)) {
        FUZZ_CHECK(input);
        FUZZ_CHECK(outcome([&] { return ChatMessage::listFrom(*list); }) ==
                   outcome([&] { return ChatMessage::listFromJson(*input); }));
    }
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

// ChatMessage::fromJson, its attachments and its text test; and a thread's answer read a slice
// at a time from its text (readListInSlices, then ChatMessage::listFrom) gives what the whole
// text's parse, read in order, gives: the same messages or the same error; its first messages
// read from the start of the text (listStart, readElements, listFrom), as the newest of a long
// thread show first, are the first of those messages.
#include "core/src/json/json_list.h"
#include "core/src/models/chat_message.h"
#include "fuzz/fuzz_support.h"

#include <algorithm>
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
        const Outcome whole = outcome([&] { return ChatMessage::listFromJson(*input); });
        FUZZ_CHECK(outcome([&] { return ChatMessage::listFrom(*list); }) == whole);
        if (const auto* messages = std::get_if<QList<ChatMessage>>(&whole)) {
            for (const std::size_t count : {std::size_t(2), std::size_t(50)}) {
                const ListStart start = listStart(text, "data", count);
                FUZZ_CHECK(start.state == ListStart::Found);
                std::optional<ListRead<UnsettledMessage>> first =
                    readElements<UnsettledMessage>(start.elements, UnsettledMessage::fromJson);
                FUZZ_CHECK(first);
                FUZZ_CHECK(outcome([&] { return ChatMessage::listFrom(std::move(*first)); }) ==
                           Outcome(messages->first(std::min(messages->size(), qsizetype(count)))));
            }
        }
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

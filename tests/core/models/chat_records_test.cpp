/*
 * Checks how conversations and their messages are read from JSON, and when a conversation counts
 * as unread. Ids, dates and side names are lenient, while a body that is no text or a nested value
 * of the wrong shape raises RecordError. The last test reads one long thread twice, once in slices
 * and once as a whole, and requires the same messages or the same error text from both. Slices
 * first give unsettled messages, and their errors surface only when these are turned into the
 * final list.
 */
#include "core/src/json/json_list.h"
#include "core/src/json/record_reader.h"
#include "core/src/models/chat_message.h"
#include "core/src/models/conversation.h"
#include "tests/core/repositories/repository_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

using namespace zuvo;
using namespace zuvo::test;

TEST(ConversationTest, MissingKeysTakeTheirDefaults) {
    // A missing key, a null and an empty patient object lead to the same default conversation, and
    // so does an id that is no number. The name then falls back to a fixed word, so a list always
    // has something to show.
    for (const char* text : {R"({})", R"({"patient":null,"provider":null,"last_message":null})",
                             R"({"id":"x","patient":{}})"}) {
        const Conversation c = Conversation::fromJson(parsed(text));
        EXPECT_EQ(c, Conversation()) << text;
        EXPECT_EQ(c.name, q("محادثة")) << text;
        EXPECT_FALSE(c.hasUnread()) << text;
    }
}

TEST(ConversationTest, ReadsEveryKey) {
    // The id arrives as text and reads as 17. The last date cannot be parsed and reads as never
    // read, without failing the rest.
    const Conversation c = Conversation::fromJson(parsed(R"({
        "id": "17", "patient": {"name": "Mona أحمد"}, "provider": {"type": "lab"},
        "last_message": {"body": "النتيجة جاهزة؟", "sender_side": "patient"},
        "last_message_at": "2024-05-01T10:00:00Z", "user_read_at": "2024-05-01T09:00:00Z",
        "provider_read_at": "not a date"})"));
    EXPECT_EQ(c.id, 17);
    EXPECT_EQ(c.name, q("Mona أحمد"));
    EXPECT_EQ(c.facilityTypeText, QStringLiteral("lab"));
    EXPECT_EQ(c.facilityType(), FacilityType(FacilityType::lab));
    EXPECT_EQ(c.lastBody, q("النتيجة جاهزة؟"));
    EXPECT_EQ(c.lastSenderSide, ChatSide(ChatSide::patient));
    EXPECT_EQ(
        c.lastMessageAt,
        QDateTime::fromString(QStringLiteral("2024-05-01T10:00:00Z"), Qt::ISODate).toLocalTime());
    EXPECT_EQ(c.userReadAt, QDateTime(QDate(2024, 5, 1), QTime(9, 0), Qt::UTC).toLocalTime());
    EXPECT_FALSE(c.providerReadAt);
}

TEST(ConversationTest, UnknownTypesAndSidesKeepTheirText) {
    // A fractional id is not rounded: 2.5 reads as 0, the default.
    const Conversation c = Conversation::fromJson(parsed(
        R"({"id":2.5,"patient":{"name":5},"provider":{"type":"hospital"},
            "last_message":{"sender_side":"bot"}})"));
    EXPECT_EQ(c.id, 0);
    EXPECT_EQ(c.name, QStringLiteral("5"));
    EXPECT_EQ(c.facilityTypeText, QStringLiteral("hospital"));
    // The two unknown words are handled differently: an unknown facility type reads as absent with
    // its text kept beside it, while an unknown side is present as other and carries its own text.
    EXPECT_FALSE(c.facilityType());
    ASSERT_TRUE(c.lastSenderSide);
    EXPECT_EQ(*c.lastSenderSide, ChatSide::other);
    EXPECT_EQ(c.lastSenderSide->text(), QStringLiteral("bot"));
}

TEST(ConversationTest, WrongShapesFailTheReading) {
    // A number is accepted as the patient's name above, but a body of 5 is refused here, and so is
    // a side that is a boolean.
    for (const char* text :
         {R"({"patient":"Mona"})", R"({"provider":[]})", R"({"last_message":"hi"})",
          R"({"last_message":{"body":5}})", R"({"last_message":{"sender_side":true}})"})
        EXPECT_THROW(Conversation::fromJson(parsed(text)), RecordError) << text;
}

// A conversation is unread when the last message has a time and a side other than the facility's,
// and that time is later than the facility's read time or there is none. Equal times count as
// read: 12:00 at +02:00 is the same instant as 10:00 UTC.
TEST(ConversationTest, UnreadWhenThePatientWroteAfterTheFacilityRead) {
    struct Case {
        const char* name;
        const char* side; // nullptr: no sender side
        const char* lastAt;
        const char* readAt;
        bool unread;
    };
    const std::vector<Case> cases = {
        {"patient, never read", "patient", "2024-05-01T10:00:00Z", nullptr, true},
        {"patient, read earlier", "patient", "2024-05-01T10:00:00Z", "2024-05-01T09:59:59Z", true},
        {"patient, read at the same time", "patient", "2024-05-01T10:00:00Z",
         "2024-05-01T12:00:00+02:00", false},
        {"patient, read later", "patient", "2024-05-01T10:00:00Z", "2024-05-01T10:05:00Z", false},
        {"facility wrote last", "provider", "2024-05-01T10:00:00Z", nullptr, false},
        {"another side wrote last", "system", "2024-05-01T10:00:00Z", nullptr, true},
        {"no sender side", nullptr, "2024-05-01T10:00:00Z", nullptr, false},
        {"no last message time", "patient", nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        Json obj = {{"id", 1}};
        // A null pointer leaves its key out, so the reader meets a missing key and not a null
        // value.
        if (c.side)
            obj["last_message"] = {{"sender_side", c.side}};
        if (c.lastAt)
            obj["last_message_at"] = c.lastAt;
        if (c.readAt)
            obj["provider_read_at"] = c.readAt;
        EXPECT_EQ(Conversation::fromJson(obj).hasUnread(), c.unread) << c.name;
    }
}

TEST(ChatMessageTest, MissingKeysTakeTheirDefaults) {
    // A date that cannot be parsed leaves no creation time, so the message still equals a default
    // one. Its side defaults to patient.
    const ChatMessage m = ChatMessage::fromJson(parsed(R"({"created_at":"yesterday"})"));
    EXPECT_EQ(m, ChatMessage());
    EXPECT_EQ(m.senderSide, ChatSide::patient);
    EXPECT_EQ(m.senderSide.text(), QStringLiteral("patient"));
    EXPECT_FALSE(m.hasText());
}

TEST(ChatMessageTest, ReadsEveryKey) {
    const ChatMessage m = ChatMessage::fromJson(parsed(R"({
        "id": 120, "conversation_id": "17", "sender_side": "provider", "body": "أهلًا CBC",
        "attachments": [{"id": "9", "mime": "image/jpeg", "name": "scan.jpg"}, {}],
        "created_at": "2024-05-01T10:00:00.123456+02:00"})"));
    EXPECT_EQ(m.id, 120);
    EXPECT_EQ(m.conversationId, 17);
    EXPECT_EQ(m.senderSide, ChatSide::provider);
    EXPECT_EQ(m.body, q("أهلًا CBC"));
    ASSERT_EQ(m.attachments.size(), 2);
    EXPECT_EQ(m.attachments[0],
              (ChatAttachment{9, QStringLiteral("image/jpeg"), QStringLiteral("scan.jpg")}));
    // An empty attachment object is kept as a default attachment and not skipped, so the count
    // matches the answer.
    EXPECT_EQ(m.attachments[1], ChatAttachment());
    ASSERT_TRUE(m.createdAt);
    // Ten o'clock at +02:00 is 08:00 UTC. QTime holds milliseconds, so .123456 is cut to 123.
    EXPECT_EQ(m.createdAt->toUTC().time(), QTime(8, 0, 0, 123));
    EXPECT_TRUE(m.hasText());
}

TEST(ChatMessageTest, SenderSideAndTextAreReadLeniently) {
    struct Case {
        const char* json;
        ChatSide::Value side;
        const char* sideText;
        bool hasText;
    };
    // Only a body with something besides white space counts as text, so blanks or a line break
    // with a tab do not. Sides compare exactly: "Provider" becomes other and keeps its spelling,
    // the number 5 becomes other with the text "5", and null falls back to patient.
    const std::vector<Case> cases = {
        {R"({"sender_side":"patient","body":" x "})", ChatSide::patient, "patient", true},
        {R"({"sender_side":"bot","body":"   "})", ChatSide::other, "bot", false},
        {R"({"sender_side":5,"body":""})", ChatSide::other, "5", false},
        {R"({"sender_side":null,"body":null})", ChatSide::patient, "patient", false},
        {R"({"sender_side":"Provider","body":"\n\t"})", ChatSide::other, "Provider", false},
    };
    for (const Case& c : cases) {
        const ChatMessage m = ChatMessage::fromJson(parsed(c.json));
        EXPECT_EQ(m.senderSide, c.side) << c.json;
        EXPECT_EQ(m.senderSide.text(), QString::fromUtf8(c.sideText)) << c.json;
        EXPECT_EQ(m.hasText(), c.hasText) << c.json;
    }
}

TEST(ChatMessageTest, WrongShapesFailTheReading) {
    // Attachments must be a list of objects, and their mime and name must be texts; one bad
    // element fails the whole message.
    for (const char* text : {R"({"body":5})", R"({"attachments":{}})", R"({"attachments":[1]})",
                             R"({"attachments":[{"mime":3}]})", R"({"attachments":[{"name":[]}]})"})
        EXPECT_THROW(ChatMessage::fromJson(parsed(text)), RecordError) << text;
}

namespace {

// What reading a thread's answer gives: its messages, or the message of its RecordError.
std::variant<QList<ChatMessage>, std::string>
outcome(const std::function<QList<ChatMessage>()>& read) {
    // Turning the error into a value lets two readings be compared in one check, whether they
    // succeed or fail. The text is copied into a string because what() points into the exception,
    // which ends with the handler. Other exceptions pass through and fail the test.
    try {
        return read();
    } catch (const RecordError& e) {
        return std::string(e.what());
    }
}

} // namespace

TEST(ChatMessageTest, AThreadReadInSlicesIsTheWholeAnswerReadInOrder) {
    constexpr int kMessages = 450; // a few slices
    // The answer's text; odd replaces the message at its index.
    const auto answer = [](const std::vector<std::pair<int, std::string>>& odd) {
        std::string text = R"({"data":[)";
        for (int i = 0; i < kMessages; ++i) {
            if (i)
                text += ',';
            // The search goes through the whole list, so replacements may be given in any order,
            // as the case with 420 before 120 does.
            const auto found = std::find_if(odd.begin(), odd.end(),
                                            [i](const auto& row) { return row.first == i; });
            if (found != odd.end()) {
                text += found->second;
                continue;
            }
            // Ids count down from 1000, so a list that came back sorted by id would show. The day
            // runs from 1 to 9, which keeps the date at two digits behind the fixed 0.
            text += R"({"id":)" + std::to_string(1000 - i) + R"(,"sender_side":")" +
                    (i % 3 ? "patient" : "provider") + R"(","body":"رسالة )" + std::to_string(i) +
                    R"(","created_at":"2026-03-0)" + std::to_string(1 + i % 9) +
                    R"(T10:00:00Z","attachments":[]})";
        }
        return text + R"(],"meta":{"total":450}})";
    };
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::string>> odd;
        bool reads;
    };
    // The odd messages sit far apart so that they fall into different slices, and one replaces the
    // very last message, at index 449.
    const std::vector<Case> cases = {
        {"every message reads", {}, true},
        {"lenient keys read as the whole read reads them",
         {{3, R"({"id":"x","sender_side":7,"created_at":"soon","attachments":null})"},
          {260, R"({"body":null,"attachments":[{"id":"9"}]})"},
          {449, "{}"}},
         true},
        {"a message whose body is no text, deep in the list", {{333, R"({"body":5})"}}, false},
        {"two bad messages in slices apart",
         {{420, R"({"body":[]})"}, {120, R"({"attachments":{}})"}},
         false},
        // The whole read checks every element before it reads any.
        {"an element that is no object, after a bad message",
         {{10, R"({"body":1})"}, {400, "7"}},
         false},
        {"null in the list", {{200, "null"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = answer(c.odd);
        // The view does not own its bytes, so the answer's text must stay alive while it is read.
        const auto sliced = readListInSlices<UnsettledMessage>(QByteArrayView(text), "data",
                                                               UnsettledMessage::fromJson);
        // Slicing must succeed even for the cases that fail later: a bad message is carried along
        // here and not reported yet.
        ASSERT_TRUE(sliced);
        const auto read = outcome([&] { return ChatMessage::listFrom(*sliced); });
        const Json whole = parseJson(QByteArrayView(text)).value();
        // The error texts are compared too, so with several bad messages both ways must report the
        // same one. With a wrong body at 10 and a bare 7 at 400, the error must be the one for
        // 400, although a reader going message by message would meet 10 first.
        EXPECT_EQ(read, outcome([&] { return ChatMessage::listFromJson(whole); }));
        // Two readings that fail alike would pass the comparison above, so whether the case should
        // read at all is checked separately. It also guards std::get below, which throws when the
        // variant holds the error.
        ASSERT_EQ(std::holds_alternative<QList<ChatMessage>>(read), c.reads);
        if (c.reads) {
            const QList<ChatMessage>& messages = std::get<QList<ChatMessage>>(read);
            ASSERT_EQ(messages.size(), kMessages);
            EXPECT_EQ(messages[0].id, 1000);
            // Without replacements the last id is 1000 - 450 + 1 = 551. In the lenient case the
            // last message is an empty object, whose id defaults to 0.
            EXPECT_EQ(messages[kMessages - 1].id, c.odd.empty() ? 1000 - kMessages + 1 : 0);
        }
    }
}

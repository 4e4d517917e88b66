/*
 * Reads one row of the conversation list and answers two questions about it: which facility type
 * it names and whether the facility has something unread. fromJson fills the optional fields that
 * both queries read later, so a field left absent decides their result.
 */
#include "core/src/models/conversation.h"

#include "core/src/json/record_reader.h"

namespace zuvo {

std::optional<FacilityType> Conversation::facilityType() const {
    if (!facilityTypeText)
        return std::nullopt;
    // Compares with the exact name of each type; any other text yields nullopt, though
    // facilityTypeText still holds it.
    for (const FacilityType::Value value :
         {FacilityType::clinic, FacilityType::pharmacy, FacilityType::lab, FacilityType::radiology})
        if (FacilityType(value).name() == *facilityTypeText)
            return FacilityType(value);
    return std::nullopt;
}

bool Conversation::hasUnread() const {
    if (!lastSenderSide || *lastSenderSide == ChatSide::provider || !lastMessageAt)
        return false;
    // No read time means never read, hence unread. A message at 10:05 is unread after a read at
    // 10:00.
    return !providerReadAt || *providerReadAt < *lastMessageAt;
}

Conversation Conversation::fromJson(const Json& obj) {
    Conversation c;
    c.id = lenientInt(obj, "id").value_or(0);
    const std::optional<Json> patient = optObject(obj, "patient");
    const std::optional<Json> provider = optObject(obj, "provider");
    const std::optional<Json> last = optObject(obj, "last_message");
    // Without a patient, or with a missing or null name, the struct's default name stays.
    if (patient)
        if (const Json* name = field(*patient, "name"))
            c.name = textForm(*name);
    if (provider)
        c.facilityTypeText = optText(*provider, "type");
    if (last) {
        c.lastBody = optText(*last, "body");
        if (const std::optional<QString> side = optText(*last, "sender_side"))
            c.lastSenderSide = ChatSide::parse(*side);
    }
    c.lastMessageAt = lenientDate(obj, "last_message_at");
    c.userReadAt = lenientDate(obj, "user_read_at");
    c.providerReadAt = lenientDate(obj, "provider_read_at");
    return c;
}

} // namespace zuvo

#pragma once

#include "core/src/json/json.h"
#include "core/src/models/chat_side.h"
#include "core/src/models/facility_type.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

namespace zuvo {

// One conversation between the facility and a patient, as the conversation list shows it.
// patient, provider and last_message must each be an object or absent.
struct Conversation {
    qint64 id = 0;
    QString name = QStringLiteral(u"محادثة"); // the patient's name
    std::optional<QString> facilityTypeText;  // provider.type as sent
    std::optional<QString> lastBody;
    std::optional<ChatSide> lastSenderSide;
    std::optional<QDateTime> lastMessageAt;
    std::optional<QDateTime> userReadAt;     // when the patient last read it
    std::optional<QDateTime> providerReadAt; // when the facility last read it

    // The type named by facilityTypeText; absent when it names none of the four.
    std::optional<FacilityType> facilityType() const;
    // The last message is the patient's (or of a side that is not the facility) and came after
    // the facility last read the conversation; a read time equal to it counts as read.
    bool hasUnread() const;

    static Conversation fromJson(const Json& obj);

    bool operator==(const Conversation&) const = default;
};

} // namespace zuvo

/*
 * Maps a sender side between its wire text and its enumeration value; one built from the bare
 * value other has empty text, while parse keeps the text.
 */
#include "core/src/models/chat_side.h"

namespace zuvo {

ChatSide::ChatSide(Value value)
    : value_(value), text_(value == provider  ? QStringLiteral("provider")
                           : value == patient ? QStringLiteral("patient")
                                              : QString()) {}

ChatSide ChatSide::parse(const QString& text) {
    if (text == u"patient")
        return ChatSide(patient);
    if (text == u"provider")
        return ChatSide(provider);
    return ChatSide(other, text);
}

} // namespace zuvo

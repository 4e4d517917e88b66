#pragma once

#include "core/src/json/json.h"

#include <QtCore/QtGlobal>

namespace zuvo {

// What an opened push message shows: its order, else its conversation, else the home page.
struct PushTarget {
    enum class Kind { home, order, conversation };
    Kind kind = Kind::home;
    qint64 id = 0;

    bool operator==(const PushTarget&) const = default;
};

// Read from a push message's data: `order_id`, else `conversation_id`, each a whole number (or
// its digits as text); a key that is absent, null or anything else counts as absent.
PushTarget pushTargetOf(const Json& data);

} // namespace zuvo

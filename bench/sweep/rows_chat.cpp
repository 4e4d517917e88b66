// The sweep's rows of the chat: the list of conversations and a thread.

#include "bench/sweep/sweep_rows.h"

namespace {

using namespace bench;
using namespace bench::sweep;
using namespace Qt::StringLiterals;

const Rows chatRows{{
    {.name = "chat list",
     .location = u"/chat"_s,
     .fill = [](Server& s) { s.get(u"/provider/12/chat"_s, conversations(500)); },
     .shows = u"conversationList"_s},
    {.name = "chat thread",
     .location = u"/chat/9"_s,
     .fill =
         [](Server& s) { s.get(u"/provider/12/chat/9/messages"_s, messages(9, 100'000, 2000)); },
     .shows = u"messageList"_s},
}};

} // namespace

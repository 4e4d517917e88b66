// The small answers of actions (ids suggested, a count added, a code, a link, a message) and the
// page an opened push message names.
#include "core/src/models/action_answers.h"
#include "core/src/models/push_target.h"
#include "fuzz/fuzz_support.h"

using namespace zuvo;
using namespace zuvo::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<Json> input = jsonOf(data, size);
    if (!input)
        return 0;
    const QSet<qint64> ids = idsOfAnswer(*input);
    const Json* list = field(*input, "data");
    FUZZ_CHECK(ids.size() <= (list && list->is_array() ? qsizetype(list->size()) : 0));
    FUZZ_CHECK(!addedCountOf(*input).isEmpty() || field(*input, "added"));
    codeOfAnswer(*input);
    urlOfAnswer(*input);
    const QString fallback = QStringLiteral("fallback");
    const QString message = messageOrFallback(*input, fallback);
    FUZZ_CHECK(!message.isEmpty());

    const PushTarget target = pushTargetOf(*input);
    FUZZ_CHECK(target.id >= 0);
    FUZZ_CHECK(target.kind != PushTarget::Kind::home || target.id == 0);
    if (target.kind == PushTarget::Kind::order)
        FUZZ_CHECK(lenientInt(*input, "order_id") == target.id);
    if (target.kind == PushTarget::Kind::conversation)
        FUZZ_CHECK(lenientInt(*input, "conversation_id") == target.id);
    return 0;
}

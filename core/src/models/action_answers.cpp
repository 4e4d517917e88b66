/*
 * Picks single values out of the answers to actions, each with a quiet default (an empty set, "0",
 * an empty text or the caller's fallback) for a missing field.
 */
#include "core/src/models/action_answers.h"

#include "core/src/json/record_reader.h"

namespace zuvo {

QSet<qint64> idsOfAnswer(const Json& answer) {
    QSet<qint64> ids;
    const Json* data = field(answer, "data");
    // A list of 3, "4", "x" and 3 gives the set of 3 and 4.
    if (data && data->is_array())
        for (const Json& id : *data)
            if (const std::optional<qint64> n = lenientInt(id))
                ids.insert(*n);
    return ids;
}

QString addedCountOf(const Json& answer) {
    const Json* added = field(answer, "added");
    return added ? textForm(*added) : QStringLiteral("0");
}

QString codeOfAnswer(const Json& answer) {
    const Json* data = field(answer, "data");
    return data ? textOf(*data, "code") : QString();
}

QString urlOfAnswer(const Json& answer) {
    return textOf(answer, "url");
}

QString messageOrFallback(const Json& answer, const QString& fallback) {
    const Json* message = field(answer, "message");
    // The kind is tested before get_ref, which throws on a value that is not a string.
    if (message && message->is_string() && !message->get_ref<const std::string&>().empty())
        return toQString(message->get_ref<const std::string&>());
    return fallback;
}

} // namespace zuvo

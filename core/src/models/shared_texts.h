#pragma once

#include "core/src/json/json.h"

#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <string_view>
#include <unordered_map>

namespace zuvo {

// The texts of a long answer that repeat down its rows (names, dates, codes, kinds), each made a
// QString once and shared by every row that holds it: as textForm/textOf read them, with a
// fraction of the allocations and conversions. Holds views into the answer's texts: use one only
// while the rows it reads live, never past the reading.
class SharedTexts {
public:
    // textForm of value; a JSON text seen before comes back shared.
    QString form(const Json& value);
    // textOf: the text form of the value under key; "" when absent or null.
    QString of(const Json& obj, std::string_view key);
    // The text form when the value under key is there and not null.
    std::optional<QString> present(const Json& obj, std::string_view key);

    // A text made already: an equal one shared before takes its place. These keep their own
    // copies, so they outlive the answer (for records read apart, their texts shared after).
    void share(QString& text);
    void share(std::optional<QString>& text) {
        if (text)
            share(*text);
    }
    void share(QStringList& texts);

private:
    std::unordered_map<std::string_view, QString> seen_;
    QSet<QString> made_;
    QSet<QStringList> lists_;
};

} // namespace zuvo

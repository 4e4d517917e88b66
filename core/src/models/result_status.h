#pragma once

#include <QtCore/QString>

namespace zuvo {

// Where one result value stands: a draft the laboratory may still change, or approved. Any
// other text (absent included) reads as `other` and keeps its text.
class ResultStatus {
public:
    enum Value { draft, approved, other };

    ResultStatus(Value value = other) : value_(value) {}
    static ResultStatus parse(const QString& text);

    Value value() const { return value_; }
    QString text() const;

    bool operator==(Value value) const { return value_ == value; }
    bool operator==(const ResultStatus&) const = default;

private:
    Value value_;
    QString other_;
};

} // namespace zuvo

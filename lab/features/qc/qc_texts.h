#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QColor>

// The closed sets of control runs, shared by the page and its new-run form. A known wire text
// becomes its enumerator; any other reads as `other` and keeps its text, which is then shown.
namespace zuvo::lab::lab_qc_screen {

class QcLevel {
public:
    enum Value { low, normal, high, other };

    QcLevel(Value value = normal) : value_(value) {}
    static QcLevel parse(const QString& text);
    // low, normal, high: the order of the level choice.
    static const QList<QcLevel>& choices();

    Value value() const { return value_; }
    QString text() const;
    // "منخفض", "طبيعي", "مرتفع"; any other level shows its own text.
    QString label() const;

    bool operator==(Value value) const { return value_ == value; }
    bool operator==(const QcLevel&) const = default;

private:
    Value value_;
    QString other_;
};

class QcStatus {
public:
    enum Value { inControl, warning, out, other };

    QcStatus(Value value = inControl) : value_(value) {}
    static QcStatus parse(const QString& text);

    Value value() const { return value_; }
    QString text() const;
    // "في الحدود", "تحذير", "خارج السيطرة"; any other status shows its own text.
    QString label() const;
    // Amber for a warning, red when out of control, green for in control and any other status.
    QColor colour() const;

    bool operator==(Value value) const { return value_ == value; }
    bool operator==(const QcStatus&) const = default;

private:
    Value value_;
    QString other_;
};

} // namespace zuvo::lab::lab_qc_screen

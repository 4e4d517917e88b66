#pragma once

#include "core/src/models/facility_type.h"
#include "core/src/models/order.h"

#include <QtCore/QString>
#include <QtGui/QColor>

#include <optional>

namespace zuvo {

// Every text, icon and accent colour of the order screens that differs between a pharmacy, a
// laboratory and a radiology centre. A plain value; two wordings of one kind are interchangeable.
class OrderWording {
public:
    enum class Kind { pharmacy, lab, radiology };

    // lab and radiology have their own kinds; every other type (clinic too) is a pharmacy.
    static OrderWording of(FacilityType type);

    Kind kind() const { return kind_; }

    // The text of this wording's kind among the pharmacy's, the laboratory's and the radiology
    // centre's.
    QString _pick(const QString& pharmacy, const QString& lab, const QString& radiology) const;

    QString facility() const;
    QString phoneLabel() const;
    QString switchLabel() const;
    QString settingsTitle() const;
    QString itemName() const;
    QString itemsTitle() const;
    QString visitTitle() const;
    QString payLine() const;
    QString feeLabel() const;
    QString deliversTitle() const;
    QString deliversHint() const;
    QString quoteHint() const;

    // Laboratories and radiology centres.
    bool isLab() const { return kind_ != Kind::pharmacy; }
    // Only pharmacies ask the patient about substitutes.
    bool hasSubstitutes() const { return kind_ == Kind::pharmacy; }
    QColor accent() const;
    // Material icon name of the kind's items.
    QString itemIcon() const;
    QString photosTitle() const;
    QString resultsToolTitle() const;
    QString resultsToolHint() const;

    // The wording of an order's substitutes value ("ask", "yes", "no"); empty for any other.
    QString substituteText(const Substitutes& substitutes) const;
    // The label of the button that moves the order to its next status; none for the others.
    std::optional<QString> nextLabel(const Order& order) const;
    // Asked before a dispatched order is completed.
    QString completionQuestion(const Order& order) const;
    // One line: the first three items, else the trimmed notes, else that the request is a photo.
    QString summary(const Order& order) const;

    bool operator==(const OrderWording&) const = default;

private:
    explicit OrderWording(Kind kind) : kind_(kind) {}

    Kind kind_;
};

} // namespace zuvo

/*
 * Defines a plain value record in which optional members keep "not given" apart from zero, false
 * or empty text, while the other members start from a usable default. fromJson fills it in one
 * pass.
 */
#pragma once

#include "core/src/json/json.h"
#include "core/src/models/facility_status.h"
#include "core/src/models/facility_type.h"

#include <QtCore/QString>

#include <optional>

namespace zuvo {

// The facility's own profile and service terms.
struct ProviderProfile {
    qint64 id = 0;
    FacilityType type = FacilityType::pharmacy;
    QString name; // name_ar, else name
    FacilityStatus status = FacilityStatus::pending;
    std::optional<QString> nameEn;
    std::optional<QString> whatsapp;
    std::optional<QString> about;
    std::optional<QString> phone;
    std::optional<QString> city;
    std::optional<QString> area;
    std::optional<QString> address;
    std::optional<QString> rejectionReason;
    // Stays absent when not given, unlike responseMinutes below, which falls back to 10.
    std::optional<qint64> bookingResponseMinutes;
    std::optional<qint64> freeCancelHours;
    std::optional<bool> autoConfirmBookings;
    qint64 responseMinutes = 10;
    bool delivers = false;
    double deliveryFee = 0;
    double minOrder = 0;
    bool is24h = false;
    qint64 supplyAlertDays = 30;

    static ProviderProfile fromJson(const Json& obj);

    // Compares every member, the doubles exactly, so two fees that differ by a rounding step make
    // the profiles unequal.
    bool operator==(const ProviderProfile&) const = default;
};

} // namespace zuvo

/*
 * Reads a staff answer into one value and answers lookups on it. Members go through objectList,
 * which can refuse the answer; the other sections go through textsOf, eachMap or a shape check,
 * which pass over what does not fit. The lists keep the order in which entries are read, and both
 * lookups scan them and take the first match.
 */
#include "core/src/models/staff_records.h"

#include "core/src/json/record_reader.h"

namespace zuvo {

using namespace Qt::Literals::StringLiterals;

namespace {

// Accepts a null pointer so that callers can pass the result of field straight in. Entries are not
// filtered, so repeated and empty texts stay.
QStringList textsOf(const Json* list) {
    QStringList texts;
    if (!list || !list->is_array())
        return texts;
    for (const Json& entry : *list)
        texts.append(textForm(entry));
    return texts;
}

// Each text once, in the order of its first place.
QStringList unique(const QStringList& texts) {
    QStringList once;
    for (const QString& text : texts)
        if (!once.contains(text))
            once.append(text);
    return once;
}

// Calls f for each map in the list under key. A missing list, one of another type, and entries
// that are no maps are passed over without an error.
template <class F> void eachMap(const Json& answer, std::string_view key, F f) {
    const Json* list = field(answer, key);
    if (!list || !list->is_array())
        return;
    for (const Json& entry : *list)
        if (entry.is_object())
            f(entry);
}

} // namespace

// Matches on the role's wire text. The keys were already made unique in fromJson, so they are
// returned as stored.
QStringList StaffAnswer::defaultsFor(const StaffRole& role) const {
    const QString text = role.text();
    for (const auto& [name, keys] : defaults)
        if (name == text)
            return keys;
    return {};
}

QString StaffAnswer::shiftName(qint64 id) const {
    for (const StaffShiftOption& shift : shifts)
        if (shift.id == id)
            return shift.name;
    return {};
}

StaffAnswer StaffAnswer::fromJson(const Json& answer) {
    StaffAnswer staff;
    for (const Json& row : objectList(answer, "data")) {
        StaffMember member;
        // A member without a readable id is still listed, whereas shifts and doctors without one
        // are dropped below.
        member.id = lenientInt(row, "id");
        member.name = textOf(row, "name");
        member.email = textOf(row, "email");
        member.role = StaffRole::parse(textOf(row, "role"));
        member.active = isExactlyTrue(row, "is_active");
        member.invited = isExactlyTrue(row, "invited");
        member.permissions = textsOf(field(row, "permissions"));
        member.biometricCode = textOf(row, "biometric_code");
        member.shiftId = lenientInt(row, "shift_id");
        member.doctorId = lenientInt(row, "doctor_id");
        // Tested through field because textOf would turn a missing salary into "", losing the
        // difference between absent and empty.
        if (const Json* salary = field(row, "salary"))
            member.salary = textForm(*salary);
        staff.members.append(std::move(member));
    }
    if (const Json* roles = field(answer, "roles")) {
        // Built apart and then assigned, so staff.roles holds a value whenever the key is there:
        // an empty list gives an empty offer, a missing key leaves it absent. Blank texts are left
        // out rather than parsed as roles.
        QList<StaffRole> offered;
        for (const QString& text : textsOf(roles))
            if (!text.isEmpty())
                offered.append(StaffRole::parse(text));
        staff.roles = std::move(offered);
    }
    eachMap(answer, "shifts", [&](const Json& row) {
        if (const std::optional<qint64> id = lenientInt(row, "id"))
            staff.shifts.append(
                {*id, textOf(row, "name"), textOf(row, "starts_at"), textOf(row, "ends_at")});
    });
    eachMap(answer, "doctors", [&](const Json& row) {
        if (const std::optional<qint64> id = lenientInt(row, "id"))
            staff.doctors.append({*id, textOf(row, "name")});
    });
    eachMap(answer, "permissions_catalog", [&](const Json& row) {
        PermissionEntry entry;
        entry.key = textOf(row, "key");
        // The fallbacks apply only when field finds nothing; a label or group sent as empty text
        // stays empty.
        const Json* label = field(row, "label");
        entry.label = label ? textForm(*label) : entry.key;
        const Json* group = field(row, "group");
        entry.group = group ? textForm(*group) : u"عام"_s;
        staff.catalog.append(std::move(entry));
    });
    // Repeated keys are dropped here, so ["a", "b", "a"] is stored as ["a", "b"]; a member's own
    // permissions above keep their repeats.
    if (const Json* defaults = field(answer, "role_defaults"); defaults && defaults->is_object())
        for (auto it = defaults->begin(); it != defaults->end(); ++it)
            staff.defaults.append({QString::fromStdString(it.key()), unique(textsOf(&it.value()))});
    return staff;
}

} // namespace zuvo

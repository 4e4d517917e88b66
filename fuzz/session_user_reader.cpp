// AppUser::fromJson with its memberships and own patient, and the sign-in answer.
#include "core/src/models/app_user.h"
#include "fuzz/fuzz_support.h"

using namespace zuvo;
using namespace zuvo::fuzz;

namespace {

void checkUser(const AppUser& user) {
    checkCopyEqual(user);
    for (const Membership& m : user.memberships) {
        // The owner passes every test; a manager may manage.
        if (access::isOwner(m))
            FUZZ_CHECK(access::can(m, Permission::accountingView) && access::ownerOrManager(m));
        FUZZ_CHECK(access::canAny(m, {}) == access::isOwner(m));
        FUZZ_CHECK(!m.roleLabel().isEmpty() || m.role.text().isEmpty());
        // The role is read once: its text reads back as the same role.
        FUZZ_CHECK(StaffRole::parse(m.role.text()) == m.role);
        (void)m.usable();
        (void)m.isPending();
        (void)m.isActive();
        (void)m.isBlocked();
        (void)m.isIncomplete();
    }
    if (user.selfPatient)
        (void)user.selfPatient->summary();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<Json> input = jsonOf(data, size);
    if (!input)
        return 0;
    std::optional<AppUser> user;
    if (readsOrRefuses([&] { user = AppUser::fromJson(*input); }))
        checkUser(*user);
    std::optional<AuthSession> session;
    if (readsOrRefuses([&] { session = AuthSession::fromJson(*input); })) {
        checkCopyEqual(*session);
        checkUser(session->user);
    }
    return 0;
}

/*
 * Defines the single sessionProvider object that the router's redirect and SessionRefresh share.
 */
#include "lab/session/session_provider.h"

namespace zuvo::lab {

const kit::NotifierProvider<StaffSessionNotifier> sessionProvider;

} // namespace zuvo::lab

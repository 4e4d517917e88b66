#pragma once

#include "core/src/providers.h"
#include "core/src/push/push_service.h"
#include "core/src/realtime/realtime_client.h"
#include "core/src/repositories/chat_repository.h"
#include "core/src/repositories/device_repository.h"
#include "kit/state/provider_container.h"

#include <memory>

// The chat's repository per facility and the services that would reach the staff unasked.
namespace zuvo {

extern const kit::ProviderFamily<std::shared_ptr<ChatRepository>, qint64>
    providerChatRepositoryProvider;
extern const kit::Provider<std::shared_ptr<DeviceRepository>> deviceRepositoryProvider;
// The push service on deviceRepositoryProvider; tests override it with a double.
extern const kit::Provider<std::shared_ptr<PushService>> pushServiceProvider;
// The build's realtime options: switched off unless the build switches realtime on. Tests
// override it to point a switched-on client at their stand-in realtime server.
extern const kit::Provider<RealtimeOptions> realtimeOptionsProvider;
// The realtime client on apiClientProvider and realtimeOptionsProvider; disposed with the
// container.
extern const kit::Provider<std::shared_ptr<RealtimeClient>> realtimeProvider;

} // namespace zuvo

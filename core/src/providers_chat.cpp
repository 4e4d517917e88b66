/*
 * Wires the chat repository, the push service and the realtime client to the shared API client.
 * Push reaches it through the device repository, realtime directly and with its own options.
 */
#include "core/src/providers_chat.h"

namespace zuvo {

const kit::ProviderFamily<std::shared_ptr<ChatRepository>, qint64> providerChatRepositoryProvider{
    [](kit::Ref& ref, const qint64& facilityId) {
        return std::make_shared<ChatRepository>(
            ChatRepository::provider(ref.watch(apiClientProvider), facilityId));
    }};

const kit::Provider<std::shared_ptr<DeviceRepository>> deviceRepositoryProvider{
    [](kit::Ref& ref) { return std::make_shared<DeviceRepository>(ref.watch(apiClientProvider)); }};

const kit::Provider<std::shared_ptr<PushService>> pushServiceProvider{[](kit::Ref& ref) {
    return std::make_shared<PushService>(ref.watch(deviceRepositoryProvider));
}};

const kit::Provider<RealtimeOptions> realtimeOptionsProvider{
    [](kit::Ref&) { return RealtimeOptions(); }};

const kit::Provider<std::shared_ptr<RealtimeClient>> realtimeProvider{[](kit::Ref& ref) {
    auto client = std::make_shared<RealtimeClient>(ref.watch(apiClientProvider),
                                                   ref.watch(realtimeOptionsProvider));
    // The callback holds the client weakly so that it does not prolong its life. A client still
    // held elsewhere is ended here; one already gone has disposed itself in its destructor.
    ref.onDispose([weak = std::weak_ptr<RealtimeClient>(client)] {
        if (const auto alive = weak.lock())
            alive->dispose();
    });
    return client;
}};

} // namespace zuvo

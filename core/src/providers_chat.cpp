#include "core/src/providers_chat.h"

namespace zuvo {

const kit::ProviderFamily<std::shared_ptr<ChatRepository>, qint64> providerChatRepositoryProvider{
    [](kit::Ref& ref, const qint64& facilityId) {
        return std::make_shared<ChatRepository>(
            ChatRepository::provider(ref.watch(apiClientProvider), facilityId));
    }};

const kit::Provider<std::shared_ptr<DeviceRepository>> deviceRepositoryProvider{
    [](kit::Ref& ref) { return std::make_shared<DeviceRepository>(ref.watch(apiClientProvider)); }};

} // namespace zuvo

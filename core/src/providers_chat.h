#pragma once

#include "core/src/providers.h"
#include "core/src/repositories/chat_repository.h"
#include "core/src/repositories/device_repository.h"
#include "kit/state/provider_container.h"

#include <memory>

// The chat's repository per facility and the push-message devices.
namespace zuvo {

extern const kit::ProviderFamily<std::shared_ptr<ChatRepository>, qint64>
    providerChatRepositoryProvider;
extern const kit::Provider<std::shared_ptr<DeviceRepository>> deviceRepositoryProvider;
} // namespace zuvo

/*
 * Creates the graph that does the container's work and disposes its nodes with the container.
 */
#include "kit/state/provider_container.h"

namespace kit {

ProviderContainer::ProviderContainer(std::vector<Override> overrides, QObject* parent)
    : QObject(parent), graph_(std::make_shared<detail::Graph>(this, std::move(overrides))) {}

ProviderContainer::~ProviderContainer() {
    graph_->disposeAll();
    // Other holders may keep the graph; Ref::container() throws once owner is null.
    graph_->owner = nullptr;
}

void ProviderContainer::dispose() {
    graph_->disposeAll();
}

bool ProviderContainer::isDisposed() const {
    return graph_->disposed;
}

} // namespace kit

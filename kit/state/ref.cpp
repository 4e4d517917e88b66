/*
 * Lets a builder act on its node only while its own build is current. The node is held weakly, and
 * self() compares build numbers, so a Ref from build 1 throws once build 2 has begun.
 */
#include "kit/state/ref.h"

#include "kit/state/provider_container.h"

namespace kit {

detail::NodeBase& Ref::self() const {
    const auto node = node_.lock();
    if (!node || node->disposed || node->buildId != build_)
        throw std::logic_error("kit::Ref: used after its build ended");
    return *node;
}

void Ref::onDispose(std::function<void()> callback) {
    self().disposers.push_back(std::move(callback));
}

void Ref::invalidateSelf() {
    detail::NodeBase& node = self();
    detail::Graph* graph = node.graph;
    graph->run([&] { graph->invalidate(node); });
}

// The same test as self(), answered without throwing.
bool Ref::mounted() const {
    const auto node = node_.lock();
    return node && !node->disposed && node->buildId == build_;
}

ProviderContainer& Ref::container() const {
    detail::NodeBase& node = self();
    if (!node.graph->owner)
        throw std::logic_error("kit::Ref: the container is gone");
    return *node.graph->owner;
}

} // namespace kit

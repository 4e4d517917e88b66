/*
 * Ties a notifier to its node: ref() reaches the current build's Ref, and stateChanged() passes a
 * new state to the graph.
 */
#include "kit/state/notifier.h"

#include "kit/state/ref.h"

namespace kit {

NotifierBase::NotifierBase() = default;

NotifierBase::~NotifierBase() = default;

Ref& NotifierBase::ref() const {
    if (!node_ || node_->disposed || !node_->ref)
        throw std::logic_error("kit::Notifier: not part of a container");
    return *node_->ref;
}

void NotifierBase::stateChanged() {
    // Without a node there is no graph to queue in, so the signal goes out at once.
    if (!node_) {
        Q_EMIT changed();
        return;
    }
    // During build() the returned state is the one that counts.
    if (node_->building || node_->disposed)
        return;
    detail::NodeBase* node = node_;
    detail::Graph* graph = node->graph;
    graph->run([&] { graph->changed(*node); });
}

} // namespace kit

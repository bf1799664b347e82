#include "host/StageNodes.h"

#include "host/StageNode.h"

#include "host/StageContent.h"
#include "host/StagePort.h"

#include <map>
#include <tuple>

namespace hexhive {

namespace {

// The registered nodes of each player, by kind, number and, for a window and its
// items, the opening of the window they belong to; Qt's cache owns them.
using NodeKey = std::tuple<const StagePort*, NodeKind, int, unsigned>;
std::map<NodeKey, QAccessible::Id>& Registry() {
    static std::map<NodeKey, QAccessible::Id> registry;
    return registry;
}

bool OfAWindow(NodeKind kind) {
    return kind == NodeKind::Dialog || kind == NodeKind::DialogItem;
}

} // namespace

QAccessibleInterface* NodeFor(StagePort* port, NodeKind kind, int index) {
    if (port == nullptr) {
        return nullptr;
    }
    // Each opening of a window gets objects of its own, so that a screen reader
    // never takes an item of this window for the one of the last that had its number.
    const unsigned opening = OfAWindow(kind) ? port->scene().Windows().Generation() : 0;
    const NodeKey key{port, kind, index, opening};
    auto& registry = Registry();
    if (const auto found = registry.find(key); found != registry.end()) {
        return QAccessible::accessibleInterface(found->second);
    }
    QAccessibleInterface* node = new StageNode(port, kind, index, opening);
    registry[key] = QAccessible::registerAccessibleInterface(node);
    return node;
}

void ForgetNodes(const StagePort* port) {
    auto& registry = Registry();
    for (auto it = registry.begin(); it != registry.end();) {
        if (std::get<0>(it->first) == port) {
            QAccessible::deleteAccessibleInterface(it->second);
            it = registry.erase(it);
        } else {
            ++it;
        }
    }
}

void ForgetOlderWindowNodes(const StagePort* port, unsigned last, unsigned now) {
    auto& registry = Registry();
    for (auto it = registry.begin(); it != registry.end();) {
        const auto& [owner, kind, index, of] = it->first;
        if (owner == port && OfAWindow(kind) && of != last && of != now) {
            QAccessible::deleteAccessibleInterface(it->second);
            it = registry.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace hexhive

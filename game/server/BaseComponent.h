// Base of the server link's components: the component's node (its transform), cached on
// first use.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace Kvo::Tamarisk {

class BaseComponent : public Engine::Behaviour {
public:
    // The node this component sits on; looked up once and kept.
    Engine::Node* transform() {
        if (!initTransform) {
            cachedTransform = GetNode();
            initTransform = true;
        }
        return cachedTransform;
    }

protected:
    bool initTransform = false;
    // The component's own node: it lives exactly as long as the component, so a plain
    // pointer cannot outlive its target.
    Engine::Node* cachedTransform = nullptr;
};

}  // namespace Kvo::Tamarisk

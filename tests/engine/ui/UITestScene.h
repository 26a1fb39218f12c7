// A small interface for the interface tests: an engine on a null platform of a chosen size
// (the engine runs the interface's frame step), a canvas with a scaler at the 1920x1080 reference,
// and a helper that places rectangles.
#pragma once

#include "engine/Engine.h"
#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

#include <memory>
#include <string>

namespace UITest {

using namespace Engine;
using namespace Engine::UI;

struct Scene {
    explicit Scene(Vector2 screen = {1920, 1080})
        : engine(EngineSettings{}, std::make_unique<NullPlatform>(screen)) {
        UISystem::SetScreenSize(screen);
        canvasNode = Node::Create("Canvas");
        canvas = canvasNode->AddComponent<Canvas>();
        scaler = canvasNode->AddComponent<CanvasScaler>();
        events = Node::Create("EventSystem")->AddComponent<EventSystem>();
    }
    ~Scene() { UISystem::Shutdown(); }

    // An element under parent (the canvas when null) with the given rectangle.
    RectTransform* Element(const std::string& name, Node* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                           Vector2 position, Vector2 size) {
        Node* node = Node::Create(name, parent ? parent : canvasNode);
        auto* rt = node->AddComponent<RectTransform>();
        rt->SetAnchors(anchorMin, anchorMax);
        rt->SetPivot(pivot);
        rt->SetAnchoredPosition(position);
        rt->SetSizeDelta(size);
        return rt;
    }
    // A centred box with an image that the hit test sees.
    Image* Box(const std::string& name, Node* parent, Vector2 position, Vector2 size) {
        RectTransform* rt = Element(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
        return rt->GetNode()->AddComponent<Image>();
    }

    Engine::Engine engine;
    Node* canvasNode = nullptr;
    Canvas* canvas = nullptr;
    CanvasScaler* scaler = nullptr;
    EventSystem* events = nullptr;
};

}  // namespace UITest

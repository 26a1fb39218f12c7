#include "framework/presentation/KHeadUpDisplayCanvas.h"

#include "engine/core/Object.h"
#include "engine/core/RefReflection.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/RectTransform.h"
#include "framework/presentation/KHeadUpDisplay.h"

#include <algorithm>

namespace Kvo {

void KHeadUpDisplayCanvas::Initialize(eHudType hud_type, Engine::UI::Canvas* canvas, Engine::Camera* camera) {
    _hudType = hud_type;
    _canvas = canvas;
    _camera = camera;
}

Engine::Node* KHeadUpDisplayCanvas::MarkerLayer() {
    if (Engine::Node* layer = _markerLayer.Get()) return layer;
    Engine::Node* host = _canvas ? _canvas->GetNode() : GetNode();
    const char* name = _hudType == eHudType::World3D ? "World3D Markers" : "Overlay2D Markers";
    Engine::Node* layer = Engine::Node::Create(name, host);
    layer->SetLayer(host->Layer());
    auto* rect = layer->AddComponent<Engine::UI::RectTransform>();
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    auto* canvas = layer->AddComponent<Engine::UI::Canvas>();
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(MarkerSortingOrder);
    // Laid out now, so a display placed this frame already measures against it.
    canvas->UpdateLayout();
    _markerLayer = layer;
    return layer;
}

void KHeadUpDisplayCanvas::OnDestroy() {
    if (Engine::Node* layer = _markerLayer.Get()) Engine::Object::Destroy(layer);
}

KHeadUpDisplay* KHeadUpDisplayCanvas::AddHud(KHeadUpDisplay* hud) {
    if (!hud) return nullptr;
    _huds.emplace_back(hud);
    return hud;
}

bool KHeadUpDisplayCanvas::RemoveHud(KHeadUpDisplay* hud) {
    if (!hud) return false;
    Engine::Object::Destroy(hud->GetNode());
    std::erase_if(_huds, [hud](const Engine::Ref<KHeadUpDisplay>& h) { return h.Get() == hud; });
    return true;
}

void KHeadUpDisplayCanvas::ClearHud() {
    for (const auto& hud : _huds)
        if (hud) Engine::Object::Destroy(hud->GetNode());
    _huds.clear();
}

KHeadUpDisplay* KHeadUpDisplayCanvas::GetHud(int idx) const {
    if (idx < 0 || static_cast<std::size_t>(idx) >= _huds.size()) return nullptr;
    return _huds[static_cast<std::size_t>(idx)].Get();
}

void KHeadUpDisplayCanvas::FadeByDistance() {
    Engine::Camera* camera = _camera.Get();
    if (!_canvas || !camera || _fadeDistance <= 0.0f) return;
    const Engine::Vector3 eye = camera->GetNode()->Position();
    for (const auto& ref : _huds) {
        KHeadUpDisplay* hud = ref.Get();
        if (!hud) continue;
        // Measured to the followed point: an overlay display's own position is in pixels.
        Engine::Vector3 at = hud->GetNode()->Position();
        if (Engine::Node* target = hud->TargetTM()) at = target->Position() + Engine::Vector3(0, hud->OffsetYPos(), 0);
        const float d = Engine::Math::Distance(eye, at);
        hud->SetAlpha(std::clamp((d - _fadeDistance) / 2.0f, 0.0f, 1.0f));
    }
}

TAMARISK_REFLECT_CLASS(KHeadUpDisplayCanvas, "Kvo.KHeadUpDisplayCanvas") {
    using T = KHeadUpDisplayCanvas;
    type.Base<Engine::Behaviour>()
        .Field("_hudType", &T::_hudType, Engine::eAccess::NonPublic)
        .Field("_fadeDistance", &T::_fadeDistance, Engine::eAccess::NonPublic)
        .Field("_canvas", &T::_canvas, Engine::eAccess::NonPublic)
        .Field("_camera", &T::_camera, Engine::eAccess::NonPublic);
}

}  // namespace Kvo

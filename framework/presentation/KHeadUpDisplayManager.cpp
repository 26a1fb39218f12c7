#include "framework/presentation/KHeadUpDisplayManager.h"

#include "engine/core/RefReflection.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "framework/data/assets/KAssetManager.h"

#include <algorithm>

namespace Kvo {

void KHeadUpDisplayManager::Awake() {
    if (!_defaultCanvas)
        if (Engine::World* world = Engine::World::Current()) {
            const auto canvases = world->FindObjectsOfType<Engine::UI::Canvas>();
            if (!canvases.empty()) _defaultCanvas = canvases.front();
        }
    if (Engine::UI::Canvas* canvas = _defaultCanvas.Get()) {
        _defaultHudCanvas = MakeHudCanvas(eHudType::Overlay2D, canvas, Engine::Camera::Main());
        MakeHudCanvas(eHudType::World3D, canvas, Engine::Camera::Main());
    }
    if (!_damageFontCanvas) _damageFontCanvas = _defaultCanvas;
}

KHeadUpDisplayCanvas* KHeadUpDisplayManager::MakeHudCanvas(eHudType hud_type, Engine::UI::Canvas* canvas,
                                                           Engine::Camera* camera) {
    if (!canvas) return nullptr;
    auto* hudCanvas = canvas->GetNode()->AddComponent<KHeadUpDisplayCanvas>();
    hudCanvas->Initialize(hud_type, canvas, camera);
    AddHudCanvas(hudCanvas);
    return hudCanvas;
}

bool KHeadUpDisplayManager::AddHudCanvas(KHeadUpDisplayCanvas* hud_canvas) {
    if (!hud_canvas) return false;
    _hudCanvas.emplace_back(hud_canvas);
    return true;
}

void KHeadUpDisplayManager::DestroyHudCanvas(KHeadUpDisplayCanvas* hudCanvas) {
    if (!hudCanvas) return;
    hudCanvas->ClearHud();
    std::erase_if(_hudCanvas, [hudCanvas](const auto& c) { return !c || c.Get() == hudCanvas; });
    Engine::Object::Destroy(hudCanvas);
}

KHeadUpDisplayCanvas* KHeadUpDisplayManager::GetHudCanvas(int idx) const {
    if (idx < 0 || static_cast<std::size_t>(idx) >= _hudCanvas.size()) return nullptr;
    return _hudCanvas[static_cast<std::size_t>(idx)].Get();
}

KHeadUpDisplayCanvas* KHeadUpDisplayManager::GetHudCanvas(eHudType type) const {
    for (const auto& canvas : _hudCanvas)
        if (canvas && canvas->HudType() == type) return canvas.Get();
    return nullptr;
}

void KHeadUpDisplayManager::Clear() {
    for (const auto& canvas : _hudCanvas)
        if (canvas) canvas->ClearHud();
}

Engine::Task<KHeadUpDisplay*> KHeadUpDisplayManager::MakeHud(eHudType hud_type, std::string template_name,
                                                             Engine::Node* targetTM, Engine::Node* parentTM) {
    return MakeHud(GetHudCanvas(hud_type), std::move(template_name), targetTM, parentTM);
}

Engine::Task<KHeadUpDisplay*> KHeadUpDisplayManager::MakeHud(KHeadUpDisplayCanvas* hudCanvas, std::string template_name,
                                                             Engine::Node* targetTM, Engine::Node* parentTM) {
    const Engine::Ref<KHeadUpDisplayCanvas> canvas(hudCanvas);
    const Engine::Ref<Engine::Node> target(targetTM), parent(parentTM);
    Engine::Node* node = co_await KAssetManager::InstantiateAsync(_templatePrefix + template_name, Engine::Vector3(0, 0, 0),
                                                                  Engine::Quaternion(1, 0, 0, 0), nullptr, false);
    if (!node) {
        KLogger::WriteError("[KHeadUpDisplayManager] no display template '{0}'", _templatePrefix + template_name);
        co_return nullptr;
    }
    auto* hud = node->GetComponent<KHeadUpDisplay>();
    if (!hud) {
        // Nothing half-made stays in the scene.
        KLogger::WriteError("[KHeadUpDisplayManager] the template '{0}' has no KHeadUpDisplay", _templatePrefix + template_name);
        Engine::Object::Destroy(node);
        co_return nullptr;
    }
    // A canvas gone while the template loaded has nothing to join: the display goes with it.
    if (canvas.WasSet() && !canvas) {
        Engine::Object::Destroy(node);
        co_return nullptr;
    }
    hud->Initialize(canvas.Get(), target.Get(), parent.Get());
    if (canvas) canvas->AddHud(hud);
    co_return hud;
}

TAMARISK_REFLECT_CLASS(KHeadUpDisplayManager, "Kvo.KHeadUpDisplayManager") {
    using T = KHeadUpDisplayManager;
    type.Base<Engine::Behaviour>()
        .Field("_defaultCanvas", &T::_defaultCanvas, Engine::eAccess::NonPublic)
        .Field("_damageFontCanvas", &T::_damageFontCanvas, Engine::eAccess::NonPublic)
        .Field("_templatePrefix", &T::_templatePrefix, Engine::eAccess::NonPublic)
        .Field("_damageFontTemplate", &T::_damageFontTemplate, Engine::eAccess::NonPublic);
}

}  // namespace Kvo

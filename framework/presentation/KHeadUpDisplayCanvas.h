// The head-up displays on one interface canvas, followed with one camera, and their fade by
// distance: displays near the camera fade out so that they do not hide what is close. The
// displays live on a layer of their own under the canvas (a nested canvas that sorts on
// its own, below everything): over the 3D view, under every window, popup and the fade.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "framework/presentation/eHudType.h"

#include <vector>

namespace Kvo {

class KHeadUpDisplay;

class KHeadUpDisplayCanvas : public Engine::Behaviour {
public:
    eHudType HudType() const { return _hudType; }
    void SetHudType(eHudType type) { _hudType = type; }
    // 0 or less turns the fade off.
    float FadeDistance() const { return _fadeDistance; }
    void SetFadeDistance(float distance) { _fadeDistance = distance; }
    Engine::UI::Canvas* Canvas() const { return _canvas.Get(); }
    void SetCanvas(Engine::UI::Canvas* canvas) { _canvas = canvas; }
    Engine::Camera* Camera() const { return _camera.Get(); }
    void SetCamera(Engine::Camera* camera) { _camera = camera; }

    void Initialize(eHudType hud_type, Engine::UI::Canvas* canvas, Engine::Camera* camera);
    // Appends the display; none gives none.
    KHeadUpDisplay* AddHud(KHeadUpDisplay* hud);
    // Destroys the display's node and takes it off the list; false for none.
    bool RemoveHud(KHeadUpDisplay* hud);
    void ClearHud();
    KHeadUpDisplay* GetHud(int idx) const;
    std::size_t HudCount() const { return _huds.size(); }

    // The node displays are put under: a child of the canvas's node carrying a canvas with
    // MarkerSortingOrder, made on first use and destroyed with this component.
    Engine::Node* MarkerLayer();
    static constexpr int MarkerSortingOrder = -32768;

    // One pass of the distance fade; the engine calls it after every update of the frame.
    void FadeByDistance();

protected:
    void LateUpdate() override { FadeByDistance(); }
    void OnDestroy() override;

private:
    eHudType _hudType = eHudType::Overlay2D;
    float _fadeDistance = 0.0f;
    Engine::Ref<Engine::UI::Canvas> _canvas;
    Engine::Ref<Engine::Camera> _camera;
    Engine::Ref<Engine::Node> _markerLayer;
    // Displays destroyed elsewhere read as none here until ClearHud.
    std::vector<Engine::Ref<KHeadUpDisplay>> _huds;
    TAMARISK_REFLECT_FRIEND(KHeadUpDisplayCanvas);
};

}  // namespace Kvo

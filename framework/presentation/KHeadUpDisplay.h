// A small interface element that follows a scene object (a found mark, a wrong-pick cross,
// a label): it places itself once per frame after all updates, on screen or above its
// target, hides when its timer runs out, and fades through a transparency group.
#pragma once

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "framework/core/KObject.h"
#include "framework/presentation/eHudType.h"

#include <string>

namespace Kvo {

class KHeadUpDisplayCanvas;

class KHeadUpDisplay : public KObject {
public:
    // Remaining show time in seconds; negative means no limit.
    float Timer = -1.0f;
    static inline std::string _default_path = "SharedData/GUI/Prefabs/HUD/";

    eHudBillboardType Billboard_type() const { return _billboardType; }
    void SetBillboardType(eHudBillboardType type) { _billboardType = type; }
    float OffsetYPos() const { return _offsetYPos; }
    void SetOffsetYPos(float y) { _offsetYPos = y; }
    KHeadUpDisplayCanvas* HudCanvas() const { return _hudCanvas.Get(); }
    void SetHudCanvas(KHeadUpDisplayCanvas* canvas) { _hudCanvas = canvas; }
    Engine::Node* TargetTM() const { return _targetTM.Get(); }
    void SetTargetTM(Engine::Node* target) { _targetTM = target; }
    // The kind of its canvas; None without one.
    eHudType HudType() const;

    virtual void Initialize(KHeadUpDisplayCanvas* hud_canvas, Engine::Node* targetTM, Engine::Node* parentTM = nullptr);
    // Takes the display off its canvas (destroying its node).
    void Destroy() override;
    // Shows the node for alpha > 0, hides it otherwise; adds a transparency group on first use.
    void SetAlpha(float alpha);
    // Call once per frame: after delyTime seconds the display fades out over 1 s.
    void DampingAlpha(float delyTime);
    float Alpha() const;

    // One placement; the engine calls it after every update of the frame.
    void Place();

protected:
    void LateUpdate() override { Place(); }

private:
    void MakeWorldPanel();

    eHudBillboardType _billboardType = eHudBillboardType::CameraLook;
    float _offsetYPos = 0.0f;
    Engine::Ref<KHeadUpDisplayCanvas> _hudCanvas;
    Engine::Ref<Engine::Node> _targetTM;
    Engine::Ref<Engine::UI::CanvasGroup> _canvas_group;
    TAMARISK_REFLECT_FRIEND(KHeadUpDisplay);
};

}  // namespace Kvo

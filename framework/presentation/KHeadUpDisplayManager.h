// The head-up display canvases of the run and the making of displays from templates: at
// start it puts an Overlay2D and a World3D canvas on the default interface canvas.
#pragma once

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "framework/base/KLogger.h"
#include "framework/core/KSingleton.h"
#include "framework/presentation/KHeadUpDisplay.h"
#include "framework/presentation/KHeadUpDisplayCanvas.h"
#include "framework/presentation/eHudType.h"

#include <string>
#include <vector>

namespace Kvo {

class KHeadUpDisplayManager : public KSingleton<KHeadUpDisplayManager> {
public:
    const std::vector<Engine::Ref<KHeadUpDisplayCanvas>>& HudCanvas() const { return _hudCanvas; }
    KHeadUpDisplayCanvas* DefaultHudCanvas() const { return _defaultHudCanvas.Get(); }
    Engine::UI::Canvas* DefaultCanvas() const { return _defaultCanvas.Get(); }
    Engine::UI::Canvas* DamageFontCanvas() const { return _damageFontCanvas.Get(); }
    const std::string& TemplatePrefix() const { return _templatePrefix; }
    void SetTemplatePrefix(std::string prefix) { _templatePrefix = std::move(prefix); }

    KHeadUpDisplayCanvas* MakeHudCanvas(eHudType hud_type, Engine::UI::Canvas* canvas, Engine::Camera* camera);
    bool AddHudCanvas(KHeadUpDisplayCanvas* hud_canvas);
    void DestroyHudCanvas(KHeadUpDisplayCanvas* hudCanvas);
    KHeadUpDisplayCanvas* GetHudCanvas(int idx) const;
    KHeadUpDisplayCanvas* GetHudCanvas(eHudType type) const;
    void Clear();

    // The display made from the template _templatePrefix + template_name, following
    // targetTM; none when the template is missing or carries no display (nothing stays).
    Engine::Task<KHeadUpDisplay*> MakeHud(eHudType hud_type, std::string template_name, Engine::Node* targetTM,
                                          Engine::Node* parentTM = nullptr);
    Engine::Task<KHeadUpDisplay*> MakeHud(KHeadUpDisplayCanvas* hudCanvas, std::string template_name,
                                          Engine::Node* targetTM, Engine::Node* parentTM = nullptr);

protected:
    void Awake() override;

private:
    std::vector<Engine::Ref<KHeadUpDisplayCanvas>> _hudCanvas;
    Engine::Ref<KHeadUpDisplayCanvas> _defaultHudCanvas;
    Engine::Ref<Engine::UI::Canvas> _defaultCanvas;
    Engine::Ref<Engine::UI::Canvas> _damageFontCanvas;
    std::string _templatePrefix;
    Engine::Ref<Engine::Node> _damageFontTemplate;
    TAMARISK_REFLECT_FRIEND(KHeadUpDisplayManager);
};

}  // namespace Kvo

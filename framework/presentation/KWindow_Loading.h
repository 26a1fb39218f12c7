// The loading window: a bar from 0 to 1 and its percentage, "0 %" whenever it opens.
#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/presentation/KWindow_base.h"

namespace Kvo {

class KWindow_Loading : public KWindow_base {
public:
    // The one made last; none once it is destroyed.
    static KWindow_Loading* Instance() { return s_instance.Get(); }

    Engine::Ref<Engine::UI::Slider> LoadingSlider;
    Engine::Ref<Engine::UI::Text> LoadingPercent;

    // progress 0 to 1; the text is the nearest whole percent, a space and "%".
    void SetProgress(float progress);

protected:
    void Awake() override;
    void OnEnable() override;

private:
    static inline Engine::Ref<KWindow_Loading> s_instance;
};

}  // namespace Kvo

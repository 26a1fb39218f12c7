#include "framework/presentation/KWindow_Loading.h"

#include "engine/core/RefReflection.h"
#include "engine/reflect/Reflect.h"
#include "framework/base/KFormat.h"

namespace Kvo {

void KWindow_Loading::Awake() {
    KWindow_base::Awake();
    s_instance = this;
}

void KWindow_Loading::OnEnable() {
    KWindow_base::OnEnable();
    SetProgress(0.0f);
}

void KWindow_Loading::SetProgress(float progress) {
    if (LoadingSlider) LoadingSlider->SetValue(progress);
    if (LoadingPercent) LoadingPercent->SetText(Kvo::Format("{0:0} %", progress * 100.0f));
}

TAMARISK_REFLECT_CLASS(KWindow_Loading, "Kvo.KWindow_Loading") {
    using T = KWindow_Loading;
    type.Base<KWindow_base>()
        .Field("LoadingSlider", &T::LoadingSlider)
        .Field("LoadingPercent", &T::LoadingPercent)
        .Method("SetProgress", &T::SetProgress, {"progress"});
}

}  // namespace Kvo

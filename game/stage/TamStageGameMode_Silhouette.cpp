#include "game/stage/TamStageGameMode_Silhouette.h"

#include "engine/core/Node.h"
#include "engine/core/RefReflection.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "framework/base/KLogger.h"
#include "game/stage/TamStageGameScreen.h"

namespace Kvo::Tamarisk {

void TamStageGameMode_Silhouette::OnEnable() {
    TamStageGameMode::OnEnable();
    NormalModeSetting.MeshRenderers.clear();
    TamStageGameScreen* screen = StageGameScreen();
    if (!screen) return;
    const std::shared_ptr<Engine::Material> silhouette =
        NormalModeSetting.Materials.empty() ? nullptr : NormalModeSetting.Materials.front();
    if (!silhouette)
        KLogger::WriteError("[TamStageGameMode_Silhouette] '{0}' has no silhouette material; the level keeps its colours",
                            GetNode()->Path());
    for (Engine::MeshRenderer* renderer : screen->GetNode()->GetComponentsInChildren<Engine::MeshRenderer>()) {
        NormalModeSetting.MeshRenderers.emplace_back(renderer);
        if (silhouette)
            for (auto& material : renderer->Materials) material = silhouette;
        if (silhouette && renderer->Materials.empty()) renderer->Materials.push_back(silhouette);
    }
}

TAMARISK_REFLECT_CLASS(TamStageGameMode_Silhouette::NNormalModeSetting,
                       "Kvo.Tamarisk.TamStageGameMode_Silhouette+NNormalModeSetting") {
    using T = TamStageGameMode_Silhouette::NNormalModeSetting;
    type.Field("MeshRenderers", &T::MeshRenderers)
        .Field("SkindMeshRenderers", &T::SkindMeshRenderers)
        .Field("Materials", &T::Materials);
}

TAMARISK_REFLECT_CLASS(TamStageGameMode_Silhouette, "Kvo.Tamarisk.TamStageGameMode_Silhouette") {
    type.Base<TamStageGameMode>().Field("NormalModeSetting", &TamStageGameMode_Silhouette::NormalModeSetting);
}

}  // namespace Kvo::Tamarisk

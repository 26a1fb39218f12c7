// The plain search with the whole main screen, targets and scenery alike, drawn in one
// silhouette material: the pupil finds targets by their outline.
#pragma once

#include "engine/core/Ref.h"
#include "game/stage/TamStageGameMode.h"

#include <memory>
#include <vector>

namespace Engine {
class Material;
class MeshRenderer;
}  // namespace Engine

namespace Kvo::Tamarisk {

class TamStageGameMode_Silhouette : public TamStageGameMode {
public:
    struct NNormalModeSetting {
        // Filled on activation with the renderers found under the main screen.
        std::vector<Engine::Ref<Engine::MeshRenderer>> MeshRenderers;
        // Animated (skinned) renderers; filled the same way once the engine draws skinned
        // meshes with renderers of their own.
        std::vector<Engine::Ref<Engine::MeshRenderer>> SkindMeshRenderers;
        // Only the first is used; a level without one keeps its colours and says so.
        std::vector<std::shared_ptr<Engine::Material>> Materials;
    };
    NNormalModeSetting NormalModeSetting;

    eGameMode GameMode() const override { return eGameMode::Silhouette; }

protected:
    void OnEnable() override;
};

}  // namespace Kvo::Tamarisk

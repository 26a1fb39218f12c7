// Draws its node's MeshFilter mesh: one material per sub-mesh (the last one repeats for
// sub-meshes beyond the list). Materials are shared assets until GetMaterial() asks for
// a copy of this renderer's own, which later changes touch alone.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"

#include <memory>
#include <vector>

namespace Engine {

class Mesh;

class MeshRenderer : public Behaviour {
public:
    std::vector<std::shared_ptr<Material>> Materials;

    // The first material as shared (changing it changes every renderer that uses it);
    // nullptr when there is none.
    std::shared_ptr<Material> GetSharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // This renderer's own copy of its first material, made on the first call (a copy of
    // the shared one, or of the default material when there is none); the shared one
    // stays as it was.
    std::shared_ptr<Material> GetMaterial();
    // Replaces the first material (the renderer's own from now on).
    void SetMaterial(std::shared_ptr<Material> material) { SetSharedMaterial(std::move(material)); }

    // The material of a sub-mesh as it is drawn: the placeholder for a placeholder mesh,
    // the default material when there is none.
    const Material& MaterialFor(std::size_t subMesh, const Mesh& mesh) const;

    // The mesh of the node's MeshFilter, or nullptr. Renderers that make their own mesh (a
    // sprite's quad, a world-space canvas) answer it here; the renderer asks once per camera.
    virtual const Mesh* GetMesh() const;

    // Enabled renderers on active nodes, in order of activation.
    static std::vector<MeshRenderer*> AllEnabled();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // The copy GetMaterial made, so a second call returns the same one.
    std::shared_ptr<Material> _instance;
    static std::vector<Ref<MeshRenderer>> s_enabled;
};

}  // namespace Engine

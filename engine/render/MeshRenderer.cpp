// Mesh renderers and filters: the material rules and the list the renderer walks.
#include "engine/render/MeshRenderer.h"

#include "engine/core/Node.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/MeshFilter.h"
#include "engine/resources/Mesh.h"

namespace Engine {

std::vector<Ref<MeshRenderer>> MeshRenderer::s_enabled;

std::shared_ptr<Material> MeshRenderer::GetSharedMaterial() const {
    return Materials.empty() ? nullptr : Materials.front();
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (Materials.empty()) Materials.push_back(std::move(material));
    else Materials.front() = std::move(material);
    _instance.reset();
}

std::shared_ptr<Material> MeshRenderer::GetMaterial() {
    std::shared_ptr<Material> current = GetSharedMaterial();
    if (_instance && current == _instance) return _instance;
    const Material& source = current ? *current : *Material::Default();
    _instance = std::make_shared<Material>(source);
    if (Materials.empty()) Materials.push_back(_instance);
    else Materials.front() = _instance;
    return _instance;
}

const Material& MeshRenderer::MaterialFor(std::size_t subMesh, const Mesh& mesh) const {
    if (mesh.isPlaceholder) return *Material::Placeholder();
    if (Materials.empty()) return *Material::Default();
    const auto& m = Materials[std::min(subMesh, Materials.size() - 1)];
    return m ? *m : *Material::Default();
}

const Mesh* MeshRenderer::GetMesh() const {
    const MeshFilter* filter = GetNode()->GetComponent<MeshFilter>();
    return filter ? filter->SharedMesh.get() : nullptr;
}

std::vector<MeshRenderer*> MeshRenderer::AllEnabled() {
    std::vector<MeshRenderer*> list;
    list.reserve(s_enabled.size());
    for (const auto& ref : s_enabled)
        if (MeshRenderer* r = ref.Get()) list.push_back(r);
    return list;
}

void MeshRenderer::OnEnable() {
    std::erase_if(s_enabled, [this](const Ref<MeshRenderer>& r) { return !r || r.Get() == this; });
    s_enabled.emplace_back(this);
}

void MeshRenderer::OnDisable() {
    std::erase_if(s_enabled, [this](const Ref<MeshRenderer>& r) { return !r || r.Get() == this; });
}

TAMARISK_REFLECT_CLASS(MeshFilter, "Engine.MeshFilter") {
    type.Base<Component>().Field("Mesh", &MeshFilter::SharedMesh);
}

TAMARISK_REFLECT_CLASS(MeshRenderer, "Engine.MeshRenderer") {
    type.Base<Behaviour>().Field("Materials", &MeshRenderer::Materials);
}

}  // namespace Engine

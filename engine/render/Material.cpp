// Materials: the shared defaults and the document loader.
#include "engine/render/Material.h"

#include "engine/base/JsonText.h"
#include "engine/base/Log.h"
#include "engine/reflect/JsonBinding.h"
#include "engine/reflect/Reflect.h"
#include "engine/resources/Resources.h"

namespace Engine {

const std::shared_ptr<Material>& Material::Placeholder() {
    static const std::shared_ptr<Material> placeholder = [] {
        auto m = std::make_shared<Material>();
        m->Shader = eShaderKind::Unlit;
        m->MainColor = {1.0f, 0.0f, 1.0f, 1.0f};
        m->_placeholder = true;
        return m;
    }();
    return placeholder;
}

const std::shared_ptr<Material>& Material::Default() {
    static const std::shared_ptr<Material> material = std::make_shared<Material>();
    return material;
}

std::shared_ptr<Material> Material::Parse(std::string_view text, const std::string& path) {
    nlohmann::json doc = TryParseJson(text);
    if (doc.is_discarded() || !doc.is_object())
        throw ResourceError("Material '" + path + "': not a JSON object");
    auto material = std::make_shared<Material>();
    JsonBindingHooks hooks;
    hooks.includeNonPublic = false;
    // A texture that cannot be loaded leaves the material magenta rather than failing the
    // documents that name it.
    bool textureFailed = false;
    hooks.asset = [&](const TypeInfo& type, const std::string& assetPath, const std::string& place) -> std::shared_ptr<void> {
        Resources* resources = Resources::Current();
        std::shared_ptr<Asset> asset;
        if (resources) asset = resources->Load<Texture>(assetPath);
        if (!asset || type.TypeIndex() != std::type_index(typeid(Texture))) {
            Log::Error("Material '" + path + "' at " + place + ": the texture '" + assetPath +
                       "' could not be loaded; drawn with the placeholder");
            textureFailed = true;
            return nullptr;
        }
        return asset;
    };
    try {
        ReadJson(doc, TypeOf<Material>(), material.get(), hooks);
    } catch (const JsonBindingError& e) {
        throw ResourceError("Material '" + path + "' at " + e.what());
    }
    if (textureFailed) return Placeholder();
    return material;
}

namespace {
const bool s_materialLoader = [] {
    Resources::RegisterLoader<Material>(AssetLoader{
        {".material"},
        [](std::vector<std::uint8_t> bytes, const std::string& path) -> std::shared_ptr<Asset> {
            return Material::Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path);
        },
        false});
    return true;
}();
}  // namespace

TAMARISK_REFLECT_ENUM(eShaderKind, "Engine.eShaderKind", Lit, Unlit, Max);

TAMARISK_REFLECT_CLASS(Material, "Engine.Material") {
    using T = Material;
    type.Base<Asset>()
        .Field("Shader", &T::Shader)
        .Field("MainColor", &T::MainColor)
        .Field("MainTexture", &T::MainTexture)
        .Field("AlphaBlended", &T::AlphaBlended)
        .Field("RimLight", &T::RimLight)
        .Field("RimColor", &T::RimColor)
        .Field("RimPower", &T::RimPower)
        .Field("FlatShading", &T::FlatShading);
}

}  // namespace Engine

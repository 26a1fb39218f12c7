// How a surface is shaded: the shader kind, colour, texture, blending and rim light. A
// material is an asset shared by every renderer that names it, until a renderer asks
// for its own copy (MeshRenderer::GetMaterial); the game swaps materials at run time.
#pragma once

#include "engine/math/Math.h"
#include "engine/render/Texture.h"
#include "engine/resources/Asset.h"

#include <memory>
#include <string>

namespace Engine {

enum class eShaderKind {
    // One directional light and a sky/ground ambient, flat-shaded per face.
    Lit,
    // Colour and texture as they are, no light.
    Unlit,
    Max
};

class Material : public Asset {
public:
    eShaderKind Shader = eShaderKind::Lit;
    // Multiplies the texture and the mesh's vertex colours.
    Color MainColor = Color::White();
    std::shared_ptr<Texture> MainTexture;
    // Drawn after the opaque objects, back to front, blended by its alpha (straight alpha).
    bool AlphaBlended = false;
    // Light along the silhouette, to set a subject off its background.
    bool RimLight = false;
    Color RimColor{1.0f, 0.96f, 0.86f, 1.0f};
    // Higher is a thinner rim.
    float RimPower = 3.0f;
    // Normals from each face rather than from the mesh (the low-poly look).
    bool FlatShading = true;

    // Set on the stand-in for a material that could not be used (drawn magenta).
    bool IsPlaceholder() const { return _placeholder; }

    // The shared magenta material drawn where a mesh, texture, material or shader failed.
    static const std::shared_ptr<Material>& Placeholder();
    // The shared white lit material of renderers that name none.
    static const std::shared_ptr<Material>& Default();

    // A material from its document (JSON): {"shader": "Lit", "color": "#RRGGBB[AA]",
    // "texture": "path", "alphaBlended": false, "rimLight": false, "rimColor": "#..",
    // "rimPower": 3, "flatShading": true}. ResourceError naming the file and the key when
    // a value is wrong; textures are loaded through the store.
    static std::shared_ptr<Material> Parse(std::string_view text, const std::string& path);

private:
    bool _placeholder = false;
};

}  // namespace Engine

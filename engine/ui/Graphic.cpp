#include "engine/ui/Graphic.h"

#include "engine/core/Node.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace Engine::UI {

Color32 ToColor32(const Color& c) {
    auto b = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

void UIMeshPart::AddQuad(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, Color32 color) {
    const Vector2 corners[4] = {min, {min.x, max.y}, max, {max.x, min.y}};
    const Vector2 uvs[4] = {uvMin, {uvMin.x, uvMax.y}, uvMax, {uvMax.x, uvMin.y}};
    AddQuad(corners, uvs, color);
}

void UIMeshPart::AddQuad(const Vector2 (&corners)[4], const Vector2 (&uvs)[4], Color32 color) {
    const auto base = static_cast<std::uint32_t>(vertices.size());
    for (int i = 0; i < 4; ++i) vertices.push_back({corners[i], uvs[i], color});
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
}

void Graphic::SetColor(const Color& color) {
    if (_color == color) return;
    _color = color;
    OnColorChanged();
    if (Canvas* c = GetCanvas()) c->MarkDrawDirty();
}

void Graphic::SetTint(const Color& tint) {
    if (_tint == tint) return;
    _tint = tint;
    if (Canvas* c = GetCanvas()) c->MarkDrawDirty();
}

RectTransform* Graphic::GetRectTransform() const { return GetComponent<RectTransform>(); }

Canvas* Graphic::GetCanvas() const {
    const RectTransform* rt = GetRectTransform();
    return rt ? rt->GetCanvas() : nullptr;
}

void Graphic::OnEnable() {
    if (!GetRectTransform()) GetNode()->AddComponent<RectTransform>();
    SetLayoutDirty();
}

void Graphic::OnDisable() { SetLayoutDirty(); }

void Graphic::SetVerticesDirty() {
    _meshDirty = true;
    if (Canvas* c = GetCanvas()) c->MarkDrawDirty();
}

void Graphic::SetLayoutDirty() {
    _meshDirty = true;
    if (Canvas* c = GetCanvas()) c->MarkLayoutDirty();
}

const std::vector<UIMeshPart>& Graphic::GetMesh(const Rect& rect, float scaleFactor) {
    if (_meshDirty || !(rect == _meshRect) || scaleFactor != _meshScale) {
        _mesh.clear();
        OnPopulateMesh(_mesh, rect, scaleFactor);
        _meshDirty = false;
        _meshRect = rect;
        _meshScale = scaleFactor;
    }
    return _mesh;
}

TAMARISK_REFLECT_CLASS(Graphic, "Engine.UI.Graphic") {
    using T = Graphic;
    type.Base<Behaviour>().Field("color", &T::_color).Field("raycastTarget", &T::_raycastTarget);
}

}  // namespace Engine::UI

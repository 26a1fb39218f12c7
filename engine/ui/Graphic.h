// Base of everything an interface draws (Image, Text): a colour, whether the hit test sees
// it, and a mesh in the element's own space that is rebuilt only when the element or its
// rectangle changed. Colours are applied when the canvas batches, so a tint (a button's
// highlight) costs no mesh rebuild.
#pragma once

#include "engine/core/Component.h"
#include "engine/reflect/ReflectFriend.h"
#include "engine/render/DrawList2D.h"
#include "engine/ui/Rect.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine::UI {

class Canvas;
class RectTransform;

// Vertices of one texture, in the element's own space (its pivot at the origin).
struct UIMeshPart {
    const Texture* texture = nullptr;
    std::vector<Vertex2D> vertices;
    std::vector<std::uint32_t> indices;

    void AddQuad(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, Color32 color);
    // Corners in order lower left, upper left, upper right, lower right.
    void AddQuad(const Vector2 (&corners)[4], const Vector2 (&uvs)[4], Color32 color);
};

Color32 ToColor32(const Color& c);

class Graphic : public Behaviour {
public:
    const Color& GetColor() const { return _color; }
    void SetColor(const Color& color);
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool on) { _raycastTarget = on; }
    // A multiplier set by controls (a button's state colours); not saved.
    const Color& Tint() const { return _tint; }
    void SetTint(const Color& tint);

    RectTransform* GetRectTransform() const;
    Canvas* GetCanvas() const;

    // The mesh for the element's current rectangle at that many pixels per canvas unit.
    const std::vector<UIMeshPart>& GetMesh(const Rect& rect, float scaleFactor);
    // The size the element would like for its content (layout groups and fitters ask);
    // negative when it has no preference on that axis.
    virtual Vector2 PreferredSize() { return {-1, -1}; }
    // A graphic whose mesh carries its own colour (a text, whose colour tags replace its
    // colour rather than darken it) is only tinted by the canvas, not coloured again.
    virtual bool BakesOwnColor() const { return false; }
    // Point in the element's own space; true when the element takes the hit there.
    virtual bool HitTest(Vector2 local, const Rect& rect) const { return rect.Contains(local); }

    // The mesh must be rebuilt (content changed); with layout also the canvas lays out again.
    void SetVerticesDirty();
    void SetLayoutDirty();

protected:
    void OnEnable() override;
    void OnDisable() override;
    virtual void OnColorChanged() {}
    virtual void OnPopulateMesh(std::vector<UIMeshPart>& parts, const Rect& rect, float scaleFactor) = 0;

    Color _color = Color::White();
    bool _raycastTarget = true;

private:
    TAMARISK_REFLECT_FRIEND(Graphic);
    Color _tint = Color::White();
    std::vector<UIMeshPart> _mesh;
    bool _meshDirty = true;
    Rect _meshRect;
    float _meshScale = 0;
};

}  // namespace Engine::UI

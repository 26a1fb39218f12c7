// The root of an interface: a canvas lays out the rectangles under it (only after something
// changed), collects what they draw into one DrawList2D, batched by texture and clip, and
// keeps the drawn elements in order for the hit test. CanvasScaler, beside it on the same
// node, sizes the canvas so that one design at a reference resolution fits every screen.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/reflect/ReflectFriend.h"
#include "engine/render/DrawList2D.h"
#include "engine/ui/Rect.h"

#include <vector>

namespace Engine {
class Camera;
class Node;
class Platform;
}  // namespace Engine

namespace Engine::UI {

class Graphic;
class RectTransform;

// WorldSpace: the canvas is a panel in the scene, placed by its node's transform and drawn
// by its WorldCanvasRenderer with the 3D view; it is no root of the screen's interface (not
// in AllCanvases, not hit by pointers), and a canvas above it does not lay it out.
enum class eRenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

// One drawn or hit-testable element, in drawing order, with what its ancestors impose.
struct CanvasElement {
    Ref<RectTransform> rect;
    Ref<Graphic> graphic;      // null for an element that draws nothing
    float alpha = 1;           // product of the CanvasGroups above
    bool blocksRaycasts = true;
    bool interactable = true;
    bool clipped = false;      // inside a RectMask
    Rect clip;                 // screen pixels, when clipped
};

class Canvas : public Behaviour {
public:
    eRenderMode RenderMode() const { return _renderMode; }
    void SetRenderMode(eRenderMode mode);
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order);
    // A canvas nested in another normally draws as part of it. With overrideSorting it
    // draws (and is hit-tested) on its own, in its own sorting order among the root
    // canvases, filling its enclosing canvas's screen rectangle at that canvas's scale
    // (unless it has a CanvasScaler of its own): a layer under or over the rest of an
    // interface, such as head-up markers below every window or a fade above everything.
    bool OverrideSorting() const { return _overrideSorting; }
    void SetOverrideSorting(bool on);
    // True when the canvas draws its own list: a root, or a nested one with overrideSorting.
    bool DrawsOnItsOwn() const;
    // The camera of a ScreenSpaceCamera canvas: the canvas fills its viewport.
    Camera* WorldCamera() const { return _worldCamera.Get(); }
    void SetWorldCamera(Camera* camera);
    // The size of a WorldSpace canvas in canvas units (its renderer maps them to the world).
    Vector2 WorldSize() const { return _worldSize; }
    void SetWorldSize(Vector2 size);

    // Enabled canvases of the screen that draw on their own (roots not in world space, and
    // nested ones with overrideSorting), lowest sorting order first; equal orders keep
    // their order of activation.
    static std::vector<Canvas*> AllCanvases();

    // The screen rectangle the canvas fills, in pixels; (0, 0) to WorldSize for WorldSpace.
    Rect ScreenRect() const;
    // Screen pixels per canvas unit, from the CanvasScaler (1 without one).
    float ScaleFactor() const;

    // Lays out again when something changed since the last layout (or the screen did).
    void UpdateLayout();
    // Lays out if needed, then rebuilds the draw list if anything drawn changed.
    const DrawList2D& GetDrawList();
    // The elements in drawing order, after UpdateLayout.
    const std::vector<CanvasElement>& Elements();

    void MarkLayoutDirty() { _layoutDirty = true; _drawDirty = true; }
    void MarkDrawDirty() { _drawDirty = true; }
    bool LayoutDirty() const { return _layoutDirty; }
    // How many layouts and draw-list builds have run (for benchmarks and the dirty-flag tests).
    int LayoutCount() const { return _layoutCount; }
    int BuildCount() const { return _buildCount; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    TAMARISK_REFLECT_FRIEND(Canvas);
    friend class RectTransform;
    void LayoutNode(Node& node, RectTransform* parent, const Matrix4x4& parentToScreen, const Rect& parentRect,
                    CanvasElement inherited, int depth);
    void BuildDrawList();
    // The nearest canvas above this one's node, or nullptr for a root.
    Canvas* Enclosing() const;

    eRenderMode _renderMode = eRenderMode::ScreenSpaceOverlay;
    int _sortingOrder = 0;
    bool _overrideSorting = false;
    Ref<Camera> _worldCamera;
    Vector2 _worldSize{400, 200};

    bool _layoutDirty = true;
    bool _drawDirty = true;
    Rect _lastScreen;
    float _lastScale = 0;
    int _layoutCount = 0, _buildCount = 0;
    bool _depthWarned = false;
    std::vector<CanvasElement> _elements;
    DrawList2D _drawList;
};

enum class eScaleMode { ConstantPixelSize, ScaleWithScreenSize };
// How ScaleWithScreenSize fits the reference into the screen: MatchWidthOrHeight blends the
// two ratios (logarithmically, so 0.5 is fair to both), Expand takes the smaller ratio
// (the whole reference stays visible), Shrink the larger.
enum class eScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

class CanvasScaler : public Behaviour {
public:
    eScaleMode uiScaleMode = eScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1920, 1080};
    eScreenMatchMode screenMatchMode = eScreenMatchMode::Expand;
    // 0 matches the width, 1 the height.
    float matchWidthOrHeight = 0.5f;
    // ConstantPixelSize's factor.
    float scaleFactor = 1.0f;

    // Screen pixels per canvas unit for a screen of that size.
    float ScaleFor(Vector2 screen) const;
};

}  // namespace Engine::UI

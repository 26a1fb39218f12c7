#include "engine/ui/Canvas.h"

#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/core/RefReflection.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/WorldCanvasRenderer.h"

#include <algorithm>
#include <cmath>

namespace Engine::UI {

namespace {
// Enabled canvases in order of activation; a canvas leaves in OnDisable, before it can be destroyed.
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

// Interfaces deeper than this are refused rather than walked: no real screen comes near it.
constexpr int kMaxDepth = 128;

Rect ScreenBounds(const RectTransform& rt) {
    auto corners = rt.ScreenCorners();
    Vector2 lo = corners[0], hi = corners[0];
    for (const Vector2& c : corners) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    return Rect::MinMax(lo, hi);
}

RectInt ToPixels(const Rect& r) {
    const int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
    const int x1 = static_cast<int>(std::ceil(r.x + r.width)), y1 = static_cast<int>(std::ceil(r.y + r.height));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

Color32 Multiply(Color32 a, const Color& c) {
    auto m = [](std::uint8_t v, float f) {
        return static_cast<std::uint8_t>(std::clamp(std::lround(v * std::clamp(f, 0.0f, 1.0f)), 0L, 255L));
    };
    return {m(a.r, c.r), m(a.g, c.g), m(a.b, c.b), m(a.a, c.a)};
}
}  // namespace

void Canvas::SetRenderMode(eRenderMode mode) {
    _renderMode = mode;
    MarkLayoutDirty();
    if (mode == eRenderMode::WorldSpace && GetNode() && !GetComponent<WorldCanvasRenderer>())
        GetNode()->AddComponent<WorldCanvasRenderer>();
}
void Canvas::SetWorldSize(Vector2 size) {
    _worldSize = glm::max(size, Vector2(0, 0));
    MarkLayoutDirty();
}
void Canvas::SetSortingOrder(int order) { _sortingOrder = order; MarkDrawDirty(); }
void Canvas::SetWorldCamera(Camera* camera) { _worldCamera = camera; MarkLayoutDirty(); }

void Canvas::SetOverrideSorting(bool on) {
    if (_overrideSorting == on) return;
    _overrideSorting = on;
    MarkLayoutDirty();
    // The canvas around it gains or loses the elements below this one.
    if (Canvas* outer = Enclosing()) outer->MarkLayoutDirty();
}

Canvas* Canvas::Enclosing() const {
    Node* parent = GetNode()->Parent();
    return parent ? parent->GetComponentInParent<Canvas>() : nullptr;
}

bool Canvas::DrawsOnItsOwn() const { return _overrideSorting || !Enclosing(); }

void Canvas::Awake() {
    if (!GetComponent<RectTransform>()) GetNode()->AddComponent<RectTransform>();
    if (_renderMode == eRenderMode::WorldSpace && !GetComponent<WorldCanvasRenderer>()) GetNode()->AddComponent<WorldCanvasRenderer>();
}

void Canvas::OnEnable() {
    Registry().push_back(this);
    MarkLayoutDirty();
    if (_overrideSorting)
        if (Canvas* outer = Enclosing()) outer->MarkLayoutDirty();
}

void Canvas::OnDisable() {
    std::erase(Registry(), this);
    if (_overrideSorting)
        if (Canvas* outer = Enclosing()) outer->MarkLayoutDirty();
}

std::vector<Canvas*> Canvas::AllCanvases() {
    std::vector<Canvas*> roots;
    for (Canvas* c : Registry())
        if (c->_renderMode != eRenderMode::WorldSpace && c->DrawsOnItsOwn()) roots.push_back(c);
    std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) { return a->_sortingOrder < b->_sortingOrder; });
    return roots;
}

Rect Canvas::ScreenRect() const {
    if (_renderMode == eRenderMode::WorldSpace) return {0, 0, _worldSize.x, _worldSize.y};
    if (_overrideSorting)
        if (const Canvas* outer = Enclosing()) return outer->ScreenRect();
    if (_renderMode == eRenderMode::ScreenSpaceCamera)
        if (Camera* camera = _worldCamera.Get()) {
            const Vector4 r = camera->PixelRect();
            return {r.x, r.y, r.z, r.w};
        }
    const Vector2 size = UISystem::ScreenSize();
    return {0, 0, size.x, size.y};
}

float CanvasScaler::ScaleFor(Vector2 screen) const {
    if (uiScaleMode == eScaleMode::ConstantPixelSize) return scaleFactor;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    const float rx = screen.x / referenceResolution.x, ry = screen.y / referenceResolution.y;
    switch (screenMatchMode) {
        case eScreenMatchMode::Expand: return std::min(rx, ry);
        case eScreenMatchMode::Shrink: return std::max(rx, ry);
        case eScreenMatchMode::MatchWidthOrHeight:
        default: {
            const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
            return std::exp2(std::log2(rx) * (1 - m) + std::log2(ry) * m);
        }
    }
}

float Canvas::ScaleFactor() const {
    const CanvasScaler* scaler = GetComponent<CanvasScaler>();
    if (!scaler && _overrideSorting)
        if (const Canvas* outer = Enclosing()) return outer->ScaleFactor();
    const float s = scaler ? scaler->ScaleFor(ScreenRect().Size()) : 1.0f;
    return std::isfinite(s) && s > 1e-4f ? s : 1.0f;
}

void Canvas::UpdateLayout() {
    const Rect screen = ScreenRect();
    const float scale = ScaleFactor();
    if (!_layoutDirty && screen == _lastScreen && scale == _lastScale) return;
    _lastScreen = screen;
    _lastScale = scale;
    _layoutDirty = false;
    _drawDirty = true;
    ++_layoutCount;
    _elements.clear();

    RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) rt = GetNode()->AddComponent<RectTransform>();
    const Vector2 size = screen.Size() / scale;
    rt->_anchorMin = rt->_anchorMax = {0, 0};
    rt->_pivot = {0.5f, 0.5f};
    rt->_sizeDelta = size;
    rt->_anchoredPosition = size * 0.5f;
    rt->_rect = {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
    rt->_localToScreen = glm::scale(glm::translate(Matrix4x4(1.0f), Vector3(screen.Center(), 0)), Vector3(scale, scale, 1));
    LayoutNode(*GetNode(), nullptr, rt->_localToScreen, rt->_rect, CanvasElement{}, 0);
}

void Canvas::LayoutNode(Node& node, RectTransform* parent, const Matrix4x4& parentToScreen, const Rect& parentRect,
                        CanvasElement inherited, int depth) {
    if (!node.ActiveInHierarchy()) return;
    // A world-space canvas below this one lays itself out and is drawn in the scene; a
    // nested canvas that sorts on its own lays out and draws what is below it.
    if (&node != GetNode())
        if (const Canvas* own = node.GetComponent<Canvas>();
            own && own->Enabled() && (own->_renderMode == eRenderMode::WorldSpace || own->_overrideSorting))
            return;
    if (depth > kMaxDepth) {
        if (!_depthWarned)
            Log::Error("Canvas '" + GetNode()->Path() + "': '" + node.Path() + "' is nested more than " +
                       std::to_string(kMaxDepth) + " deep; what is below it is not laid out");
        _depthWarned = true;
        return;
    }
    RectTransform* rt = node.GetComponent<RectTransform>();
    Matrix4x4 toScreen = parentToScreen;
    Rect rect = parentRect;
    if (rt && parent) {
        if (auto* fitter = node.GetComponent<ContentSizeFitter>(); fitter && fitter->Enabled()) {
            const Vector2 preferred = LayoutGroup::PreferredSizeOf(*rt, depth);
            const Vector2 anchorSpan = (rt->_anchorMax - rt->_anchorMin) * parentRect.Size();
            if (fitter->horizontalFit == eFitMode::PreferredSize && preferred.x >= 0) rt->_sizeDelta.x = preferred.x - anchorSpan.x;
            if (fitter->verticalFit == eFitMode::PreferredSize && preferred.y >= 0) rt->_sizeDelta.y = preferred.y - anchorSpan.y;
        }
        const Vector2 amin = parentRect.Min() + parentRect.Size() * rt->_anchorMin;
        const Vector2 amax = parentRect.Min() + parentRect.Size() * rt->_anchorMax;
        const Vector2 size = (amax - amin) + rt->_sizeDelta;
        const Vector2 pivotAt = amin + (amax - amin) * rt->_pivot + rt->_anchoredPosition;
        const Vector3 position(pivotAt, node.LocalPosition().z);
        if (node.LocalPosition() != position) node.SetLocalPosition(position);
        rect = {-rt->_pivot.x * size.x, -rt->_pivot.y * size.y, size.x, size.y};
        const Matrix4x4 local = glm::scale(glm::translate(Matrix4x4(1.0f), position) * glm::mat4_cast(node.LocalRotation()),
                                           node.LocalScale());
        toScreen = parentToScreen * local;
        rt->_rect = rect;
        rt->_localToScreen = toScreen;
    } else if (!rt) {
        // A plain node inside an interface fills its parent's rectangle.
        rt = parent;
    }

    if (auto* group = node.GetComponent<CanvasGroup>(); group && group->Enabled()) {
        inherited.alpha *= group->Alpha();
        inherited.interactable = inherited.interactable && group->Interactable();
        inherited.blocksRaycasts = inherited.blocksRaycasts && group->BlocksRaycasts();
    }
    if (rt && rt->GetNode() == &node) {
        CanvasElement element = inherited;
        element.rect = rt;
        for (Graphic* g : node.GetComponents<Graphic>())
            if (g->Enabled()) {
                element.graphic = g;
                break;
            }
        _elements.push_back(element);
        if (auto* mask = node.GetComponent<RectMask>(); mask && mask->Enabled()) {
            const Rect bounds = ScreenBounds(*rt);
            inherited.clip = inherited.clipped ? inherited.clip.Intersect(bounds) : bounds;
            inherited.clipped = true;
        }
        if (auto* group = node.GetComponent<LayoutGroup>(); group && group->Enabled()) group->Arrange(*rt, rect);
    }
    for (const auto& child : node.Children()) LayoutNode(*child, rt, toScreen, rect, inherited, depth + 1);
}

const std::vector<CanvasElement>& Canvas::Elements() {
    UpdateLayout();
    return _elements;
}

const DrawList2D& Canvas::GetDrawList() {
    UpdateLayout();
    if (_drawDirty) BuildDrawList();
    return _drawList;
}

void Canvas::BuildDrawList() {
    _drawDirty = false;
    ++_buildCount;
    _drawList.Clear();
    _drawList.sortingOrder = _sortingOrder;
    const float scale = _lastScale;
    for (const CanvasElement& e : _elements) {
        Graphic* g = e.graphic.Get();
        RectTransform* rt = e.rect.Get();
        if (!g || !rt || !g->IsActiveAndEnabled()) continue;
        Color color = g->BakesOwnColor() ? g->Tint() : g->GetColor() * g->Tint();
        color.a *= e.alpha;
        if (color.a <= 0.0f) continue;
        RectInt clip;
        if (e.clipped) {
            clip = ToPixels(e.clip);
            if (clip.Empty() || ScreenBounds(*rt).Intersect(e.clip).Empty()) continue;
        }
        const Matrix4x4& m = rt->LocalToScreen();
        for (const UIMeshPart& part : g->GetMesh(rt->GetRect(), scale)) {
            if (part.indices.empty()) continue;
            auto& commands = _drawList.commands;
            if (commands.empty() || commands.back().texture != part.texture || !(commands.back().clip == clip))
                commands.push_back({part.texture, clip, static_cast<std::uint32_t>(_drawList.indices.size()), 0});
            const auto base = static_cast<std::uint32_t>(_drawList.vertices.size());
            for (const Vertex2D& v : part.vertices)
                _drawList.vertices.push_back({Vector2(m * Vector4(v.position, 0, 1)), v.uv, Multiply(v.color, color)});
            for (std::uint32_t i : part.indices) _drawList.indices.push_back(base + i);
            commands.back().indexCount += static_cast<std::uint32_t>(part.indices.size());
        }
    }
}

TAMARISK_REFLECT_ENUM(eRenderMode, "Engine.UI.RenderMode", ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace);
TAMARISK_REFLECT_ENUM(eScaleMode, "Engine.UI.CanvasScaler.ScaleMode", ConstantPixelSize, ScaleWithScreenSize);
TAMARISK_REFLECT_ENUM(eScreenMatchMode, "Engine.UI.CanvasScaler.ScreenMatchMode", MatchWidthOrHeight, Expand, Shrink);

TAMARISK_REFLECT_CLASS(Canvas, "Engine.UI.Canvas") {
    using T = Canvas;
    type.Base<Behaviour>()
        .Field("renderMode", &T::_renderMode)
        .Field("sortingOrder", &T::_sortingOrder)
        .Field("overrideSorting", &T::_overrideSorting)
        .Field("worldCamera", &T::_worldCamera)
        .Field("worldSize", &T::_worldSize);
}

TAMARISK_REFLECT_CLASS(CanvasScaler, "Engine.UI.CanvasScaler") {
    using T = CanvasScaler;
    type.Base<Behaviour>()
        .Field("uiScaleMode", &T::uiScaleMode)
        .Field("referenceResolution", &T::referenceResolution)
        .Field("screenMatchMode", &T::screenMatchMode)
        .Field("matchWidthOrHeight", &T::matchWidthOrHeight)
        .Field("scaleFactor", &T::scaleFactor);
}

}  // namespace Engine::UI

/*
 * Turns a sprite and its drawing settings into quads or a triangle fan. The setters store a value
 * and mark the layout or the vertices dirty; the geometry itself is made in OnPopulateMesh, which
 * fits the rectangle to the sprite's aspect and then hands it to Sliced or Filled, or adds one
 * plain quad. A missing sprite is allowed: the part then has no texture and the UVs run from 0 to
 * 1. Sliced reads the sprite without a check, so it is entered only when there is one.
 */
#include "engine/ui/Image.h"

#include "engine/reflect/Reflect.h"

#include <algorithm>
#include <cmath>

namespace Engine::UI {

// The sprite decides PreferredSize, so changing it marks the layout and not just the vertices.
void Image::SetSprite(std::shared_ptr<Sprite> sprite) { _sprite = std::move(sprite); SetLayoutDirty(); }
void Image::SetType(eImageType type) { _type = type; SetVerticesDirty(); }
void Image::SetFillMethod(eFillMethod method) { _fillMethod = method; SetVerticesDirty(); }
void Image::SetFillAmount(float amount) {
    // NaN and infinities become 0 before the clamp, because std::clamp would let NaN through and
    // it would then spread into every vertex.
    amount = std::clamp(std::isfinite(amount) ? amount : 0.0f, 0.0f, 1.0f);
    if (amount == _fillAmount) return;
    _fillAmount = amount;
    SetVerticesDirty();
}
void Image::SetFillOrigin(int origin) { _fillOrigin = origin; SetVerticesDirty(); }
void Image::SetFillClockwise(bool on) { _fillClockwise = on; SetVerticesDirty(); }
void Image::SetPreserveAspect(bool on) { _preserveAspect = on; SetVerticesDirty(); }
void Image::SetPixelsPerUnitMultiplier(float value) { _pixelsPerUnit = value; SetVerticesDirty(); }

Vector2 Image::PreferredSize() {
    if (!_sprite) return {-1, -1};
    // A 200 pixel sprite with a multiplier of 2 asks for 100 canvas units; a multiplier of zero or
    // less counts as 1, which keeps the division valid.
    return _sprite->Size() / (_pixelsPerUnit > 0 ? _pixelsPerUnit : 1.0f);
}

void Image::OnPopulateMesh(std::vector<UIMeshPart>& parts, const Rect& given, float) {
    UIMeshPart& part = parts.emplace_back();
    part.texture = _sprite ? _sprite->GetTexture() : nullptr;
    Rect rect = given;
    if (_preserveAspect && _sprite && _sprite->Size().x > 0 && _sprite->Size().y > 0 && !rect.Empty()) {
        const float aspect = _sprite->Size().x / _sprite->Size().y;
        // The side that is too long is cut and the rest centred. A 100x50 sprite (aspect 2) in a
        // 200x200 rectangle takes the other branch: the height becomes 100 and y moves up by 50.
        if (rect.width / rect.height > aspect) {
            const float w = rect.height * aspect;
            rect.x += (rect.width - w) * 0.5f;
            rect.width = w;
        } else {
            const float h = rect.width / aspect;
            rect.y += (rect.height - h) * 0.5f;
            rect.height = h;
        }
    }
    const Color32 white{255, 255, 255, 255};
    if (_type == eImageType::Sliced && _sprite) {
        Sliced(part, rect);
    } else if (_type == eImageType::Filled) {
        Filled(part, rect);
    } else {
        const Vector2 uv0 = _sprite ? _sprite->UvMin() : Vector2(0, 0), uv1 = _sprite ? _sprite->UvMax() : Vector2(1, 1);
        part.AddQuad(rect.Min(), rect.Max(), uv0, uv1, white);
    }
}

void Image::Sliced(UIMeshPart& part, const Rect& rect) const {
    const Vector4 px = _sprite->Border();
    const float unit = _pixelsPerUnit > 0 ? 1.0f / _pixelsPerUnit : 1.0f;
    Vector4 b = px * unit;  // left, bottom, right, top in canvas units
    // A rectangle smaller than its corners shrinks them evenly instead of folding over.
    if (b.x + b.z > rect.width && b.x + b.z > 0) {
        // Two borders of 30 in a width of 40 give k = 40/60, so each becomes 20 and the middle
        // column vanishes.
        const float k = std::max(rect.width, 0.0f) / (b.x + b.z);
        b.x *= k;
        b.z *= k;
    }
    if (b.y + b.w > rect.height && b.y + b.w > 0) {
        const float k = std::max(rect.height, 0.0f) / (b.y + b.w);
        b.y *= k;
        b.w *= k;
    }
    const Vector2 size = _sprite->Size();
    const Vector2 uv0 = _sprite->UvMin(), uv1 = _sprite->UvMax();
    const Vector2 uvSpan = uv1 - uv0;
    const float xs[4] = {rect.x, rect.x + b.x, rect.x + rect.width - b.z, rect.x + rect.width};
    const float ys[4] = {rect.y, rect.y + b.y, rect.y + rect.height - b.w, rect.y + rect.height};
    // The UV cuts come from the border in pixels, not from the shrunken `b`, so a squeezed corner
    // still shows its whole picture.
    const float us[4] = {uv0.x, uv0.x + uvSpan.x * (size.x > 0 ? px.x / size.x : 0), uv1.x - uvSpan.x * (size.x > 0 ? px.z / size.x : 0), uv1.x};
    const float vs[4] = {uv0.y, uv0.y + uvSpan.y * (size.y > 0 ? px.y / size.y : 0), uv1.y - uvSpan.y * (size.y > 0 ? px.w / size.y : 0), uv1.y};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Columns or rows without extent, such as those of a zero border, add no quad.
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            part.AddQuad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]}, {255, 255, 255, 255});
        }
}

void Image::Filled(UIMeshPart& part, const Rect& rect) const {
    const Vector2 uv0 = _sprite ? _sprite->UvMin() : Vector2(0, 0), uv1 = _sprite ? _sprite->UvMax() : Vector2(1, 1);
    const Color32 white{255, 255, 255, 255};
    // Maps a point by its place in the whole rectangle, so a partly filled image is cropped, not
    // squeezed.
    auto uvAt = [&](Vector2 p) {
        const Vector2 t = (rect.width > 0 && rect.height > 0) ? (p - rect.Min()) / rect.Size() : Vector2(0, 0);
        return uv0 + (uv1 - uv0) * t;
    };
    if (_fillAmount <= 0) return;
    if (_fillMethod != eFillMethod::Radial360) {
        const int axis = _fillMethod == eFillMethod::Horizontal ? 0 : 1;
        Vector2 lo = rect.Min(), hi = rect.Max();
        // With a width of 200 and an amount of 0.25 the extent is 50: origin 0 keeps the left 50
        // units, any other value the right 50.
        const float extent = rect.Size()[axis] * _fillAmount;
        if (_fillOrigin == 0)
            hi[axis] = lo[axis] + extent;
        else
            lo[axis] = hi[axis] - extent;
        part.AddQuad(lo, hi, uvAt(lo), uvAt(hi), white);
        return;
    }
    // Radial: a fan from the centre whose rim follows the rectangle's edges, with a point at
    // every corner it passes so the edges stay straight.
    const Vector2 c = rect.Center(), half = rect.Size() * 0.5f;
    if (half.x <= 0 || half.y <= 0) return;
    auto rim = [&](float angle) {  // angle clockwise from straight up, in radians
        const Vector2 d(std::sin(angle), std::cos(angle));
        // The nearer of the vertical and horizontal edges is where the ray leaves the rectangle. A
        // direction almost parallel to an edge gets a huge distance instead of a division by zero,
        // so the other edge wins.
        const float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e30f;
        const float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e30f;
        return c + d * std::min(tx, ty);
    };
    const float start = (_fillOrigin % 4) * Math::PI * 0.5f;
    const float sweep = _fillAmount * 2 * Math::PI * (_fillClockwise ? 1.0f : -1.0f);
    std::vector<float> angles{start};
    const float cornerAngle = std::atan2(half.x, half.y);
    // Clockwise from the top right corner; a square gives 45, 135, 225 and 315 degrees.
    const float corners[4] = {cornerAngle, Math::PI - cornerAngle, Math::PI + cornerAngle, 2 * Math::PI - cornerAngle};
    // Origins 0 to 3 start between 0 and 270 degrees and a sweep is at most one turn either way,
    // so the corners are tried again on neighbouring turns. The strict comparisons leave out a
    // corner that coincides with the start or the end.
    for (int turn = -1; turn <= 2; ++turn)
        for (float k : corners) {
            const float a = k + turn * 2 * Math::PI;
            if ((sweep > 0 && a > start && a < start + sweep) || (sweep < 0 && a < start && a > start + sweep)) angles.push_back(a);
        }
    // Neighbouring rim points form the triangles, so the corners must follow the direction of the
    // sweep; the start stays first and the end is added after sorting.
    std::sort(angles.begin() + 1, angles.end(), [&](float a, float b) { return sweep > 0 ? a < b : a > b; });
    angles.push_back(start + sweep);
    const auto base = static_cast<std::uint32_t>(part.vertices.size());
    part.vertices.push_back({c, uvAt(c), white});
    for (float a : angles) {
        const Vector2 p = rim(a);
        part.vertices.push_back({p, uvAt(p), white});
    }
    // A square filled clockwise by a quarter from the top has rim points at 0, 45 and 90 degrees,
    // which makes two triangles around the centre.
    for (std::uint32_t i = 1; i + 1 < part.vertices.size() - base; ++i) {
        part.indices.push_back(base);
        part.indices.push_back(base + i);
        part.indices.push_back(base + i + 1);
    }
}

TAMARISK_REFLECT_ENUM(eImageType, "Engine.UI.Image.Type", Simple, Sliced, Filled);
TAMARISK_REFLECT_ENUM(eFillMethod, "Engine.UI.Image.FillMethod", Horizontal, Vertical, Radial360);

TAMARISK_REFLECT_CLASS(Image, "Engine.UI.Image") {
    using T = Image;
    type.Base<Graphic>()
        .Field("sprite", &T::_sprite)
        .Field("type", &T::_type)
        .Field("fillMethod", &T::_fillMethod)
        .Field("fillAmount", &T::_fillAmount)
        .Field("fillOrigin", &T::_fillOrigin)
        .Field("fillClockwise", &T::_fillClockwise)
        .Field("preserveAspect", &T::_preserveAspect)
        .Field("pixelsPerUnitMultiplier", &T::_pixelsPerUnit);
}

}  // namespace Engine::UI

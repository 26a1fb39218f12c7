// A picture on the interface: a sprite (or plain colour) drawn simple, sliced (nine-slice
// corners kept at their size) or filled (bars and radial timers), with its aspect preserved
// on request.
#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace Engine::UI {

enum class eImageType { Simple, Sliced, Filled };
enum class eFillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
public:
    const std::shared_ptr<Sprite>& GetSprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite);
    eImageType Type() const { return _type; }
    void SetType(eImageType type);
    eFillMethod FillMethod() const { return _fillMethod; }
    void SetFillMethod(eFillMethod method);
    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount);
    // Horizontal: 0 fills from the left, 1 from the right; vertical: 0 from the bottom, 1 from
    // the top; radial: the start angle in quarter turns from the top, clockwise.
    int FillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(int origin);
    bool FillClockwise() const { return _fillClockwise; }
    void SetFillClockwise(bool on);
    bool PreserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool on);
    // Sprite pixels per canvas unit for the sliced corners (2 for sprites drawn at 2x).
    float PixelsPerUnitMultiplier() const { return _pixelsPerUnit; }
    void SetPixelsPerUnitMultiplier(float value);

    Vector2 PreferredSize() override;

protected:
    void OnPopulateMesh(std::vector<UIMeshPart>& parts, const Rect& rect, float scaleFactor) override;

private:
    TAMARISK_REFLECT_FRIEND(Image);
    void Sliced(UIMeshPart& part, const Rect& rect) const;
    void Filled(UIMeshPart& part, const Rect& rect) const;

    std::shared_ptr<Sprite> _sprite;
    eImageType _type = eImageType::Simple;
    eFillMethod _fillMethod = eFillMethod::Horizontal;
    float _fillAmount = 1;
    int _fillOrigin = 0;
    bool _fillClockwise = true;
    bool _preserveAspect = false;
    float _pixelsPerUnit = 1;
};

}  // namespace Engine::UI

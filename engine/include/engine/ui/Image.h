#pragma once
#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Sprite.h"

namespace lb {

enum class ImageType { Simple, Filled };
LB_ENUM_NAMES(ImageType, {ImageType::Simple, "Simple"}, {ImageType::Filled, "Filled"})

enum class FillMethod { Horizontal, Vertical, Radial360 };
LB_ENUM_NAMES(FillMethod, {FillMethod::Horizontal, "Horizontal"},
              {FillMethod::Vertical, "Vertical"}, {FillMethod::Radial360, "Radial360"})

/// A sprite (or a plain coloured rectangle without one). A filled image
/// shows only `fillAmount` of itself: from the left, from the bottom, or
/// clockwise from the top.
class Image : public Graphic {
public:
    const Sprite* sprite = nullptr;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    /// Fit the sprite inside the rectangle keeping its width : height.
    bool preserveAspect = false;

    static void Reflect(Schema<Image>& s);

    /// 0..1, whatever was written to the field.
    float fillAmount() const;
    /// Clamps to 0..1; NaN counts as 0.
    void SetFillAmount(float amount);
    void SetSprite(const Sprite* s) { sprite = s; }
    /// Sizes the element to the sprite's pixels, anchors together (nothing
    /// without a sprite or a RectTransform).
    void SetNativeSize();
    /// Where the sprite is drawn, relative to the pivot in local units: the
    /// element's rectangle, or the largest centred part of it with the
    /// sprite's aspect when preserveAspect is on. The fill cuts this further.
    Rect DrawRect() const;
    /// Graphic's properties plus "fillAmount" (1 float).
    bool SetAnimatedValue(const std::string& property, const float* values, int count) override;

protected:
    void OnCreate() override { SetFillAmount(m_fillAmount); }

private:
    float m_fillAmount = 1;
};

}  // namespace lb

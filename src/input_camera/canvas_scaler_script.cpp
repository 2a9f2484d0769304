/*
 * Chooses the match weight once at start, so a later change of the screen's size does not update
 * it here. MatchFor tries the named shapes of the chosen orientation, each only when its flag is
 * on. What remains goes to Otherwise, which compares the screen with the scaler's reference
 * resolution.
 */
#include "input_camera/canvas_scaler_script.h"
#include <cmath>
#include "platform/render/render.h"
#include "platform/ui/ui_canvas.h"

SF_DEFINE_COMPONENT(CanvasScalerScript) {
    type.Field("is1125_0_ScaleChange", &CanvasScalerScript::is1125_0_ScaleChange)
        .Field("is1536_1_ScaleChange", &CanvasScalerScript::is1536_1_ScaleChange)
        .Field("IsPortrait", &CanvasScalerScript::IsPortrait)
        .Field("NormalScal", &CanvasScalerScript::NormalScal)
        .Field("FitOtherShapes", &CanvasScalerScript::FitOtherShapes);
}

float CanvasScalerScript::MatchFor(float width, float height, sf::Vec2 reference) const {
    const float r = width / height;
    // Rounded to hundredths, compared as whole hundredths so that 1.33 is exact.
    const long t = std::lround(static_cast<double>(r) * 100.0);
    if (IsPortrait) {
        if (r == 0.75f && is1536_1_ScaleChange) return 1;
        // 1125 by 2436 gives 0.4618, hence 46; the landscape rule below sees 2.165, hence 217.
        if (t == 46 && is1125_0_ScaleChange) return 0;
        return Otherwise(width, height, reference);
    }
    if (t == 133 && is1536_1_ScaleChange) return 0;
    if (t == 217 && is1125_0_ScaleChange) return 1;
    return Otherwise(width, height, reference);
}

float CanvasScalerScript::Otherwise(float width, float height, sf::Vec2 reference) const {
    // A reference without a positive size has no shape to compare with.
    if (!FitOtherShapes || reference.x <= 0 || reference.y <= 0) return NormalScal;
    // Compared as products: the screen's shape against the reference's, without rounding.
    const double screen = static_cast<double>(width) * reference.y, ref = static_cast<double>(height) * reference.x;
    if (std::fabs(screen - ref) <= 1e-6 * ref) return NormalScal;
    // 1024 by 768 against 1280 by 720 compares 737280 with 983040: narrower, so the width is
    // followed.
    return screen < ref ? 0.0f : 1.0f;
}

void CanvasScalerScript::OnStart() {
    const sf::Vec2 screen = sf::Render::ScreenSize();
    if (auto* scaler = GetComponent<sf::CanvasScaler>())
        scaler->matchWidthOrHeight = MatchFor(screen.x, screen.y, scaler->referenceResolution);
}

#include "input_camera/canvas_scaler_script.h"
#include <cmath>
#include "platform/render.h"
#include "platform/ui_canvas.h"

SF_DEFINE_COMPONENT(CanvasScalerScript) {
    type.Field("is1125_0_ScaleChange", &CanvasScalerScript::is1125_0_ScaleChange)
        .Field("is1536_1_ScaleChange", &CanvasScalerScript::is1536_1_ScaleChange)
        .Field("IsPortrait", &CanvasScalerScript::IsPortrait)
        .Field("NormalScal", &CanvasScalerScript::NormalScal);
}

float CanvasScalerScript::MatchFor(float width, float height) const {
    const float r = width / height;
    // Rounded to hundredths, compared as whole hundredths so that 1.33 is exact.
    const long t = std::lround(static_cast<double>(r) * 100.0);
    if (IsPortrait) {
        if (r == 0.75f && is1536_1_ScaleChange) return 1;
        if (t == 46 && is1125_0_ScaleChange) return 0;
        return NormalScal;
    }
    if (t == 133 && is1536_1_ScaleChange) return 0;
    if (t == 217 && is1125_0_ScaleChange) return 1;
    return NormalScal;
}

void CanvasScalerScript::OnStart() {
    const sf::Vec2 screen = sf::Render::ScreenSize();
    if (auto* scaler = GetComponent<sf::CanvasScaler>()) scaler->matchWidthOrHeight = MatchFor(screen.x, screen.y);
}

#pragma once
// Picks once, from the screen's shape, how the interface scales: the match weight of
// the UI scaler on the same object (0 follows the width, 1 the height).
#include "platform/data/fields.h"

class CanvasScalerScript : public sf::Component {
    SF_COMPONENT(CanvasScalerScript, sf::Component)
public:
    bool is1125_0_ScaleChange = false;  // the tall-phone rule
    bool is1536_1_ScaleChange = false;  // the 4:3 tablet rule
    bool IsPortrait = false;
    float NormalScal = 0.5f;
    // Shapes that no rule names get the weight that keeps the whole reference
    // rectangle on the screen (0 on screens narrower than it, 1 on wider ones),
    // instead of NormalScal; a screen of the reference's own shape keeps NormalScal.
    bool FitOtherShapes = false;

    void OnStart() override;
    // The weight for a screen of that size, laid out for that reference resolution.
    float MatchFor(float width, float height, sf::Vec2 reference = {1280, 720}) const;

private:
    float Otherwise(float width, float height, sf::Vec2 reference) const;
};

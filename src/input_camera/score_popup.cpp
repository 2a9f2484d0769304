/*
 * Spawn copies a template, builds one child sprite per digit and applies the first moment of the
 * animation. From then on Apply sets scale, height and opacity from t alone, the share of the life
 * that has passed, and adds nothing up from frame to frame.
 */
#include "input_camera/score_popup.h"
#include <algorithm>
#include <string>
#include "platform/core/scene.h"
#include "platform/render/sprite_renderer.h"

SF_DEFINE_COMPONENT(ScorePopup) {
    type.Field("_digits", &ScorePopup::_digits)
        .Field("_height", &ScorePopup::_height)
        .Field("_rise", &ScorePopup::_rise)
        .Field("_duration", &ScorePopup::_duration)
        .Field("_sortingLayer", &ScorePopup::_sortingLayer);
}

namespace {
constexpr float kAdvance = 0.56f;  // digit spacing, in digit heights
}

ScorePopup* ScorePopup::Spawn(const sf::Object& original, uint32_t points, sf::Vec3 at, sf::Color tint,
                              sf::Object* parent) {
    sf::Object& copy = sf::Instantiate(original, at, 0);
    if (parent) copy.SetParent(parent, true);
    ScorePopup* popup = copy.GetComponent<ScorePopup>();
    if (!popup) return nullptr;
    // Apply places the object relative to _start, so this comes first. Apply(0) then gives scale
    // 0, which keeps the number from showing at the template's size before it grows.
    popup->_start = at;
    popup->Build(points, tint);
    popup->Apply(0);
    return popup;
}

void ScorePopup::Build(uint32_t points, sf::Color tint) {
    _text = std::to_string(points);
    const float n = static_cast<float>(_text.size());
    for (size_t i = 0; i < _text.size(); ++i) {
        const size_t d = static_cast<size_t>(_text[i] - '0');
        sf::Object& child = sf::CreateObject(std::string("Digit_") + _text[i], &GetObject());
        // Centres the row on the object: "250" puts its digits at -0.56, 0 and 0.56, which the
        // object's scale then multiplies.
        child.SetLocalPosition({(static_cast<float>(i) - (n - 1) / 2) * kAdvance, 0, 0});
        auto& sr = child.AddComponent<sf::SpriteRenderer>();
        sr.sprite = d < _digits.size() ? _digits[d] : nullptr;
        sr.color = tint;
        sr.sortingLayer = _sortingLayer;
    }
}

// Grows in past its size over the first fifth, rises on an ease-out, fades over the last
// third.
void ScorePopup::Apply(float t) {
    const float g = std::min(1.0f, t * 5) - 1;
    // At t = 0.1, g is -0.5 and pop about 1.09; from t = 0.2 on it stays 1.
    const float pop = 1 + 2.70158f * g * g * g + 1.70158f * g * g;
    const float s = _height * std::max(0.0f, pop);
    GetObject().SetLocalScale({s, s, 1});
    const float up = 1 - (1 - t) * (1 - t);
    GetObject().SetPosition(_start + sf::Vec3{0, _rise * up, 0});
    // Full until two thirds, then half at t = 5/6 and 0 at the end; this replaces the tint's own
    // alpha.
    const float alpha = t < 2.0f / 3 ? 1 : 1 - (t - 2.0f / 3) * 3;
    for (sf::Object* child : GetObject().Children())
        if (auto* sr = child->GetComponent<sf::SpriteRenderer>()) sr->color.a = alpha;
}

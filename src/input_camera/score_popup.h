#pragma once
// Points that pop up in the world where a block broke or a pig died: the number grows
// in with a bounce, rises and fades, then the object removes itself. Built of one
// sprite per digit.
#include <cstdint>
#include <vector>
#include "platform/core/timed_effect.h"
#include "platform/data/fields.h"
#include "platform/data/resources.h"

class ScorePopup : public sf::TimedEffect {
    SF_COMPONENT(ScorePopup, sf::TimedEffect)
public:
    std::vector<const sf::Sprite*> _digits;  // the sprites of 0 to 9, one world unit high
    float _height = 0.4f;    // world units of a digit
    float _rise = 0.8f;      // world units it climbs over its life
    float _duration = 1.1f;  // seconds of game time
    int _sortingLayer = 10;

    // A copy of `original` showing `points` at `at` in `tint`, under `parent`.
    static ScorePopup* Spawn(const sf::Object& original, uint32_t points, sf::Vec3 at, sf::Color tint,
                             sf::Object* parent);
    const std::string& Text() const { return _text; }

private:
    float Duration() const override { return _duration; }
    void Apply(float t) override;
    void Build(uint32_t points, sf::Color tint);
    sf::Vec3 _start{};
    std::string _text;
};

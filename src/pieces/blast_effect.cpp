#include "pieces/blast_effect.h"
#include <algorithm>
#include "platform/core/scene.h"
#include "platform/render/sprite_renderer.h"

SF_DEFINE_COMPONENT(BlastEffect) {
    type.Field("_duration", &BlastEffect::_duration).Field("_radius", &BlastEffect::_radius);
}

BlastEffect* BlastEffect::Spawn(const sf::Object& original, sf::Vec3 position, float radius, sf::Object* parent) {
    sf::Object& copy = sf::Instantiate(original, position, 0);
    if (parent) copy.SetParent(parent, true);
    BlastEffect* fx = copy.GetComponent<BlastEffect>();
    if (fx) {
        fx->_radius = radius;
        fx->Apply(0);
    }
    return fx;
}

void BlastEffect::OnStart() { Apply(Progress()); }

// t runs 0..1 over the blast: the flash is brightest at once and gone by the middle,
// the ring eases out to the full reach while it fades.
void BlastEffect::Apply(float t) {
    const float d = 2 * _radius;
    if (sf::Object* flash = GetObject().FindChild("Flash")) {
        const float s = d * (0.55f + 0.45f * std::min(1.0f, t * 2.5f));
        flash->SetLocalScale({s, s, 1});
        if (auto* sr = flash->GetComponent<sf::SpriteRenderer>()) sr->color.a = std::max(0.0f, 1 - t * 1.8f);
    }
    if (sf::Object* ring = GetObject().FindChild("Ring")) {
        const float e = 1 - (1 - t) * (1 - t);
        const float s = d * (0.3f + 0.7f * e);
        ring->SetLocalScale({s, s, 1});
        if (auto* sr = ring->GetComponent<sf::SpriteRenderer>()) sr->color.a = 1 - t;
    }
}

/*
 * Draws one band as a line whose SLING end is set once in OnStart and whose BIRD end follows the
 * slingshot base in OnFrame. The line starts hidden and is shown by DelayLine or by the first
 * frame with an active base, whichever comes first.
 */
#include "pieces/slingshot_vorl.h"
#include "game_world/constants_vorl.h"
#include "game_world/game_world_vorl.h"
#include "platform/data/fields.h"
#include "platform/render/line_renderer.h"

SF_DEFINE_COMPONENT(SlingshotVorl) {
    type.Field("_positionOffset", &SlingshotVorl::_positionOffset).Field("_width", &SlingshotVorl::_width);
}

void SlingshotVorl::OnStart() {
    _lineRenderer.Reset(GetComponent<sf::LineRenderer>());
    sf::LineRenderer* line = _lineRenderer.Get();
    if (!line) return;
    line->material = sf::Material::FromShader("Custom/Solid Color");
    line->startWidth = _width;
    line->endWidth = _width;
    const sf::Vec3 fixedEnd = GetObject().Position() + _positionOffset;
    line->SetPosition(static_cast<int>(SLINGSHOT_LINE_POS::SLING), fixedEnd);
    // Until the base is first seen the band is a point at its fixed end, not a line to the origin.
    line->SetPosition(static_cast<int>(SLINGSHOT_LINE_POS::BIRD), fixedEnd);
    line->SetEnabled(false);
    StartSequence(DelayLine());
}

// Shows the band after half a second even when no base has become active; it is then still a
// point.
sf::Sequence SlingshotVorl::DelayLine() {
    co_await sf::WaitSeconds(0.5);
    if (sf::LineRenderer* line = _lineRenderer.Get()) line->SetEnabled(true);
}

void SlingshotVorl::OnFrame() {
    sf::LineRenderer* line = _lineRenderer.Get();
    if (!line) return;
    GameWorldVorl* world = GameWorldVorl::Instance();
    // With no active base the BIRD end keeps its last position.
    if (!world->_slingshotBaseTransform || !world->IsSlingshotBaseActive()) return;
    line->SetEnabled(true);
    line->SetPosition(static_cast<int>(SLINGSHOT_LINE_POS::BIRD), world->GetSlingshotBasePosition());
}

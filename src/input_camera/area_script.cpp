/*
 * Sets the HUD's check to 1 when the area is pressed; ClickSecond is registered for binding by
 * name.
 */
#include "input_camera/area_script.h"
#include "input_camera/hud.h"
#include "platform/services/input.h"
#include "platform/core/log.h"

SF_DEFINE_COMPONENT(AreaScript) {
    type.Op("ClickSecond", &AreaScript::ClickSecond);
}

void AreaScript::OnPointerDown() { HUD::Instance()->check = 1; }

void AreaScript::ClickSecond() {
    if (sf::Input::ButtonDown(0)) sf::Log::Info("c : ");
}

#include "screens/level_complete_script.h"

SF_DEFINE_COMPONENT(LevelCompleteScript) {
    type.Field("LevelCompletePanel", &LevelCompleteScript::LevelCompletePanel);
    type.Op("LevelcompleteUI", &LevelCompleteScript::LevelcompleteUI);
}

// Stars, best scores and unlocks come with the screen's own work.
void LevelCompleteScript::LevelcompleteUI() {
    if (sf::Object* p = LevelCompletePanel.Get()) p->SetActive(true);
}

#include "screens/gameover_script.h"

SF_DEFINE_COMPONENT(GameoverScript) {
    type.Field("GameoverPanel", &GameoverScript::GameoverPanel);
    type.Op("GameoverUI", &GameoverScript::GameoverUI);
    type.Op("GameoverAd", &GameoverScript::GameoverAd);
    type.Op("RemoveGameOverUI", &GameoverScript::RemoveGameOverUI);
}

// The interstitial countdown and the backdrop fade come with the screen's own work.
void GameoverScript::GameoverUI() { GameoverAd(); }

void GameoverScript::GameoverAd() {
    if (sf::Object* p = GameoverPanel.Get()) p->SetActive(true);
}

void GameoverScript::RemoveGameOverUI() {
    if (sf::Object* p = GameoverPanel.Get()) p->SetActive(false);
}

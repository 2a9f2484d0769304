/*
 * Shows the title for two seconds, raises the loading overlay and switches to the home scene. The
 * overlay components only show their panel; hiding it is left to others, such as the shared
 * rebuild sequence.
 */
#include "screens/splash_script.h"
#include <cstdio>
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "screens/screen_common.h"

using namespace Screens;

SF_DEFINE_COMPONENT(SpalshScript) {
    type.Field("SplashPanel", &SpalshScript::SplashPanel);
    type.Field("Title", &SpalshScript::Title);
    type.Op("SplashUI", &SpalshScript::SplashUI);
    type.Op("LoadLevel", &SpalshScript::LoadLevel);
}

SF_DEFINE_COMPONENT(LoadingSceneScript) {
    type.Field("LoadPanel", &LoadingSceneScript::LoadPanel);
    type.Op("LoadingUI", &LoadingSceneScript::LoadingUI);
}

SF_DEFINE_COMPONENT(LoadingScript) {
    type.Field("LoadPanel", &LoadingScript::LoadPanel);
    type.Op("LoadingUI", &LoadingScript::LoadingUI);
}

void SpalshScript::OnStart() {
    SplashUI();
    StartSequence(DelayHome());
}

void SpalshScript::SplashUI() {
    Show(SplashPanel);
    Show(Title);
}

sf::Sequence SpalshScript::DelayHome() {
    co_await sf::WaitSeconds(2);
    // Shown before the scene change is requested, so the overlay is already up when the load
    // begins; a scene without one still moves on.
    if (LoadingSceneScript::Instance) LoadingSceneScript::Instance->LoadingUI();
    sf::Engine::Current().LoadScene("HomeScene");
}

void SpalshScript::LoadLevel(int scIndex) { StartSequence(LoadAsy(scIndex)); }

sf::Sequence SpalshScript::LoadAsy(int scIndex) {
    std::shared_ptr<sf::SceneLoad> load = sf::Engine::Current().LoadSceneAsync(scIndex);
    while (load && !load->IsDone()) {
        char line[32];
        std::snprintf(line, sizeof line, "%g", load->Progress());
        sf::Log::Info(line);
        // Gives the engine a frame between polls; without it the loop would hold the thread and
        // the load might never finish.
        co_await sf::WaitFrames(1);
    }
}

void LoadingSceneScript::LoadingUI() { Show(LoadPanel); }
void LoadingScript::LoadingUI() { Show(LoadPanel); }

#pragma once
// The splash scene's title screen and the loading overlays of both scenes.
#include <memory>
#include "platform/data/fields.h"

class SpalshScript : public sf::Component {
    SF_COMPONENT(SpalshScript, sf::Component)
public:
    static inline sf::Handle<SpalshScript> Instance;
    sf::Handle<sf::Object> SplashPanel;
    sf::Handle<sf::Object> Title;

    void OnCreate() override { Instance.Reset(this); }
    void OnStart() override;
    void SplashUI();
    // Loads scene number scIndex in the background, logging its progress.
    void LoadLevel(int scIndex);

private:
    sf::Sequence DelayHome();
    sf::Sequence LoadAsy(int scIndex);
};

class LoadingSceneScript : public sf::Component {
    SF_COMPONENT(LoadingSceneScript, sf::Component)
public:
    static inline sf::Handle<LoadingSceneScript> Instance;
    sf::Handle<sf::Object> LoadPanel;
    void OnCreate() override { Instance.Reset(this); }
    void LoadingUI();
};

class LoadingScript : public sf::Component {
    SF_COMPONENT(LoadingScript, sf::Component)
public:
    static inline sf::Handle<LoadingScript> Instance;
    sf::Handle<sf::Object> LoadPanel;
    void OnCreate() override { Instance.Reset(this); }
    void LoadingUI();
};

#pragma once
// The player's sound switch and the music object that follows it.
#include "platform/data/fields.h"

namespace sf { struct AudioClip; class AudioSource; }

class SoundManager : public sf::Component {
    SF_COMPONENT(SoundManager, sf::Component)
public:
    static inline sf::Handle<SoundManager> Instance;
    sf::Handle<sf::Object> AudioPrefab;
    bool isSoundH = false;
    bool isMusicH = false;
    // The tunes the music object plays on the menus and in a level.
    const sf::AudioClip* HomeMusic = nullptr;
    const sf::AudioClip* LevelMusic = nullptr;

    void OnCreate() override { Instance.Reset(this); }
    // The switch; off when the scene has no SoundManager.
    static bool SoundOn() { return Instance && Instance->isSoundH; }

    // Sets the switch and makes the music object active exactly while it is on; the
    // current tune starts when the music comes on.
    void SetSwitch(bool on);
    // The tune for the screen now shown: it goes on if it is already the one playing.
    void PlayTrack(const sf::AudioClip* track);
    static void PlayHomeMusic();
    static void PlayLevelMusic();

private:
    sf::AudioSource* MusicSource() const;
    void StartTrack();
    const sf::AudioClip* _track = nullptr;
};

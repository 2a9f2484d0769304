#pragma once
// Effects that may overlap, each on a temporary source of its own that is removed
// once it stops, and music on the controller's own source.
#include <vector>
#include "game_world/singleton_vorl.h"
#include "platform/services/audio.h"

class AudioControllerVorl : public SingletonVorl<AudioControllerVorl> {
    SF_COMPONENT(AudioControllerVorl, SingletonVorl<AudioControllerVorl>)
public:
    std::vector<sf::Handle<sf::AudioSource>> _independentAudioSources;

    void OnCreate() override;
    void OnFrame() override;
    void PlayMusic(const sf::AudioClip* music, bool loop);
    bool IsPlayingMusic(const sf::AudioClip* music) const;
    void StopMusic();
    void PlayIndependentSFX(const sf::AudioClip* music, bool loop);

private:
    sf::AudioSource& OwnSource();
};

// Writes the `sound` trace event for an effect that starts.
void TraceSound(const char* who, const sf::AudioClip* clip);

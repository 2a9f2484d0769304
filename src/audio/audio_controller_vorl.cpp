/*
 * Music goes through OwnSource, which finds the controller's audio source or adds one, so the
 * music calls need no set-up order. Independent effects each get a child object whose source is
 * pushed onto _independentAudioSources, and OnFrame polls that list and destroys what has stopped.
 * AudioManager::PlaySoundAt pushes onto the same list, so its one-shots end here too.
 */
#include "audio/audio_controller_vorl.h"
#include "audio/sound_manager.h"
#include "platform/core/scene.h"
#include "platform/core/trace.h"

SF_DEFINE_COMPONENT(AudioControllerVorl) {}

void TraceSound(const char* who, const sf::AudioClip* clip) {
    sf::Trace::Emit("sound", {{"source", who}, {"clip", clip ? clip->path : std::string()}});
}

void AudioControllerVorl::OnCreate() { OwnSource(); }

sf::AudioSource& AudioControllerVorl::OwnSource() {
    if (auto* s = GetComponent<sf::AudioSource>()) return *s;
    auto& s = GetObject().AddComponent<sf::AudioSource>();
    s.playOnAwake = false;
    return s;
}

void AudioControllerVorl::PlayMusic(const sf::AudioClip* music, bool loop) {
    sf::AudioSource& s = OwnSource();
    s.clip = music;
    s.loop = loop;
    s.Play();
    TraceSound("music", music);
}

bool AudioControllerVorl::IsPlayingMusic(const sf::AudioClip* music) const {
    auto* s = GetComponent<sf::AudioSource>();
    // True only for this very clip: another tune playing gives false, as does a stopped source.
    return s && s->IsPlaying() && s->clip == music;
}

void AudioControllerVorl::StopMusic() { OwnSource().Stop(); }

void AudioControllerVorl::PlayIndependentSFX(const sf::AudioClip* music, bool loop) {
    if (!SoundManager::SoundOn()) return;
    sf::Object& o = sf::CreateObject("Independent audio", &GetObject());
    auto& src = o.AddComponent<sf::AudioSource>();
    src.playOnAwake = false;
    src.clip = music;
    src.loop = loop;
    src.Play();
    _independentAudioSources.emplace_back(&src);
    TraceSound("AudioControllerVorl", music);
}

// The entry after a removed one moves into its slot and waits for the next frame.
void AudioControllerVorl::OnFrame() {
    for (size_t i = 0; i < _independentAudioSources.size(); ++i) {
        sf::AudioSource* s = _independentAudioSources[i].Get();
        if (s && s->IsPlaying()) continue;
        // The whole object goes, since it was created just to carry this source; an empty handle
        // only loses its entry.
        if (s) sf::Destroy(&s->GetObject());
        _independentAudioSources.erase(_independentAudioSources.begin() + static_cast<long>(i));
    }
}

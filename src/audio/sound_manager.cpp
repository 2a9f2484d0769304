/*
 * Switches the music object on and off and keeps it on the right tune. SetSwitch and PlayTrack
 * both lead to StartTrack, which plays only while the switch is on and the object is active, so a
 * tune chosen with the sound off is remembered in _track and starts later.
 */
#include "audio/sound_manager.h"
#include "audio/audio_controller_vorl.h"
#include "platform/core/object.h"
#include "platform/services/audio.h"

SF_DEFINE_COMPONENT(SoundManager) {
    type.Field("AudioPrefab", &SoundManager::AudioPrefab);
    type.Field("isSoundH", &SoundManager::isSoundH);
    type.Field("isMusicH", &SoundManager::isMusicH);
    type.Field("HomeMusic", &SoundManager::HomeMusic);
    type.Field("LevelMusic", &SoundManager::LevelMusic);
}

sf::AudioSource* SoundManager::MusicSource() const {
    sf::Object* music = AudioPrefab.Get();
    return music ? music->GetComponent<sf::AudioSource>() : nullptr;
}

void SoundManager::SetSwitch(bool on) {
    isSoundH = on;
    if (sf::Object* music = AudioPrefab.Get())
        if (music->ActiveSelf() != on) music->SetActive(on);
    // Comes after SetActive, because StartTrack gives up on an inactive object.
    if (on) StartTrack();
}

void SoundManager::PlayTrack(const sf::AudioClip* track) {
    if (!track) return;
    _track = track;
    StartTrack();
}

void SoundManager::StartTrack() {
    sf::AudioSource* src = MusicSource();
    if (!src || !isSoundH || !AudioPrefab->ActiveInHierarchy()) return;
    // Until PlayTrack has stored a tune, the clip already set on the source is used.
    const sf::AudioClip* track = _track ? _track : src->clip;
    if (!track || (src->clip == track && src->IsPlaying())) return;
    src->clip = track;
    src->loop = true;
    src->Play();
    TraceSound("music", track);
}

void SoundManager::PlayHomeMusic() {
    if (SoundManager* s = Instance.Get()) s->PlayTrack(s->HomeMusic);
}

void SoundManager::PlayLevelMusic() {
    if (SoundManager* s = Instance.Get()) s->PlayTrack(s->LevelMusic);
}

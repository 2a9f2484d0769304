#pragma once
// Named effects on two sources: one for interface and general effects, one for the
// slingshot stretch and the launch. Every effect is gated by the sound switch.
#include <vector>
#include "platform/services/audio.h"
#include "platform/data/fields.h"

namespace DravikGames {

class AudioManager : public sf::Component {
    SF_COMPONENT(AudioManager, sf::Component)
public:
    static inline sf::Handle<AudioManager> m_Singleton;
    static AudioManager* Singleton() { return m_Singleton.Get(); }

    sf::Handle<sf::AudioSource> m_SoundAudioSource;
    sf::Handle<sf::AudioSource> m_Lounch;
    const sf::AudioClip* m_MusicClip = nullptr;
    const sf::AudioClip* m_LaunchSound = nullptr;
    const sf::AudioClip* m_SlingSound = nullptr;
    const sf::AudioClip* m_GameOverSound = nullptr;
    const sf::AudioClip* m_PlaneBuySound = nullptr;
    const sf::AudioClip* m_PopupSound = nullptr;
    const sf::AudioClip* m_DimondSounds = nullptr;
    const sf::AudioClip* m_ShieldSound = nullptr;
    const sf::AudioClip* m_BoosterSounds = nullptr;
    const sf::AudioClip* m_LandingSounds = nullptr;
    const sf::AudioClip* m_ButtonClickSound = nullptr;
    // Jingles and chimes that overlap whatever else plays (independent effects).
    const sf::AudioClip* m_LevelCompleteSound = nullptr;
    std::vector<const sf::AudioClip*> m_StarSounds;  // the first, second and third star
    const sf::AudioClip* m_AdvertSound = nullptr;

    void OnCreate() override { m_Singleton.Reset(this); }
    void PlaySoundOn(sf::AudioSource* audio, const sf::AudioClip* clip);
    void PlaySoundAt(const sf::AudioClip* clip, sf::Vec3 position, float volume);
    void PlayMusic() {}
    void PlayClickSound() { PlaySoundOn(m_SoundAudioSource.Get(), m_ButtonClickSound); }
    void Slingsound() { PlaySoundOn(m_Lounch.Get(), m_SlingSound); }
    void changePossound() { PlaySoundOn(m_Lounch.Get(), m_LaunchSound); }
    void Popupsound() { PlaySoundOn(m_SoundAudioSource.Get(), m_PopupSound); }
    void Gameoversound() { PlaySoundOn(m_SoundAudioSource.Get(), m_GameOverSound); }
    void PlaneBuysound() { PlaySoundOn(m_SoundAudioSource.Get(), m_PlaneBuySound); }
    void Dimondsound() { PlaySoundOn(m_SoundAudioSource.Get(), m_DimondSounds); }
    void Shieldsound() { PlaySoundOn(m_SoundAudioSource.Get(), m_ShieldSound); }
    void Boostersound() { PlaySoundOn(m_SoundAudioSource.Get(), m_BoosterSounds); }
    void Landingsound() { PlaySoundOn(m_SoundAudioSource.Get(), m_LandingSounds); }
    void LevelCompleteSound() { PlayOver(m_LevelCompleteSound); }
    void LevelFailedSound() { PlayOver(m_GameOverSound); }
    // i counts from 0.
    void StarSound(int i);
    void AdvertSound() { PlayOver(m_AdvertSound); }
    // An independent effect, gated by the switch like every other.
    static void PlayOver(const sf::AudioClip* clip);
};

}  // namespace DravikGames

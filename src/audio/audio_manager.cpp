/*
 * Plays the game's effects by one of three routes. PlaySoundOn reuses a fixed source, so a new
 * effect there takes over from the one before it. PlayOver hands the clip to AudioControllerVorl,
 * which gives it a source of its own, while PlaySoundAt builds such a source itself in order to
 * set position and volume. The last two rely on the controller's list, polled each frame, to
 * remove finished sources.
 */
#include "audio/audio_manager.h"
#include "audio/audio_controller_vorl.h"
#include "audio/sound_manager.h"
#include "platform/core/scene.h"

using DravikGames::AudioManager;

SF_DEFINE_COMPONENT(AudioManager) {
    type.Field("m_SoundAudioSource", &AudioManager::m_SoundAudioSource);
    type.Field("m_Lounch", &AudioManager::m_Lounch);
    type.Field("m_MusicClip", &AudioManager::m_MusicClip);
    type.Field("m_LaunchSound", &AudioManager::m_LaunchSound);
    type.Field("m_SlingSound", &AudioManager::m_SlingSound);
    type.Field("m_GameOverSound", &AudioManager::m_GameOverSound);
    type.Field("m_PlaneBuySound", &AudioManager::m_PlaneBuySound);
    type.Field("m_PopupSound", &AudioManager::m_PopupSound);
    type.Field("m_DimondSounds", &AudioManager::m_DimondSounds);
    type.Field("m_ShieldSound", &AudioManager::m_ShieldSound);
    type.Field("m_BoosterSounds", &AudioManager::m_BoosterSounds);
    type.Field("m_LandingSounds", &AudioManager::m_LandingSounds);
    type.Field("m_ButtonClickSound", &AudioManager::m_ButtonClickSound);
    type.Field("m_LevelCompleteSound", &AudioManager::m_LevelCompleteSound);
    type.Field("m_StarSounds", &AudioManager::m_StarSounds);
    type.Field("m_AdvertSound", &AudioManager::m_AdvertSound);
    type.Op("PlayClickSound", &AudioManager::PlayClickSound);
    type.Op("Slingsound", &AudioManager::Slingsound);
    type.Op("changePossound", &AudioManager::changePossound);
    type.Op("Popupsound", &AudioManager::Popupsound);
    type.Op("Gameoversound", &AudioManager::Gameoversound);
    type.Op("PlaneBuysound", &AudioManager::PlaneBuysound);
    type.Op("Dimondsound", &AudioManager::Dimondsound);
    type.Op("Shieldsound", &AudioManager::Shieldsound);
    type.Op("Boostersound", &AudioManager::Boostersound);
    type.Op("Landingsound", &AudioManager::Landingsound);
    type.Op("PlayMusic", &AudioManager::PlayMusic);
    type.Op("LevelCompleteSound", &AudioManager::LevelCompleteSound);
    type.Op("LevelFailedSound", &AudioManager::LevelFailedSound);
    type.Op("AdvertSound", &AudioManager::AdvertSound);
}

// With the switch off the source keeps its old clip and nothing is traced. Slingsound and
// changePossound share m_Lounch, so the launch replaces the stretch on that source.
void AudioManager::PlaySoundOn(sf::AudioSource* audio, const sf::AudioClip* clip) {
    if (!SoundManager::SoundOn() || !audio) return;
    audio->clip = clip;
    audio->Play();
    TraceSound("AudioManager", clip);
}

// A temporary source, destroyed by the independent-effect clean-up once it ends.
void AudioManager::PlaySoundAt(const sf::AudioClip* clip, sf::Vec3 position, float volume) {
    if (!clip) return;
    AudioControllerVorl* ctl = AudioControllerVorl::Instance();
    sf::Object& o = sf::CreateObject("One shot audio", &ctl->GetObject());
    o.SetPosition(position);
    auto& src = o.AddComponent<sf::AudioSource>();
    src.playOnAwake = false;
    src.clip = clip;
    src.volume = volume;
    src.Play();
    // This entry is what gets the object destroyed later: the controller's OnFrame looks only at
    // this list.
    ctl->_independentAudioSources.emplace_back(&src);
    TraceSound("PlaySoundAt", clip);
}

void AudioManager::StarSound(int i) {
    // The sign is tested before the cast, which would turn -1 into a huge size_t. With three
    // clips, 0 to 2 play and 3 is silently ignored.
    if (i >= 0 && static_cast<size_t>(i) < m_StarSounds.size()) PlayOver(m_StarSounds[static_cast<size_t>(i)]);
}

void AudioManager::PlayOver(const sf::AudioClip* clip) {
    if (clip) AudioControllerVorl::Instance()->PlayIndependentSFX(clip, false);
}

// Named effects gated by the sound switch; independent effects removed once they end.
#include <gtest/gtest.h>
#include "audio/audio_controller_vorl.h"
#include "audio/audio_manager.h"
#include "audio/sound_manager.h"
#include "platform/core/engine.h"
#include "platform/data/resources.h"
#include "platform/core/scene.h"
#include "support/live_engine.h"

namespace {

// Sets up the sound switch and the effects player on two separate objects of the active scene. The
// raw pointers below don't own anything; the scene does.
struct AudioTest : ::testing::Test, support::LiveEngine {
    AudioTest() : support::LiveEngine(support::FixtureConfig("game_world")) {}
    SoundManager* sound = nullptr;
    DravikGames::AudioManager* manager = nullptr;
    sf::AudioSource* effects = nullptr;
    const sf::AudioClip* click = nullptr;
    void SetUp() override {
        sound = &engine.ActiveScene().CreateObject("Sound").AddComponent<SoundManager>();
        sf::Object& m = engine.ActiveScene().CreateObject("Manager");
        effects = &m.AddComponent<sf::AudioSource>();
        // Keeps the source silent until a test plays something, so that IsPlaying reflects the
        // manager's calls alone.
        effects->playOnAwake = false;
        manager = &m.AddComponent<DravikGames::AudioManager>();
        manager->m_SoundAudioSource.Reset(effects);
        click = sf::Resources::LoadClip("Sounds/click");
        manager->m_ButtonClickSound = click;
    }
};

// With the switch off the effect is dropped before the source is touched: the clip stays null as
// well as unplayed.
TEST_F(AudioTest, TheSwitchGatesNamedEffects) {
    sound->isSoundH = false;
    manager->PlayClickSound();
    EXPECT_FALSE(effects->IsPlaying());
    EXPECT_EQ(effects->clip, nullptr);
    sound->isSoundH = true;
    manager->PlayClickSound();
    EXPECT_TRUE(effects->IsPlaying());
    EXPECT_EQ(effects->clip, click);
}

// Each independent effect gets its own source on a child object, so the same clip can overlap
// itself. With the switch off no source is created at all.
TEST_F(AudioTest, IndependentEffectsOverlapAndGoOnceStopped) {
    auto* ctl = AudioControllerVorl::Instance();
    sound->isSoundH = false;
    ctl->PlayIndependentSFX(click, false);
    EXPECT_TRUE(ctl->_independentAudioSources.empty());
    sound->isSoundH = true;
    for (int i = 0; i < 3; ++i) ctl->PlayIndependentSFX(click, false);
    // The second argument asks for a loop. Three one-shots and this one make the 4 sources and 4
    // children expected below.
    ctl->PlayIndependentSFX(click, true);
    ASSERT_EQ(ctl->_independentAudioSources.size(), 4u);
    for (auto& s : ctl->_independentAudioSources) EXPECT_TRUE(s->IsPlaying());
    EXPECT_EQ(ctl->GetObject().ChildCount(), 4u);
    Seconds(click->length + 0.2);  // the three one-shots have ended and gone
    // Only the looping source is left, and its child count shows that the ended ones lost their
    // objects too, not just their list entries.
    ASSERT_EQ(ctl->_independentAudioSources.size(), 1u);
    EXPECT_TRUE(ctl->_independentAudioSources[0]->loop);
    EXPECT_EQ(ctl->GetObject().ChildCount(), 1u);
}

// PlayMusic starts its clip although the switch is off. IsPlayingMusic asks about one particular
// clip, so another clip gives false while music is running.
TEST_F(AudioTest, MusicIgnoresTheSwitch) {
    auto* ctl = AudioControllerVorl::Instance();
    const auto* other = sf::Resources::LoadClip("Sounds/chirp");
    sound->isSoundH = false;
    ctl->PlayMusic(click, true);
    EXPECT_TRUE(ctl->IsPlayingMusic(click));
    EXPECT_FALSE(ctl->IsPlayingMusic(other));
    ctl->StopMusic();
    EXPECT_FALSE(ctl->IsPlayingMusic(click));
}

}  // namespace

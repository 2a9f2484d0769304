// The sound switch in the live home scene: the music follows the stored switch from the
// first screen on, the level-start clips and the slingshot's sounds obey it too.
#include <gtest/gtest.h>
#include "audio/sound_manager.h"
#include "pieces/bird_vorl.h"
#include "platform/services/audio.h"
#include "screens/home_scene.h"

namespace {

// The sound events of one source, in order.
std::vector<nlohmann::json> Sounds(const HomeSceneTest& t, const std::string& source) {
    // Events without a "source" field count as having an empty one, so they are left out for any
    // named source.
    std::vector<nlohmann::json> out;
    for (const auto& line : t.trace.Events("sound"))
        if (line.value("source", "") == source) out.push_back(line);
    return out;
}

// One start of the game: the text found in the store and whether the sound should be on because of
// it.
struct StoredSwitch {
    const char* stored;  // nullptr: never stored
    bool on;
};

// The value is stored in the constructor, which GoogleTest runs before SetUp. A null pointer
// leaves the key unset, which is a different case from storing "False".
struct StoredSwitchTest : HomeSceneTest, ::testing::WithParamInterface<StoredSwitch> {
    StoredSwitchTest() {
        if (GetParam().stored) store.SetString("K_Sound", GetParam().stored);
    }
};

TEST_P(StoredSwitchTest, MusicFollowsTheStoredSwitchAtTheFirstScreen) {
    Seconds(1);
    SoundManager* sound = SoundManager::Instance.Get();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->isSoundH, GetParam().on);
    // The switch acts on the whole Music object, not just on its source: when off, the object is
    // inactive.
    EXPECT_EQ(Named("Music").ActiveSelf(), GetParam().on);
    auto* src = Named("Music").GetComponent<sf::AudioSource>();
    EXPECT_EQ(src->IsPlaying(), GetParam().on);
    const auto music = Sounds(*this, "music");
    if (GetParam().on) {
        ASSERT_FALSE(music.empty());
        EXPECT_LE(music[0]["time"].get<double>(), 1.0);
        EXPECT_EQ(music[0]["clip"], "Sounds/music_home");
        EXPECT_EQ(src->clip, sound->HomeMusic);
    } else {
        EXPECT_TRUE(music.empty());
    }
}

// A store without the key behaves like a stored "False".
INSTANTIATE_TEST_SUITE_P(Audio, StoredSwitchTest,
                         ::testing::Values(StoredSwitch{"True", true}, StoredSwitch{"False", false},
                                           StoredSwitch{nullptr, false}));

// The switch position and the number of GameWorldVorl sound events expected at level start: 2 with
// the sound on, 0 with it off.
struct SwitchCase {
    bool on;
    size_t startClips;
};

struct LevelSounds : HomeSceneTest, ::testing::WithParamInterface<SwitchCase> {};

// Walks one bird through level start, pick-up, pull and launch, and compares the clips of each
// stage. The switch is set before the level starts because the start clips depend on it.
TEST_P(LevelSounds, StartClipsAndSlingshotObeyTheSwitch) {
    SoundManager::Instance->SetSwitch(GetParam().on);
    Start(0, 0);
    EXPECT_EQ(Sounds(*this, "GameWorldVorl").size(), GetParam().startClips);
    const auto music = Sounds(*this, "music");
    if (GetParam().on) {
        ASSERT_FALSE(music.empty());
        // The last music event is checked, since home music may have been traced before the
        // level's.
        EXPECT_EQ(music.back()["clip"], "Sounds/music_level");
    } else {
        EXPECT_TRUE(music.empty());
    }
    Seconds(1);
    BirdVorl* bird = World().GetCurrentBird();
    ASSERT_NE(bird, nullptr);
    // Drops the level-start events, so the lists below hold only what the bird and slingshot
    // cause.
    trace.Clear();
    const sf::Vec3 s = bird->SelectionPoint();
    bird->SelectBird();
    // A drag inside the slingshot's trigger: the pull starts at once.
    for (int i = 0; i < 20; ++i) {
        // The bird is held at one point for 20 frames, 0.6 left and 0.2 below the selection point.
        // Repeated drags must not repeat the stretch sound.
        bird->DragBird(s - sf::Vec3{0.6f, 0.2f, 0});
        Frames(1);
    }
    auto clips = [&] {
        std::vector<std::string> out;
        // The game's own events (the sources also trace each play, by object).
        for (const auto& line : trace.Events("sound"))
            if (line.contains("source")) out.push_back(line["clip"]);
        return out;
    };
    if (GetParam().on) {
        EXPECT_EQ(clips(), (std::vector<std::string>{"Sounds/bird_select", "Sounds/sling_stretch"}))
            << "the pick-up, then one stretch for the pull";
    } else {
        EXPECT_TRUE(clips().empty());
    }
    // Cleared again so that the launch is judged without the pick-up and stretch clips.
    trace.Clear();
    bird->LaunchBird();
    if (GetParam().on) {
        EXPECT_EQ(clips(), (std::vector<std::string>{"Sounds/sling_launch", "Sounds/bird_flying_red"}));
    } else {
        EXPECT_TRUE(clips().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Audio, LevelSounds, ::testing::Values(SwitchCase{true, 2}, SwitchCase{false, 0}));

// Nothing is stored at first, so the sound starts off. The first press turns it on, the second
// turns it off and leaves "False" in the store.
TEST_F(HomeSceneTest, TheSoundButtonStartsAndStopsTheMusic) {
    ASSERT_FALSE(SoundManager::SoundOn());
    HomeScript::Instance->Sound();
    EXPECT_TRUE(Named("Music").ActiveSelf());
    EXPECT_TRUE(Named("Music").GetComponent<sf::AudioSource>()->IsPlaying());
    HomeScript::Instance->Sound();
    EXPECT_FALSE(Named("Music").ActiveSelf());
    EXPECT_EQ(store.GetString("K_Sound", ""), "False");
}

}  // namespace

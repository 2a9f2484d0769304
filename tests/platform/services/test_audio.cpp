// Sound sources on the unscaled clock, with and without a mixer: how long a sound
// counts as playing, looping, overlapping one-shots, the chunk cache, volumes, and
// the errors of missing and undecodable clips.
#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_mixer.h>
#include <unistd.h>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "platform/app/app.h"
#include "platform/services/audio.h"
#include "platform/data/data_error.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/data/resources.h"
#include "platform/core/scene.h"
#include "platform/core/trace.h"
#include "support/temp_dir.h"
#include "support/live_engine.h"
#include "support/recorders.h"

using namespace sf;
namespace fs = std::filesystem;

namespace {

// One frame at 60 per second. The tests count time in these frames: 30 of them make 0.5 s, 15 make
// 0.25 s.
constexpr double kFrame = 1.0 / 60.0;

// Appends the lowest byte first, the order RIFF files use, whatever the host's own byte order:
// 22050 (0x5622) becomes 22 56 00 00.
void Put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void Put16(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v & 0xff));
    s.push_back(static_cast<char>(v >> 8));
}

// A mono 16-bit WAV of `seconds` at 22050 Hz; `format` 1 is PCM, anything else is
// a header no decoder knows.
void WriteWav(const fs::path& file, double seconds, uint16_t format = 1) {
    const uint32_t rate = 22050;
    // lround takes halves away from zero, so 0.25 s (5512.5 samples) becomes 5513 and that clip
    // lasts a hair longer than 15 frames. Half a second is exactly 11025 samples and one second
    // 22050, so those two end on a whole frame.
    const uint32_t samples = static_cast<uint32_t>(std::lround(seconds * rate));
    std::string data;
    for (uint32_t i = 0; i < samples; ++i)
        Put16(data, static_cast<uint16_t>(static_cast<int16_t>(3000 * std::sin(i * 0.06))));
    std::string w = "RIFF";
    // The RIFF size leaves out the first 8 bytes: 4 for "WAVE", 24 for the fmt chunk and 8 for the
    // data chunk's header make 36, then the samples. The half-second clip has 22050 data bytes, so
    // 22086 is stored.
    Put32(w, static_cast<uint32_t>(36 + data.size()));
    w += "WAVEfmt ";
    Put32(w, 16);
    Put16(w, format);
    Put16(w, 1);
    Put32(w, rate);
    // Bytes per second: one channel of 2-byte samples, so 44100. Data size divided by this gives
    // the length, 22050 / 44100 = 0.5 s, which must stay true if the sample format is changed.
    Put32(w, rate * 2);
    Put16(w, 2);
    Put16(w, 16);
    w += "data";
    Put32(w, static_cast<uint32_t>(data.size()));
    w += data;
    // An ofstream does not create missing directories, so the parent has to exist first.
    fs::create_directories(file.parent_path());
    // The temporary stream is closed at the end of the statement, so the file is complete when the
    // function returns. Binary mode keeps sample bytes that look like newlines unchanged.
    std::ofstream(file, std::ios::binary) << w;
}

// Writes the clips in its constructor, so that as a base class it has them on disk before a later
// base starts. `root` is initialised from `temp` and must stay declared after it.
struct Assets {
    support::TempDir temp{"audio"};
    fs::path root = temp.Path();
    Assets() {
        WriteWav(root / "Sounds/Half.wav", 0.5);
        WriteWav(root / "Sounds/Quarter.wav", 0.25);
        WriteWav(root / "Sounds/Second.wav", 1.0);
        WriteWav(root / "Sounds/Undecodable.wav", 0.5, 0x1234);
        fs::create_directories(root / "Scenes");
        std::ofstream(root / "Scenes/build.json") << R"({"scenes": []})";
    }
};

// Runs as the argument of the LiveEngine constructor, so Resources, whose static calls are shared
// by the tests, is cleared before this test's engine exists.
EngineConfig ConfigFor(const Assets& a) {
    Resources::Clear();
    EngineConfig c;
    c.assetsDir = a.root.string();
    return c;
}

// The order of the bases matters: Assets comes before LiveEngine, so the files are written before
// the engine is pointed at them, and the directory is destroyed after the engine. `logged` is
// built last and does not record what engine construction logs.
struct AudioTest : ::testing::Test, Assets, support::LiveEngine {
    AudioTest() : support::LiveEngine(ConfigFor(*this)) {}
    support::LogRecorder logged;

    // Objects go before the resources, because sources hold plain pointers to clips that Resources
    // handed out. By now the test body has returned, so an AudioSystem local to it is already
    // destroyed.
    void TearDown() override {
        engine.ActiveScene().DestroyAllNow();
        Resources::Clear();
    }
    // Uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
    // A failed load is therefore reported, but null still goes back to the caller.
    const AudioClip* Clip(const std::string& path) {
        const AudioClip* c = Resources::LoadClip(path);
        EXPECT_NE(c, nullptr) << path;
        return c;
    }
    // The scene owns the object, so the reference is good only until that object is destroyed, for
    // instance by DestroyAllNow.
    AudioSource& Source(const std::string& name) {
        return engine.ActiveScene().CreateObject(name).AddComponent<AudioSource>();
    }
};

// Volumes of the mixer channels that are playing.
std::vector<int> PlayingChannelVolumes() {
    std::vector<int> v;
    // With -1, Mix_AllocateChannels returns the channel count without changing it, and Mix_Volume
    // below reads a volume without setting it. The result is in channel order, which the tests
    // that compare whole lists depend on.
    const int n = Mix_AllocateChannels(-1);
    for (int i = 0; i < n; ++i)
        if (Mix_Playing(i)) v.push_back(Mix_Volume(i, -1));
    return v;
}

}  // namespace

// Runs the same timeline with a device, without one, and with game time stopped. The expected
// times are equal in all three, so a sound's length must come neither from the mixer nor from
// scaled time.
TEST_F(AudioTest, ASoundPlaysForItsClipsLengthOfUnscaledTime) {
    struct Case {
        const char* name;
        bool device;
        float timeScale;
    };
    const std::vector<Case> cases = {
        {"dummy device", true, 1},
        {"no device", false, 1},
        {"game paused", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioConfig config;
        config.openDevice = c.device;
        AudioSystem audio(config);
        engine.AddSubsystem(&audio);
        EXPECT_EQ(audio.HasDevice(), c.device);
        engine.SetTimeScale(c.timeScale);

        AudioSource& s = Source("speaker");
        s.clip = Clip("Sounds/Half");
        s.Play();
        EXPECT_TRUE(s.IsPlaying());
        // 29 frames are 0.483 s, one short of the clip's end; the single frame after them reaches
        // 0.5 s.
        Frames(29);
        EXPECT_TRUE(s.IsPlaying());
        EXPECT_NEAR(s.Time(), 29 * kFrame, 1e-6);
        Frames(1);  // 0.5 s
        EXPECT_FALSE(s.IsPlaying());
        EXPECT_EQ(s.Time(), 0.0);

        s.loop = true;
        s.Play();
        // 615 frames are 10.25 s: twenty full rounds of the 0.5 s clip and 0.25 s into the next.
        Frames(10 * 60 + 15);
        EXPECT_TRUE(s.IsPlaying());
        EXPECT_NEAR(s.Time(), 0.25, 1e-6);  // within the loop
        s.Stop();
        EXPECT_FALSE(s.IsPlaying());

        engine.SetTimeScale(1);
        // The engine was given the address of a system local to this iteration. Its sources are
        // destroyed first, then it is removed, before it goes out of scope and the next case adds
        // its own.
        engine.ActiveScene().DestroyAllNow();
        engine.RemoveSubsystem(&audio);
    }
}

TEST_F(AudioTest, PlayRestartsTheClipButOneShotsOverlapUntilTheLongestEnds) {
    AudioSystem audio;
    engine.AddSubsystem(&audio);
    AudioSource& s = Source("speaker");
    s.clip = Clip("Sounds/Half");
    s.Play();
    Frames(15);  // 0.25 s in
    s.Play();    // from the start again: now playing until 0.75 s
    // 15 + 29 frames are 0.733 s after the first Play. Without the restart the clip would have
    // ended at 0.5 s.
    Frames(29);
    EXPECT_TRUE(s.IsPlaying());
    Frames(1);
    EXPECT_FALSE(s.IsPlaying());

    // Counted from here, the long one-shot ends at 1 s, the quarter runs from 0.25 to 0.5 s, and
    // the source's own clip from 0.25 to 0.75 s.
    s.PlayOneShot(Clip("Sounds/Second"));
    Frames(15);
    s.PlayOneShot(Clip("Sounds/Quarter"));
    s.Play();  // does not cut the one-shots
    // Channels can be counted only when a mixer is open; the checks on playing time hold either
    // way.
    if (audio.HasDevice()) {
        EXPECT_EQ(PlayingChannelVolumes().size(), 3u);
    }
    Frames(30);  // 0.75 s: the clip and the quarter are over, the second is not
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_EQ(s.Time(), 0.0);  // the source's own clip has ended
    Frames(15);  // 1 s
    EXPECT_FALSE(s.IsPlaying());

    s.PlayOneShot(Clip("Sounds/Second"));
    s.PlayOneShot(Clip("Sounds/Second"));
    s.Stop();  // stops every one-shot too
    EXPECT_FALSE(s.IsPlaying());
    if (audio.HasDevice()) {
        EXPECT_TRUE(PlayingChannelVolumes().empty());
    }
}

TEST_F(AudioTest, EachClipIsDecodedOnceHoweverOftenItPlays) {
    AudioSystem audio;
    engine.AddSubsystem(&audio);
    ASSERT_TRUE(audio.HasDevice()) << "the dummy driver should always open";
    std::vector<AudioSource*> sources = {&Source("a"), &Source("b"), &Source("c")};
    // Three sources over four rounds make 24 plays of two clips, yet only two decodes: the cache
    // belongs to the system and not to a source.
    for (int round = 0; round < 4; ++round)
        for (AudioSource* s : sources) {
            s->clip = Clip("Sounds/Half");
            s->Play();
            s->PlayOneShot(Clip("Sounds/Quarter"));
        }
    EXPECT_EQ(audio.DecodeCount(), 2);
    EXPECT_TRUE(audio.IsDecoded("Sounds/Half"));
    EXPECT_TRUE(audio.IsDecoded("Sounds/Quarter"));
    EXPECT_FALSE(audio.IsDecoded("Sounds/Second"));
}

TEST_F(AudioTest, AnUndecodableClipIsReportedOnceAndStillKeepsTime) {
    AudioSystem audio;
    engine.AddSubsystem(&audio);
    ASSERT_TRUE(audio.HasDevice());
    AudioSource& s = Source("speaker");
    s.clip = Clip("Sounds/Undecodable");  // its header reads fine
    // Cleared after the clip is loaded, so that only messages caused by playing are counted.
    logged.Clear();
    // Three plays and a one-shot make four attempts, but one log line and one decode: the failure
    // is remembered and not tried again. The failed attempt still counts as a decode.
    for (int i = 0; i < 3; ++i) s.Play();
    s.PlayOneShot(s.clip);
    ASSERT_EQ(logged.lines.size(), 1u);
    EXPECT_NE(logged.lines[0].text.find("Sounds/Undecodable"), std::string::npos) << logged.lines[0].text;
    EXPECT_EQ(audio.DecodeCount(), 1);
    EXPECT_TRUE(s.IsPlaying());
    // No frame has passed since the plays, so all of them end together after the 0.5 s given by
    // the header.
    Frames(30);
    EXPECT_FALSE(s.IsPlaying());
}

TEST_F(AudioTest, SourcesLoadFromDataAndBadClipsNameTheirPlace) {
    fs::create_directories(root / "Prefabs");
    std::ofstream(root / "Prefabs/Speaker.json") << R"({"object": {"name": "Speaker", "components": [
        {"type": "AudioSource", "clip": "Sounds/Half", "loop": true, "volume": 0.25, "playOnAwake": false,
         "mute": true}]}})";
    std::ofstream(root / "Prefabs/Silent.json") << R"({"object": {"name": "Silent", "components": [
        {"type": "AudioSource", "clip": "Sounds/Missing"}]}})";
    // Fails earlier than the undecodable clip: there is no header to take a length from, so
    // loading itself throws, while the other one loads and fails only when played.
    std::ofstream(root / "Sounds/NotWave.wav") << "just some text, no RIFF header";
    std::ofstream(root / "Prefabs/Broken.json") << R"({"object": {"name": "Broken", "components": [
        {"type": "AudioSource", "clip": "Sounds/NotWave"}]}})";

    Object* speaker = Resources::LoadTemplate("Prefabs/Speaker");
    ASSERT_NE(speaker, nullptr);
    auto* s = speaker->GetComponent<AudioSource>();
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->clip, nullptr);
    EXPECT_EQ(s->clip->path, "Sounds/Half");
    EXPECT_NEAR(s->clip->length, 0.5, 1e-9);
    EXPECT_TRUE(s->loop);
    EXPECT_FLOAT_EQ(s->volume, 0.25f);
    EXPECT_FALSE(s->playOnAwake);
    EXPECT_TRUE(s->mute);

    // Each error must lead to the mistake: the prefab file, the JSON pointer of the field within
    // it, and the clip or the cause.
    struct Case {
        const char* path;
        std::vector<std::string> mentions;
    };
    const std::vector<Case> cases = {
        {"Prefabs/Silent", {"Prefabs/Silent.json", "/components/0/clip", "Sounds/Missing"}},
        {"Prefabs/Broken", {"Prefabs/Broken.json", "/components/0/clip", "NotWave.wav", "RIFF"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            Resources::LoadTemplate(c.path);
            // Reached only if nothing was thrown. An exception of another type is not caught here,
            // and gtest reports it as a failure of the test.
            ADD_FAILURE() << "loaded";
        } catch (const DataError& e) {
            for (const std::string& m : c.mentions)
                EXPECT_NE(std::string(e.what()).find(m), std::string::npos) << e.what() << " lacks " << m;
        }
    }
}

TEST_F(AudioTest, PlayOnAwakeFollowsTheObjectsActiveState) {
    AudioSystem audio;
    engine.AddSubsystem(&audio);
    Object& music = engine.ActiveScene().CreateObject("Music");
    // Deactivated before the component is added, so that clip and flags can be set before the
    // object first becomes active. `playOnAwake` is left alone on this source, which shows that it
    // defaults to on.
    music.SetActive(false);
    auto& s = music.AddComponent<AudioSource>();
    s.clip = Clip("Sounds/Half");
    s.loop = true;
    Object& quiet = engine.ActiveScene().CreateObject("Quiet");
    quiet.SetActive(false);
    auto& q = quiet.AddComponent<AudioSource>();
    q.clip = Clip("Sounds/Half");
    q.playOnAwake = false;

    music.SetActive(true);
    quiet.SetActive(true);
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_FALSE(q.IsPlaying());
    // 90 frames are 1.5 s, three times the clip's length, so only looping can keep it playing.
    Frames(90);
    EXPECT_TRUE(s.IsPlaying());
    music.SetActive(false);
    EXPECT_FALSE(s.IsPlaying());
    s.Play();  // an inactive source cannot play
    EXPECT_FALSE(s.IsPlaying());
    Frames(10);
    music.SetActive(true);
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_EQ(s.Time(), 0.0);  // from the start
}

TEST_F(AudioTest, VolumeAndMuteReachTheMixerWhileSoundsKeepPlaying) {
    AudioSystem audio;
    engine.AddSubsystem(&audio);
    ASSERT_TRUE(audio.HasDevice());
    AudioSource& s = Source("speaker");
    s.clip = Clip("Sounds/Second");
    s.loop = true;
    s.volume = 0.5f;
    s.Play();
    s.PlayOneShot(Clip("Sounds/Second"), 0.5f);
    // Full volume in SDL_mixer is 128. The clip gets 128 * 0.5 = 64; the one-shot multiplies its
    // own 0.5 by the source's, giving 32.
    EXPECT_EQ(PlayingChannelVolumes(), (std::vector<int>{64, 32}));

    audio.SetVolume(0.5f);
    // A changed volume is checked after one more frame, which carries it to channels already
    // playing. The system's 0.5 halves both values.
    Frames(1);
    EXPECT_EQ(PlayingChannelVolumes(), (std::vector<int>{32, 16}));

    audio.SetMuted(true);
    Frames(1);
    // Muted channels are still listed, with volume 0: muting does not stop them, so they can be
    // heard again later.
    EXPECT_EQ(PlayingChannelVolumes(), (std::vector<int>{0, 0}));
    EXPECT_TRUE(s.IsPlaying());

    audio.SetMuted(false);
    // The system is unmuted in the same step, so the zeros that follow come from the source's own
    // flag.
    s.mute = true;
    Frames(1);
    EXPECT_EQ(PlayingChannelVolumes(), (std::vector<int>{0, 0}));
    s.mute = false;
    Frames(1);
    // The earlier volumes return, so neither kind of muting overwrote them.
    EXPECT_EQ(PlayingChannelVolumes(), (std::vector<int>{32, 16}));
}

TEST_F(AudioTest, EveryPlayIsTraced) {
    AudioSystem audio;
    engine.AddSubsystem(&audio);
    // Must exist before the first Play to record it. A restart gives a line of its own, which is
    // why the first clip appears twice.
    support::TraceRecorder trace;
    AudioSource& s = Source("Launcher");
    s.clip = Clip("Sounds/Half");
    s.Play();
    s.PlayOneShot(Clip("Sounds/Quarter"));
    s.Play();
    AudioSource& none = Source("NoClip");
    none.Play();  // nothing to play, nothing traced
    std::vector<std::string> sounds;
    for (const auto& line : trace.Events("sound"))
        sounds.push_back(line["object"].get<std::string>() + " " + line["clip"].get<std::string>());
    EXPECT_EQ(sounds, (std::vector<std::string>{"Launcher Sounds/Half", "Launcher Sounds/Quarter",
                                                "Launcher Sounds/Half"}));
}

// Uses plain TEST without the fixture, because App brings its own engine.
TEST(AudioAppTest, AHeadlessAppMixesIntoTheDummyDriver) {
    AppSettings settings;
    settings.headless = true;
    settings.assetsDir = SLINGFALL_TEST_FIXTURES "/engine";
    // Declared outside the block, so the directory outlives the App that uses it.
    const support::TempDir data("audio-app-data");
    settings.dataDir = data.Path().string();
    {
        App app(settings);
        ASSERT_EQ(app.Start(), kExitOk);
        ASSERT_NE(AudioSystem::Current(), nullptr);
        EXPECT_TRUE(AudioSystem::Current()->HasDevice());
        ASSERT_NE(SDL_GetCurrentAudioDriver(), nullptr);
        EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "dummy");
    }
    // Leaving the block destroyed the App, and with it the current system must be gone too.
    EXPECT_EQ(AudioSystem::Current(), nullptr);
}

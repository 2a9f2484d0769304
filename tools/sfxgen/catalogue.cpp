/*
 * Holds the list of sound clips and turns an entry into the bytes of a WAV file. Each entry pairs
 * a render function with the rate, loudness and length its result is meant to have. RenderWav
 * calls that function, passes the raw samples through Finish, which tidies the ends of one-shots
 * and sets the level, and encodes them. The checker compares stored files with a fresh RenderWav,
 * so a render function must give the same samples each time.
 */
#include <algorithm>
#include <cmath>

#include "clips.h"
#include "wav.h"

namespace sfx {

namespace {
// Music runs at half the rate of the effects, which halves its size: 24 s of 16-bit mono takes
// 1,058,400 bytes of samples instead of 2,116,800.
constexpr int kFx = 44100;
constexpr int kMusic = 22050;

// Fills in what the effects share, the 44100 rate and no looping. The three numbers are the target
// loudness and the shortest and longest length in seconds that Inspect accepts.
Clip Fx(std::string name, std::string about, double loudness, double minS, double maxS,
        std::function<Buffer(int)> render) {
    return {std::move(name), std::move(about), kFx, loudness, false, minS, maxS, std::move(render)};
}
}  // namespace

// The list is built on the first call and kept for the life of the program, so references to its
// clips stay valid.
const std::vector<Clip>& Catalogue() {
    // Loudness targets: big moments (explosion, breaks, jingles, war cries) around -15,
    // frequent small sounds (knocks, clicks, stretch, fuse) quieter, the in-level music
    // lowest so that it stays under the action. Hard hits reach the peak ceiling first.
    static const std::vector<Clip> clips = [] {
        // Each name is also the file name the checker looks for, with .wav added, and SelfTest
        // finds wood_damage_0 and music_level by name. Where one function renders several
        // variants, a small lambda fixes the variant number, since `render` takes the rate alone.
        std::vector<Clip> c = {
            Fx("ui_click", "button click: a soft pop", -22, 0.05, 0.15, UiClick),
            Fx("ui_star_1", "first star revealed: chime on G", -17, 0.6, 1.3,
               [](int r) { return UiStar(r, 1); }),
            Fx("ui_star_2", "second star revealed: chime on C, higher", -17, 0.6, 1.3,
               [](int r) { return UiStar(r, 2); }),
            Fx("ui_star_3", "third star revealed: chime on E with a chord", -16, 0.6, 1.4,
               [](int r) { return UiStar(r, 3); }),
            Fx("level_complete", "level cleared: happy rising jingle ending on a held chord", -15,
               1.8, 2.4, LevelComplete),
            Fx("level_failed", "level failed: four falling muted-brass notes, the last one sagging",
               -16, 1.8, 2.4, LevelFailed),
            Fx("level_start_0",
               "level start: snare roll into an accent under a rising slide whistle", -16, 0.9, 1.6,
               LevelStartReady),
            Fx("level_start_1", "level start: after a pause the pigs snort and snicker", -16, 1.4,
               1.9, LevelStartPigs),
            Fx("sling_stretch", "slingshot pulled: rubber creak", -20, 0.4, 0.6, SlingStretch),
            Fx("sling_launch", "bird launched: pouch snap and whoosh", -16, 0.4, 0.8, SlingLaunch),
            Fx("bird_select", "bird picked up: double chirp", -19, 0.15, 0.3, BirdSelect),
            Fx("bird_flying_red", "red bird war cry: feisty \"yaah\"", -15, 0.5, 0.9,
               BirdFlyingRed),
            Fx("bird_flying_blue", "blue bird war cry: three high peeps", -15, 0.35, 0.7,
               BirdFlyingBlue),
            Fx("bird_flying_yellow", "yellow bird war cry: rising \"wheee\"", -15, 0.5, 0.9,
               BirdFlyingYellow),
            Fx("bird_flying_black", "black bird war cry: low gruff \"hrrah\"", -15, 0.5, 0.9,
               BirdFlyingBlack),
            Fx("bird_flying_white", "white bird war cry: hen's \"bok bok ba-gawk\"", -15, 0.5, 0.9,
               BirdFlyingWhite),
            Fx("bird_hit", "bird hits something: thud with a rustle of feathers", -17, 0.3, 0.7,
               BirdHit),
            Fx("bird_die", "bird gone: feather puff", -19, 0.4, 0.8, BirdDie),
            Fx("special_blue", "blue bird splits: \"tch\" and three falling pews", -16, 0.25, 0.5,
               SpecialBlue),
            Fx("special_yellow", "yellow bird speeds up: zip and rush of air", -16, 0.4, 0.8,
               SpecialYellow),
            Fx("special_black", "black bird lit: fuse hiss with crackles", -19, 0.8, 1.2,
               SpecialBlack),
            Fx("explosion", "black bird explodes: boom with a rumbling tail", -13, 1.6, 2.4,
               Explosion),
            Fx("special_white", "white bird drops its egg: falling whistle and plop", -17, 0.3, 0.6,
               SpecialWhite),
            Fx("egg_break", "egg lands: crack and splat", -17, 0.3, 0.7, EggBreak),
            Fx("pig_damage", "pig hurt: oink", -16, 0.25, 0.5, PigDamage),
            Fx("pig_die", "pig dies: squeal, pop and puff", -16, 0.55, 1.0, PigDie),
            Fx("wood_damage_0", "wood hit: hollow knock", -18, 0.15, 0.4,
               [](int r) { return WoodDamage(r, 0); }),
            Fx("wood_damage_1", "wood hit hard: knock with splinters", -18, 0.15, 0.4,
               [](int r) { return WoodDamage(r, 1); }),
            Fx("wood_destroy", "wood breaks: crack and tumbling planks", -15, 0.7, 1.2,
               WoodDestroy),
            Fx("stone_damage_0", "stone hit: dull knock with grit", -18, 0.12, 0.4,
               [](int r) { return StoneDamage(r, 0); }),
            Fx("stone_damage_1", "stone hit hard: sharp knock, a chip breaks off", -18, 0.12, 0.4,
               [](int r) { return StoneDamage(r, 1); }),
            Fx("stone_destroy", "stone breaks: heavy thud and crumble", -15, 0.8, 1.4,
               StoneDestroy),
            Fx("ice_damage_0", "ice hit: glassy clink", -18, 0.2, 0.5,
               [](int r) { return IceDamage(r, 0); }),
            Fx("ice_damage_1", "ice hit hard: crack with two clinks", -18, 0.2, 0.5,
               [](int r) { return IceDamage(r, 1); }),
            Fx("ice_destroy", "ice breaks: shatter into tinkling shards", -15, 0.7, 1.2,
               IceDestroy),
            Fx("metal_damage_0", "metal hit: bright clink", -18, 0.3, 0.7,
               [](int r) { return MetalDamage(r, 0); }),
            Fx("metal_damage_1", "metal hit hard: heavier plate clunk", -18, 0.3, 0.7,
               [](int r) { return MetalDamage(r, 1); }),
            Fx("metal_destroy", "metal breaks: big clang and rattle", -15, 1.0, 1.6, MetalDestroy),
            Fx("advert_chime", "advert: neutral two-note chime", -17, 1.0, 1.6, AdvertChime),
        };
        // Added without Fx, which would mark the music as a one-shot at the effects' rate. The
        // length bounds sit tightly around the musical length: with four beats to a bar, 12 bars
        // at 120 BPM last 48 x 0.5 = 24 s.
        c.push_back({"music_home",
                     "home screen music: cheerful plucky tune, 120 BPM, 12 bars, loops", kMusic,
                     -18, true, 23.9, 24.1, MusicHome});
        // Likewise 8 bars at 90 BPM last 32 x 60 / 90 = 21.33 s.
        c.push_back({"music_level", "in-level music: calm marimba and keys, 90 BPM, 8 bars, loops",
                     kMusic, -22, true, 21.2, 21.5, MusicLevel});
        return c;
    }();
    return clips;
}

Buffer Finish(const Clip& clip, Buffer raw) {
    // Loops skip this block, since trimming or fading them would break the join between end and
    // start. The trim comes before the fade out, which has to land on the final end, and all of it
    // before the level is measured, so that the gain suits the finished samples.
    if (!clip.loop) {
        RemoveDc(raw, clip.rate);
        TrimTail(raw, -66.0, 0.01, clip.rate);
        FadeIn(raw, 0.001, clip.rate);
        FadeOut(raw, 0.006, clip.rate);
    }
    const double peak = Peak(raw);
    // Silence has no level to raise, and the ceiling gain below would divide by zero.
    if (peak <= 0.0) return raw;
    const double toTarget = DbToGain(clip.loudness - MaxMomentaryLoudness(raw, clip.rate));
    // The smaller gain wins, so the ceiling beats the loudness target. A clip measured at -24 with
    // a target of -18 wants +6 dB; if its peak leaves room for only +4 dB, it gets that and ends
    // near -20, which Inspect accepts because the peak is at the ceiling.
    Scale(raw, std::min(toTarget, DbToGain(kPeakCeilingDb) / peak));
    return raw;
}

std::vector<uint8_t> RenderWav(const Clip& clip) {
    return EncodeWav(Finish(clip, clip.render(clip.rate)), clip.rate);
}

}  // namespace sfx

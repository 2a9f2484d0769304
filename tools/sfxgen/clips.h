// The catalogue of every clip the game plays, and how a clip becomes a WAV file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dsp.h"

namespace sfx {

struct Clip {
    std::string name;   // file name without ".wav"
    std::string about;  // one line for SOUNDS.md
    int rate;
    double loudness;                // target loudness of the loudest 400 ms (MaxMomentaryLoudness)
    bool loop;                      // music: the end runs seamlessly into the start
    double minSeconds, maxSeconds;  // the length this clip is meant to have
    std::function<Buffer(int rate)> render;
};

const std::vector<Clip>& Catalogue();

// No clip peaks above this; a clip whose loudness target would need more stays at it.
constexpr double kPeakCeilingDb = -3.0;

// Raw render -> DC removed, click-free ends (one-shots), scaled to the clip's loudness
// target or to the peak ceiling, whichever is lower.
Buffer Finish(const Clip& clip, Buffer raw);
std::vector<uint8_t> RenderWav(const Clip& clip);

// Effects (effects.cpp).
Buffer UiClick(int r);
Buffer UiStar(int r, int star);
Buffer LevelComplete(int r);
Buffer LevelFailed(int r);
Buffer LevelStartReady(int r);
Buffer LevelStartPigs(int r);
Buffer SlingStretch(int r);
Buffer SlingLaunch(int r);
Buffer BirdSelect(int r);
Buffer BirdFlyingRed(int r);
Buffer BirdFlyingBlue(int r);
Buffer BirdFlyingYellow(int r);
Buffer BirdFlyingBlack(int r);
Buffer BirdFlyingWhite(int r);
Buffer BirdHit(int r);
Buffer BirdDie(int r);
Buffer SpecialBlue(int r);
Buffer SpecialYellow(int r);
Buffer SpecialBlack(int r);
Buffer Explosion(int r);
Buffer SpecialWhite(int r);
Buffer EggBreak(int r);
Buffer PigDamage(int r);
Buffer PigDie(int r);
Buffer AdvertChime(int r);

// Block materials (materials.cpp); variant 0 or 1 for the two damage sounds.
Buffer WoodDamage(int r, int variant);
Buffer WoodDestroy(int r);
Buffer StoneDamage(int r, int variant);
Buffer StoneDestroy(int r);
Buffer IceDamage(int r, int variant);
Buffer IceDestroy(int r);
Buffer MetalDamage(int r, int variant);
Buffer MetalDestroy(int r);

// Music (music.cpp): rendered as exact loops.
Buffer MusicHome(int r);
Buffer MusicLevel(int r);

}  // namespace sfx

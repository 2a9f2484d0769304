#pragma once
// Sound: the audio module (SDL_mixer, one decoded chunk per clip) and the AudioSource
// component.
//
// Playback is kept on the engine's unscaled clock, whether or not a device plays it:
// a source is playing until its clip's length has passed (a looping one until it is
// stopped). So headless runs, machines without a sound device and clips that cannot
// be decoded all behave the same for the game; pausing the game does not stop sound.
#include <cstdint>
#include <map>
#include <string>
#include <vector>
#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/data/resources.h"

struct Mix_Chunk;

namespace sf {

struct AudioConfig {
    bool headless = true;    // headless: SDL's dummy driver (silent, same timing)
    bool openDevice = true;  // false: no mixer at all, only the clock
    int channels = 32;       // sounds that can be heard at once
};

class AudioSystem : public Subsystem {
public:
    explicit AudioSystem(AudioConfig config = {});
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;
    static AudioSystem* Current();

    // The mixer is open, so sounds are mixed (into the dummy driver when headless).
    bool HasDevice() const { return _open; }

    // Applies to every source; muted sources keep playing silently.
    void SetMuted(bool muted) { _muted = muted; }
    bool Muted() const { return _muted; }
    void SetVolume(float volume);  // 0..1
    float Volume() const { return _volume; }

    // Clip files decoded so far; each clip is decoded at most once.
    int DecodeCount() const { return _decodes; }
    bool IsDecoded(const std::string& clipPath) const;

    // Puts volume changes into effect and lets go of finished sounds.
    void AfterFrame() override;

    // ---- used by AudioSource ----
    // Starts the clip on a free channel; -1 when it cannot be heard (no device, no free
    // channel, undecodable clip).
    int StartChannel(const AudioClip& clip, bool loop, float volume, uint64_t voice);
    void StopChannel(int channel, uint64_t voice);
    void SetChannelVolume(int channel, uint64_t voice, float volume);

private:
    Mix_Chunk* Chunk(const AudioClip& clip);

    struct CachedChunk {
        Mix_Chunk* chunk = nullptr;  // nullptr: the file could not be decoded
    };
    AudioConfig _config;
    bool _sdlAudio = false, _open = false;
    bool _muted = false;
    float _volume = 1;
    int _decodes = 0;
    std::map<std::string, CachedChunk> _chunks;  // by clip path
    std::vector<uint64_t> _channelVoice;         // the voice each channel was last given to
};

class AudioSource : public Component {
    SF_COMPONENT(AudioSource, Component)
public:
    AudioSource();
    ~AudioSource() override;

    const AudioClip* clip = nullptr;
    bool loop = false;
    float volume = 1;
    bool playOnAwake = true;  // plays whenever its object becomes active
    bool mute = false;

    // Plays `clip` from the start, cutting off what the source itself was playing;
    // one-shots go on. Nothing without a clip or on an inactive object.
    void Play();
    // Stops the clip and every one-shot.
    void Stop();
    // Plays a clip once over whatever else the source plays, at volume x volumeScale.
    void PlayOneShot(const AudioClip* oneShot, float volumeScale = 1);
    // The clip or any one-shot is still playing.
    bool IsPlaying() const;
    // Seconds into the clip (within the loop when looping); 0 when it is not playing.
    double Time() const;

    void OnActivate() override;
    void OnDeactivate() override;
    void OnDestroy() override;

    // Drops finished sounds and sets the volume of the rest (the audio module, each frame).
    void Refresh();

private:
    struct Voice {
        std::string clipPath;
        double start = 0, length = 0;
        bool loop = false;
        float scale = 1;
        int channel = -1;
        uint64_t id = 0;
    };
    bool Ended(const Voice& v, double now) const { return !v.loop && now - v.start >= v.length; }
    Voice Start(const AudioClip& c, bool looping, float scale);
    void Halt(Voice& v);
    float Effective(const Voice& v) const;
    void Listed(bool playing);

    bool _hasMain = false;
    Voice _main;
    std::vector<Voice> _oneShots;
    bool _inactiveWarned = false;
    bool _listed = false;
};

}  // namespace sf

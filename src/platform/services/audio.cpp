/*
 * Plays clips by keeping two records of each sound: a voice timed on the engine clock, which
 * decides what the game sees as playing, and an optional mixer channel that makes it audible.
 * AudioSource creates the voices and asks AudioSystem for channels; a refused channel is -1 and
 * the voice runs on regardless. Sources with voices sit in a shared list, and AfterFrame()
 * refreshes them to drop ended voices and pass on current volumes. A voice id accompanies each
 * channel number, so a source cannot disturb a channel that has moved on to another sound.
 */
#include "platform/services/audio.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <SDL.h>
#include <SDL_mixer.h>
#include "platform/app/app.h"
#include "platform/core/log.h"
#include "platform/core/trace.h"

namespace sf {

namespace {

// Set by the constructor and not owned; sources cope with it being null, as they may outlive the
// module.
AudioSystem* g_audio = nullptr;
// Starts at 1 because 0 marks a channel without a voice.
uint64_t g_nextVoice = 1;
// Sources with sounds going, for the module's per-frame refresh.
std::vector<AudioSource*> g_playing;

// Sums of frame lengths are not exact.
constexpr double kTimeSlack = 1e-6;

double Now() { return Engine::HasCurrent() ? Engine::Current().RealTime() : 0.0; }

// Scales 0..1 to the mixer's 0..128, so 0.5 gives 64; values outside the range are clamped first.
int MixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

}  // namespace

// ---- the module ----

AudioSystem::AudioSystem(AudioConfig config) : _config(config) {
    // Set before the early returns, so mute and volume settings are available without a device.
    g_audio = this;
    if (!_config.openDevice) return;
#ifndef __EMSCRIPTEN__  // a page has no thread for the dummy device: its own audio stands in
    if (_config.headless) SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
#endif
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("audio: no sound device (") + SDL_GetError() + "); playing silently");
        return;
    }
    // Tracked apart from _open: if the mixer fails to open, the destructor still has to shut the
    // audio subsystem down.
    _sdlAudio = true;
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Warning(std::string("audio: cannot open the mixer (") + Mix_GetError() + "); playing silently");
        return;
    }
    _open = true;
    // The table takes the count the mixer reports, so its indexes match real channels.
    int channels = Mix_AllocateChannels(std::max(1, _config.channels));
    _channelVoice.assign(static_cast<size_t>(channels), 0);
}

AudioSystem::~AudioSystem() {
    if (_open) {
        // Channels stop before their chunks are freed, and chunks are freed while the mixer is
        // still open.
        Mix_HaltChannel(-1);
        for (auto& [path, c] : _chunks)
            if (c.chunk) Mix_FreeChunk(c.chunk);
        Mix_CloseAudio();
    }
    _chunks.clear();
    if (_sdlAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (g_audio == this) g_audio = nullptr;
}

AudioSystem* AudioSystem::Current() { return g_audio; }

void AudioSystem::SetVolume(float volume) { _volume = std::clamp(volume, 0.0f, 1.0f); }

bool AudioSystem::IsDecoded(const std::string& clipPath) const {
    auto it = _chunks.find(clipPath);
    // A clip that failed to decode has an entry with a null chunk, which counts as not decoded.
    return it != _chunks.end() && it->second.chunk;
}

void AudioSystem::AfterFrame() {
    std::vector<AudioSource*> sources = g_playing;  // Refresh may take a source off the list
    for (AudioSource* s : sources) s->Refresh();
}

// Looks up by clip path and remembers failures as null, so a broken file is neither read nor
// logged again. The decode counter includes failed attempts.
Mix_Chunk* AudioSystem::Chunk(const AudioClip& clip) {
    auto it = _chunks.find(clip.path);
    if (it != _chunks.end()) return it->second.chunk;
    ++_decodes;
    Mix_Chunk* chunk = Mix_LoadWAV(clip.file.c_str());
    // Reported once: the failed entry stays in the cache.
    if (!chunk) Log::Error("audio: cannot decode " + clip.path + " (" + clip.file.string() + "): " + Mix_GetError());
    _chunks[clip.path].chunk = chunk;
    return chunk;
}

int AudioSystem::StartChannel(const AudioClip& clip, bool loop, float volume, uint64_t voice) {
    if (!_open) return -1;
    Mix_Chunk* chunk = Chunk(clip);
    if (!chunk) return -1;
    // Channel -1 asks for the first free one; a loop count of -1 repeats without end and 0 plays
    // once.
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || static_cast<size_t>(channel) >= _channelVoice.size()) return -1;
    Mix_Volume(channel, MixVolume(volume));
    // Replaces the id of whatever used the channel before, which turns that older voice's later
    // stop and volume calls into no-ops.
    _channelVoice[static_cast<size_t>(channel)] = voice;
    return channel;
}

// A channel is touched only while it still carries the voice: the mixer may have
// finished it and given it to another sound.
void AudioSystem::StopChannel(int channel, uint64_t voice) {
    if (!_open || channel < 0 || static_cast<size_t>(channel) >= _channelVoice.size()) return;
    // If voice 7 ended on channel 3 and voice 9 now plays there, stopping 7 finds 9 and leaves it
    // alone.
    if (_channelVoice[static_cast<size_t>(channel)] != voice) return;
    Mix_HaltChannel(channel);
    _channelVoice[static_cast<size_t>(channel)] = 0;
}

void AudioSystem::SetChannelVolume(int channel, uint64_t voice, float volume) {
    if (!_open || channel < 0 || static_cast<size_t>(channel) >= _channelVoice.size()) return;
    if (_channelVoice[static_cast<size_t>(channel)] != voice) return;
    Mix_Volume(channel, MixVolume(volume));
}

// ---- the component ----

AudioSource::AudioSource() = default;

AudioSource::~AudioSource() {
    // Without OnDestroy (a scene torn down at exit) the mixer must still let go.
    if (_hasMain) Halt(_main);
    for (Voice& v : _oneShots) Halt(v);
    // The list holds plain pointers, so a source that stayed on it would be refreshed after its
    // death.
    Listed(false);
}

void AudioSource::Listed(bool playing) {
    // Keeps a source on the list at most once, however many sounds it starts.
    if (playing == _listed) return;
    _listed = playing;
    if (playing) g_playing.push_back(this);
    else g_playing.erase(std::remove(g_playing.begin(), g_playing.end(), this), g_playing.end());
}

// Muting gives volume 0 but does not end the voice, so unmuting picks it up mid-clip. The product
// may exceed 1, as a one-shot's scale has no upper limit; MixVolume() clamps the result.
float AudioSource::Effective(const Voice& v) const {
    AudioSystem* a = AudioSystem::Current();
    if (mute || (a && a->Muted())) return 0;
    return std::clamp(volume, 0.0f, 1.0f) * v.scale * (a ? a->Volume() : 1.0f);
}

AudioSource::Voice AudioSource::Start(const AudioClip& c, bool looping, float scale) {
    Voice v;
    v.clipPath = c.path;
    v.start = Now();
    v.length = c.length;
    v.loop = looping;
    v.scale = scale;
    v.id = g_nextVoice++;
    // The id must be set first, as the channel is recorded under it. On failure the channel stays
    // -1 and only the clock follows the voice.
    if (AudioSystem* a = AudioSystem::Current()) v.channel = a->StartChannel(c, looping, Effective(v), v.id);
    Trace::Emit("sound", {{"clip", c.path}, {"object", ObjectPtr() ? Name() : std::string()}});
    Listed(true);
    return v;
}

// Can be repeated: after the first call the channel is -1, which StopChannel() ignores.
void AudioSource::Halt(Voice& v) {
    if (AudioSystem* a = AudioSystem::Current()) a->StopChannel(v.channel, v.id);
    v.channel = -1;
}

void AudioSource::Play() {
    if (!clip) return;
    if (!IsActiveAndEnabled()) {
        // Warned once per source; Play() and PlayOneShot() share the flag.
        if (!_inactiveWarned) Log::Warning("audio: '" + Name() + "' cannot play while its object is inactive");
        _inactiveWarned = true;
        return;
    }
    if (_hasMain) Halt(_main);
    _main = Start(*clip, loop, 1);
    _hasMain = true;
}

void AudioSource::Stop() {
    if (_hasMain) Halt(_main);
    _hasMain = false;
    for (Voice& v : _oneShots) Halt(v);
    _oneShots.clear();
    Listed(false);
}

void AudioSource::PlayOneShot(const AudioClip* oneShot, float volumeScale) {
    if (!oneShot) return;
    if (!IsActiveAndEnabled()) {
        if (!_inactiveWarned) Log::Warning("audio: '" + Name() + "' cannot play while its object is inactive");
        _inactiveWarned = true;
        return;
    }
    // A negative scale becomes silence. Finished entries stay in the vector until Refresh() or
    // Stop() removes them.
    _oneShots.push_back(Start(*oneShot, false, std::max(0.0f, volumeScale)));
}

// Asks the clock instead of the mixer, so the answer is right even before Refresh() has removed an
// ended voice.
bool AudioSource::IsPlaying() const {
    const double now = Now() + kTimeSlack;
    if (_hasMain && !Ended(_main, now)) return true;
    for (const Voice& v : _oneShots)
        if (!Ended(v, now)) return true;
    return false;
}

double AudioSource::Time() const {
    if (!_hasMain) return 0;
    const double now = Now();
    if (Ended(_main, now + kTimeSlack)) return 0;
    double t = now - _main.start;
    // A 2 s loop started at 10 reads 1 at time 15. The length check avoids fmod by zero, which
    // would give NaN.
    if (_main.loop && _main.length > 0) t = std::fmod(t, _main.length);
    return std::max(0.0, t);
}

void AudioSource::Refresh() {
    const double now = Now() + kTimeSlack;
    AudioSystem* a = AudioSystem::Current();
    // The mixer is stopped with the clock: headless, the dummy device plays in real
    // time, far behind the virtual clock.
    if (_hasMain && Ended(_main, now)) {
        Halt(_main);
        _hasMain = false;
    }
    std::erase_if(_oneShots, [&](Voice& v) {
        if (!Ended(v, now)) return false;
        Halt(v);
        return true;
    });
    if (a) {
        // Volumes are sent again each frame because volume and mute are plain fields, with no
        // setter to announce a change.
        if (_hasMain) a->SetChannelVolume(_main.channel, _main.id, Effective(_main));
        for (const Voice& v : _oneShots) a->SetChannelVolume(v.channel, v.id, Effective(v));
    }
    // Must come after both removals, so that a source leaves the list only when nothing is left to
    // refresh.
    if (!_hasMain && _oneShots.empty()) Listed(false);
}

void AudioSource::OnActivate() {
    if (playOnAwake && clip) Play();
}

// Stopping discards the position, so a source that is activated again starts its clip from the
// beginning.
void AudioSource::OnDeactivate() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

SF_DEFINE_COMPONENT(AudioSource) {
    type.Field("clip", &AudioSource::clip);
    type.Field("loop", &AudioSource::loop);
    type.Field("volume", &AudioSource::volume);
    type.Field("playOnAwake", &AudioSource::playOnAwake);
    type.Field("mute", &AudioSource::mute);
    type.Op("Play", &AudioSource::Play);
    type.Op("Stop", &AudioSource::Stop);
}

namespace {
const bool g_registered = (App::RegisterModule(300, "audio", [](App& app) -> std::unique_ptr<Subsystem> {
    AudioConfig config;
    // Only headless comes from the app's settings; the device and channel count keep their
    // defaults.
    config.headless = app.Settings().headless;
    return std::make_unique<AudioSystem>(config);
}), true);
}  // namespace

}  // namespace sf

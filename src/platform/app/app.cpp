/*
 * Runs the program from the command line to the exit code. Main parses the options, Start brings
 * up SDL, the engine, input, the modules and the first scene in a fixed order, and Run then drives
 * Frame through either the paced loop or a script. Frame advances the engine by one step and tells
 * its caller whether to go on. The destructor takes everything down again, also after a start that
 * stopped halfway.
 */
#include "platform/app/app.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <SDL.h>
#include "platform/data/data_error.h"
#include "platform/core/engine.h"
#include "platform/services/input.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/data/resources.h"
#include "platform/app/frame_pacer.h"
#include "platform/app/runner.h"
#include "platform/app/web.h"
#include "platform/core/trace.h"

#ifndef SLINGFALL_ASSETS_DIR
// Used when the build sets no folder; a relative path like this depends on the working directory.
#define SLINGFALL_ASSETS_DIR "assets"
#endif

namespace sf {
namespace {

constexpr double kHeadlessFrame = 1.0 / 60.0;
// Longest step taken from the real clock: after a stall of 3 seconds the game advances by 0.1, not
// by 3.
constexpr double kMaxFrame = 0.1;

struct ModuleEntry {
    int order;
    std::string name;
    App::ModuleFactory factory;
};

// The list is created on first use, so a module can register during static initialisation, before
// main, whatever the order of the source files.
std::vector<ModuleEntry>& Modules() {
    static std::vector<ModuleEntry> modules;
    return modules;
}

App* g_app = nullptr;

}  // namespace

// ---- modules ----

void App::RegisterModule(int order, std::string name, ModuleFactory factory) {
    // The factory is just stored here and runs in StartModules; a module registered after that is
    // not started in the running App.
    Modules().push_back({order, std::move(name), std::move(factory)});
}

// ---- the application ----

App::App(AppSettings settings) : _settings(std::move(settings)) {
    // A throwing constructor runs no destructor, so g_app still points to the first App
    // afterwards.
    if (g_app) throw std::logic_error("only one App at a time");
    g_app = this;
}

// Modules and scene objects go while the engine, the input and the window still exist, and
// SDL_Quit comes last because the window belongs to SDL. Each step checks what was really created,
// so this also works after a failed Start.
App::~App() {
    StopModules();
    _engine.reset();
    _input.reset();
    if (_ownWindow && _window) SDL_DestroyWindow(_window);
    _window = nullptr;
    Trace::Close();
    if (_sdlStarted) SDL_Quit();
    g_app = nullptr;
}

App& App::Current() {
    if (!g_app) throw std::logic_error("no App is running");
    return *g_app;
}

bool App::HasCurrent() { return g_app != nullptr; }

// The window passed in stays the property of the caller: the App destroys a window it made itself,
// but not this one. Input takes over the new window's size.
void App::SetWindow(SDL_Window* window) {
    if (_ownWindow && _window && _window != window) SDL_DestroyWindow(_window);
    _ownWindow = false;
    _window = window;
    if (_window && _input) {
        int w = 0, h = 0;
        SDL_GetWindowSize(_window, &w, &h);
        _input->SetScreenSize(w, h);
    }
}

// A toggle set from outside replaces the SDL one completely.
void App::ToggleFullscreen() {
    if (_fullscreenToggle) {
        _fullscreenToggle();
        return;
    }
    if (!_window) return;
    // The desktop flag contains the bit of plain fullscreen, so either fullscreen mode counts as
    // full and is switched back to a window.
    bool full = (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(_window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void App::StopModules() {
    if (!_engine) return;
    // Scene objects go first, while the modules they draw or play through still exist.
    _engine->ActiveScene().DestroyAllNow();
    _engine->PersistentScene().DestroyAllNow();
    // Last started, first stopped, so a module can still use those started before it. Each is
    // taken out of the engine before it is destroyed, so that the engine keeps no pointer to a
    // dead module.
    for (auto it = _modules.rbegin(); it != _modules.rend(); ++it) {
        _engine->RemoveSubsystem(it->get());
        it->reset();
    }
    _modules.clear();
    if (_input) {
        // The listener captures this App, so it must not stay registered beyond it.
        if (_eventListener) _input->RemoveEventListener(_eventListener);
        _engine->RemoveSubsystem(_input.get());
    }
}

// Start-up, phase by phase; each returns kExitOk or the exit code to stop with, its
// message already given.
int App::Start() {
    // The order matters: modules get an engine with input already added, OpenWindow comes after
    // them because a module may have supplied the window, and the first scene loads when all of
    // them are ready. The first failing phase ends the start.
    for (int (App::*phase)() : {&App::LoadScript, &App::StartSdl, &App::StartEngine, &App::OpenTrace,
                                &App::StartInput, &App::StartModules, &App::OpenWindow, &App::LoadFirstScene}) {
        if (const int rc = (this->*phase)(); rc != kExitOk) return rc;
    }
    // Taken after loading, so that the load time does not count as part of the first frame.
    _lastCounter = SDL_GetPerformanceCounter();
    return kExitOk;
}

// The whole script is read first, so that a line that does not parse fails at once.
int App::LoadScript() {
    if (_settings.script.empty()) return kExitOk;
    try {
        _script = Runner::Load(_settings.script);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "slingfall: %s\n", e.what());
        return kExitScriptFailed;
    }
    return kExitOk;
}

int App::StartSdl() {
    // Hints and drivers must be in place before SDL starts.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Emulated touches come from our own input code, not SDL's.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (_settings.headless) {
        // The last argument overwrites a value already in the environment, so a headless run does
        // not open a real window even if the user has chosen a driver.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
#ifndef __EMSCRIPTEN__
        // In a page the dummy device cannot run (it needs a thread); the browser's
        // own audio keeps the same timing.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
#endif
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "slingfall: cannot start SDL: %s\n", SDL_GetError());
        return kExitPlatform;
    }
    _sdlStarted = true;
    return kExitOk;
}

int App::StartEngine() {
    // Seeding comes before the engine, the modules and the first scene, so that random values
    // drawn while they start already follow from the seed.
    Random::Seed(_settings.seed);
    EngineConfig config;
    config.headless = _settings.headless;
    config.seed = _settings.seed;
    config.assetsDir = _settings.assetsDir.empty() ? std::string(SLINGFALL_ASSETS_DIR) : _settings.assetsDir;
    _engine = std::make_unique<Engine>(config);
    // The first scene's file (the engine's Scenes/NAME.json) is read and parsed while
    // the modules start; a broken one is reported where it is loaded, as ever.
    std::string firstScene = _settings.scene;
    if (firstScene.empty()) {
        try {
            // The name serves the prefetch alone here. A DataError is dropped because
            // LoadFirstScene asks for the name again and reports the failure with its exit code.
            firstScene = _engine->SceneNameForIndex(0);
        } catch (const DataError&) {
        }
    }
    if (!firstScene.empty()) Resources::PrefetchJson("Scenes/" + firstScene + ".json");
    return kExitOk;
}

int App::OpenTrace() {
    if (!_settings.trace.empty() && !Trace::Open(_settings.trace)) {
        std::fprintf(stderr, "slingfall: cannot write the trace file '%s'\n", _settings.trace.c_str());
        return kExitPlatform;
    }
    return kExitOk;
}

int App::StartInput() {
    InputConfig ic;
    ic.touchEmulation = _settings.touchEmulation;
    ic.pollSdl = true;
    ic.sdlInputEvents = !_settings.headless;
    ic.screenWidth = _settings.width;
    ic.screenHeight = _settings.height;
    _input = std::make_unique<InputSystem>(ic);
    _engine->AddSubsystem(_input.get());
    _eventListener = _input->AddEventListener([this](const SDL_Event& e) {
        if (e.type == SDL_QUIT) RequestQuit();
        // Key repeats are ignored, otherwise holding F11 would keep switching back and forth.
        if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F11) ToggleFullscreen();
    });
    return kExitOk;
}

int App::StartModules() {
    // A copy is sorted, so the registered list keeps its order and its factories for a later App.
    std::vector<ModuleEntry> entries = Modules();
    std::stable_sort(entries.begin(), entries.end(), [](const ModuleEntry& a, const ModuleEntry& b) {
        // Equal orders are settled by name, since the order of registration across source files is
        // not fixed. The modules thus start in the same order in every build.
        return a.order != b.order ? a.order < b.order : a.name < b.name;
    });
    try {
        for (ModuleEntry& m : entries) {
            std::unique_ptr<Subsystem> s = m.factory(*this);
            // A factory may return null to leave its module out of this run.
            if (!s) continue;
            _engine->AddSubsystem(s.get());
            _modules.push_back(std::move(s));
        }
    } catch (const DataError& e) {
        // Broken data gets an exit code of its own; other exceptions count as a platform failure.
        Log::Error(e.what());
        return kExitDataError;
    } catch (const std::exception& e) {
        Log::Error(std::string("cannot start: ") + e.what());
        return kExitPlatform;
    }
    return kExitOk;
}

// Windowed runs get a plain window when no module made one.
int App::OpenWindow() {
    if (_settings.headless || _window) return kExitOk;
    _window = SDL_CreateWindow("Slingfall", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, _settings.width,
                               _settings.height, SDL_WINDOW_RESIZABLE);
    if (!_window) {
        std::fprintf(stderr, "slingfall: cannot open a window: %s\n", SDL_GetError());
        return kExitPlatform;
    }
    _ownWindow = true;
    SetWindow(_window);
    // SetWindow has just cleared the flag, as it does for a window from outside; without this line
    // the destructor would not destroy the window.
    _ownWindow = true;
    return kExitOk;
}

int App::LoadFirstScene() {
    try {
        std::string first = _settings.scene.empty() ? _engine->SceneNameForIndex(0) : _settings.scene;
        _engine->LoadSceneNow(first);
    } catch (const DataError& e) {
        Log::Error(e.what());
        return kExitDataError;
    } catch (const std::exception& e) {
        Log::Error(std::string("cannot load the first scene: ") + e.what());
        return kExitDataError;
    }
    return kExitOk;
}

// A positive argument is the exact step to take. Zero or less means the App's own clock: a fixed
// 1/60 s when headless, otherwise the time measured since the last such call. Returns false when
// the run should end.
bool App::Frame(double seconds) {
    double dt = seconds;
    if (dt <= 0) {
        if (_settings.headless) {
            dt = kHeadlessFrame;
        } else {
            uint64_t now = SDL_GetPerformanceCounter();
            dt = static_cast<double>(now - _lastCounter) / static_cast<double>(SDL_GetPerformanceFrequency());
            _lastCounter = now;
            dt = std::clamp(dt, 0.0, kMaxFrame);
        }
    }
    try {
        _engine->Frame(dt);
    } catch (const DataError& e) {
        // A scene switched to during the run is as broken as a first scene would be.
        Log::Error(e.what());
        _exitCode = kExitDataError;
        // The flag makes this call return false, which ends the loop, and the exit code is kept
        // for Run to return.
        _quit = true;
    }
    ++_framesRun;
    // Checked after the frame has run: with a limit of 3, the third call still runs its frame and
    // then returns false.
    if (_settings.frames && _framesRun >= *_settings.frames) return false;
    return !_quit;
}

int App::RunLoop() {
    // Frame checks the limit after running, so a limit of 0 has to be caught here or one frame
    // would run.
    if (_settings.frames && *_settings.frames <= 0) return _exitCode;
    const uint64_t freq = SDL_GetPerformanceFrequency();
    FramePacer pacer(freq, SDL_GetPerformanceCounter());
    auto displayRate = [this] {
        SDL_DisplayMode mode{};
        const int display = _window ? SDL_GetWindowDisplayIndex(_window) : 0;
        // Gives 0 when the display or its mode cannot be read.
        return display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
    };
    pacer.SetRate(displayRate());
    for (int64_t frame = 1; Frame(); ++frame) {
        // Headless runs skip the pacing and go as fast as they can; game time still advances by
        // 1/60 s a frame.
        if (_settings.headless) continue;
        if (frame % 300 == 0) pacer.SetRate(displayRate());  // the window may have moved to another display
        // The wait is in counter ticks. At 10,000,000 ticks a second, 45,000 ticks are 4.5 ms and
        // sleep for 4, while 9,000 ticks are under 1 ms and do not sleep at all.
        const uint64_t wait = pacer.Wait(SDL_GetPerformanceCounter());
        // Whole milliseconds, rounded down: the schedule absorbs the remainder.
        if (wait * 1000 >= freq) SDL_Delay(static_cast<uint32_t>(wait * 1000 / freq));
    }
    return _exitCode;
}

int App::RunScript() {
    if (_settings.frames && *_settings.frames <= 0) return _exitCode;
    Runner::Config config;
    config.input = _input.get();
    config.frameSeconds = kHeadlessFrame;
    // Scripts run on the virtual clock in both modes, so that `wait 1` is 60 frames.
    config.frame = [this] { return Frame(kHeadlessFrame); };
    RunResult r = Runner::Run(_script, config);
    // A data error during a frame takes precedence over the script's own result, which may have
    // failed just because of it.
    if (_exitCode != kExitOk) return _exitCode;
    if (!r.ok) {
        Log::Error(r.message);
        return kExitScriptFailed;
    }
    return kExitOk;
}

int App::Run() { return _settings.script.empty() ? RunLoop() : RunScript(); }

int App::Main(int argc, char** argv) {
    // Skips the program name; with an argc of 0 the list is simply empty.
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    // Looked for before parsing, so help is shown even beside options that would not parse.
    if (std::find(args.begin(), args.end(), "--help") != args.end() ||
        std::find(args.begin(), args.end(), "-h") != args.end()) {
        std::fputs(Usage().c_str(), stdout);
        return kExitOk;
    }
    std::string error;
    std::optional<AppSettings> settings = ParseCommandLine(args, error);
    if (!settings) {
        std::fprintf(stderr, "slingfall: %s\n%s", error.c_str(), Usage().c_str());
        return kExitUsage;
    }
#ifdef __EMSCRIPTEN__
    // The page runs the game from its own event loop; main returns at once.
    RunInBrowser(std::move(*settings));
    return kExitOk;
#endif
    App app(std::move(*settings));
    int rc = app.Start();
    // Returning early still destroys app, which releases whatever the finished phases had set up.
    if (rc != kExitOk) return rc;
    return app.Run();
}

}  // namespace sf

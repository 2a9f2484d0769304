#pragma once
// The application: SDL start-up, the engine, the modules that plug into the frame
// (renderer, audio, UI, services) and the windowed or headless frame loop; what the
// command line asks for is an AppSettings (command_line.h).
//
//   slingfall [--headless] [--data-dir DIR] [--seed N] [--script FILE] [--frames N]
//             [--trace FILE] [--size WxH] [--scene NAME] [--no-touch-emulation]
//             [--ads-delay SECONDS] [--ads-fail P] [--level MAP LEVEL] [--assets DIR]
//             [--draw-frames]
//
// Headless from the command line, a frame is drawn only when a script asks for its
// picture (screenshot): nobody sees the others, and drawing is most of a frame's cost.
// --draw-frames draws every frame, as the window does.
//
// Exit codes: 0 normal end, 1 a script line failed, 2 bad command line, 3 bad data,
// 4 the platform failed (SDL, trace file, the data folder in use by another copy).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "platform/app/command_line.h"
#include "platform/app/runner.h"

struct SDL_Window;

namespace sf {

class Engine;
class InputSystem;
class Subsystem;

enum ExitCode { kExitOk = 0, kExitScriptFailed = 1, kExitUsage = 2, kExitDataError = 3, kExitPlatform = 4 };

class App {
public:
    using ModuleFactory = std::function<std::unique_ptr<Subsystem>(App&)>;

    // Modules register from a static initialiser in their own .cpp:
    //   static bool reg = (sf::App::RegisterModule(100, "render", [](sf::App& a) {...}), true);
    // They are created after the engine and input, before the first scene loads, in
    // (order, name) order, and join the frame in that order (input always first).
    // A factory may return nullptr to stay out of this run.
    static void RegisterModule(int order, std::string name, ModuleFactory factory);

    // Parses the arguments after the program name; on failure returns nullopt and
    // sets `error`.
    static std::optional<AppSettings> ParseCommandLine(const std::vector<std::string>& args, std::string& error);
    static std::string Usage();

    // The whole program: returns the process exit code.
    static int Main(int argc, char** argv);

    explicit App(AppSettings settings);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;
    static App& Current();
    static bool HasCurrent();

    const AppSettings& Settings() const { return _settings; }
    Engine& GetEngine() { return *_engine; }
    InputSystem& Input() { return *_input; }
    // Created by the render module; the app makes a plain one in windowed runs when no
    // module did.
    SDL_Window* Window() const { return _window; }
    void SetWindow(SDL_Window* window);
    // The F11 action; unset: the app toggles desktop fullscreen on the window.
    void SetFullscreenToggle(std::function<void()> toggle) { _fullscreenToggle = std::move(toggle); }
    void ToggleFullscreen();
    // Ends the run after the current frame.
    void RequestQuit() { _quit = true; }
    // Ends the run after the current frame with `exitCode` (the first one asked for stays).
    void RequestQuit(int exitCode) {
        if (_exitCode == 0) _exitCode = exitCode;
        _quit = true;
    }
    bool QuitRequested() const { return _quit; }
    // The exit code of a run that ended on its own (a scene with bad data: kExitDataError).
    int ExitCode() const { return _exitCode; }
    // Frames run so far by this app.
    int64_t FramesRun() const { return _framesRun; }
    // One frame of the game; false once the run has to end (quit, or --frames reached).
    // `seconds` <= 0: the loop's own frame length (1/60 s headless, real time windowed).
    bool Frame(double seconds = 0);

    // Start-up without the frame loop: SDL, engine, trace, modules, first scene.
    // Returns kExitOk or the exit code to stop with (message already printed).
    int Start();
    // The frame loop, or the script; returns the exit code.
    int Run();

private:
    // The phases of Start, in order.
    int LoadScript();
    int StartSdl();
    int StartEngine();
    int OpenTrace();
    int StartInput();
    int StartModules();
    int OpenWindow();
    int LoadFirstScene();
    int RunLoop();
    int RunScript();
    void StopModules();

    AppSettings _settings;
    bool _sdlStarted = false;
    std::unique_ptr<Engine> _engine;
    std::unique_ptr<InputSystem> _input;
    std::vector<std::unique_ptr<Subsystem>> _modules;
    SDL_Window* _window = nullptr;
    bool _ownWindow = false;
    std::function<void()> _fullscreenToggle;
    int _eventListener = 0;
    bool _quit = false;
    int _exitCode = kExitOk;
    Script _script;
    int64_t _framesRun = 0;
    uint64_t _lastCounter = 0;
};

}  // namespace sf

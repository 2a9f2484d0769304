#pragma once
// The script runner: reads a script of input actions and checks, parses all of it,
// then runs it line by line against the game through the real input path.
//
//   wait SECONDS | frames N | press X Y | move X Y | release | tap X Y
//   drag X1 Y1 X2 Y2 SECONDS | wheel STEPS | pinch FACTOR SECONDS | key NAME
//   until EVENT [SECONDS]         (at most 60 s when SECONDS is left out)
// plus the commands other modules register (click, level, play, shoot, screenshot...).
//
// '#' starts a comment; a word in double quotes may hold spaces. Pixel coordinates are
// those of a screenshot: x right, y DOWN from the top-left corner.
//
// Every input action runs at least one frame after injecting its events, so that a
// press and its release never fall in the same frame.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>
#include "platform/core/math.h"

namespace sf {

class InputSystem;

struct ScriptLine {
    int number = 0;                  // 1-based line in the file
    std::string text;                // the line as written, trimmed
    std::string command;
    std::vector<std::string> args;
};

struct Script {
    std::string name;  // for messages (the file name)
    std::vector<ScriptLine> lines;
};

// A line that cannot be parsed or carried out. what(): "FILE:LINE: `TEXT`: MESSAGE".
class ScriptError : public std::runtime_error {
public:
    ScriptError(const std::string& script, const ScriptLine& line, const std::string& message);
    int Line() const { return _line; }
    const std::string& Message() const { return _message; }

private:
    int _line;
    std::string _message;
};

// The arguments of one line, read by position. Reading a missing or malformed one
// throws (a parse-time check or the handler fails the line with that message).
class ScriptArgs {
public:
    explicit ScriptArgs(const std::vector<std::string>& words) : _words(words) {}
    size_t Count() const { return _words.size(); }
    bool Has(size_t i) const { return i < _words.size(); }
    const std::string& Word(size_t i) const;
    double Number(size_t i) const;
    // Number(i), or `fallback` when there is no argument i.
    double Number(size_t i, double fallback) const { return Has(i) ? Number(i) : fallback; }
    int64_t Integer(size_t i) const;
    // A map, level or other count from 0 that fits an int.
    int Index(size_t i) const;
    // Game seconds from 0 up to a day (kMaxSeconds); `fallback` when there is no argument i.
    static constexpr double kMaxSeconds = 24 * 60 * 60;
    double Seconds(size_t i) const;
    double Seconds(size_t i, double fallback) const { return Has(i) ? Seconds(i) : fallback; }
    // A position or distance, finite as a float: at most kMaxCoordinate either way.
    static constexpr double kMaxCoordinate = 1e6;
    float Coordinate(size_t i) const;
    // One of `choices`, spelled exactly.
    const std::string& Choice(size_t i, const std::vector<std::string>& choices) const;

private:
    const std::vector<std::string>& _words;
};

// Ends a run early but normally: the frame limit was reached or the game quit.
struct RunStopped {};

// What a command may do. Pointer positions are screenshot pixels (y down).
class RunContext {
public:
    virtual ~RunContext() = default;
    // Runs one game frame. Throws RunStopped when the run has to end; let it pass.
    virtual void Frame() = 0;
    virtual InputSystem& Input() = 0;
    virtual double FrameSeconds() const = 0;
    // Fails the current line with a message (throws).
    [[noreturn]] virtual void Fail(const std::string& message) = 0;
    virtual const ScriptLine& Line() const = 0;

    void Frames(int64_t n);
    // The frames of `seconds` of run time, at least 0; rounded to the nearest frame.
    int64_t FramesFor(double seconds) const;
    void Wait(double seconds) { Frames(FramesFor(seconds)); }

    // Each injects its events and runs one frame.
    void Press(Vec2 screenshotPos);
    void Move(Vec2 screenshotPos);
    void Release();  // fails when the primary button is not held
    void Wheel(float steps);
    // Press, release: two frames.
    void Tap(Vec2 screenshotPos);
    // Press at a, then one move per frame over `seconds` (at least one frame), ending
    // exactly at b, then release.
    void Drag(Vec2 a, Vec2 b, double seconds);
    // Key down, frame, key up, frame.
    void Key(const std::string& name);
    // A two-finger pinch about the window centre (touch emulation's right-button drag):
    // the fingers' distance is multiplied by `factor` over `seconds`.
    void Pinch(float factor, double seconds);
    Vec2 ScreenSize() const;
    // A screen position of the game (pixels, y up, as cameras and Input give them) in
    // screenshot pixels (y down), for Press, Move and Drag.
    Vec2 ScreenshotPoint(Vec2 screenYUp) const { return {screenYUp.x, ScreenSize().y - screenYUp.y}; }
};

struct CommandSpec {
    std::string usage;  // "click OBJECT", shown in messages
    size_t minArgs = 0, maxArgs = 0;
    // Optional parse-time check of the arguments; throws (ScriptArgs does) on bad ones.
    std::function<void(const ScriptArgs&)> check;
    std::function<void(const ScriptArgs&, RunContext&)> run;
};

struct RunResult {
    bool ok = true;        // false: a line failed
    bool stopped = false;  // the frame limit or a quit ended the run before the script did
    std::string message;   // the failure, naming the line
    int failedLine = 0;
};

class Runner {
public:
    // Commands of other modules, registered from a static initialiser:
    //   static bool reg = (sf::Runner::RegisterCommand("click", {...}), true);
    // A later registration of the same name replaces the earlier one.
    static void RegisterCommand(const std::string& name, CommandSpec command);
    static const CommandSpec* FindCommand(const std::string& name);

    // Throws ScriptError for the first line that does not parse.
    static Script Parse(const std::string& text, const std::string& name = "script");
    // Reads and parses a file; a missing file throws std::runtime_error.
    static Script Load(const std::string& path);

    struct Config {
        InputSystem* input = nullptr;
        std::function<bool()> frame;  // one frame; false once the run has to end
        double frameSeconds = 1.0 / 60.0;
    };
    // `until` counts trace events from the start of the line before it (or from the
    // previous `until`'s match), so "shoot ..., until launch" sees a launch made by the
    // shot itself.
    static RunResult Run(const Script& script, const Config& config);
};

}  // namespace sf

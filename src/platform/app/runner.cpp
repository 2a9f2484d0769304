/*
 * Reads a script into checked lines and plays them against the input system, frame by frame. Parse
 * finds each line's command in a shared table and runs its check, so bad arguments show before any
 * frame runs; commands must therefore be registered before parsing. Run then calls each command
 * with a RunnerContext, which injects input, advances the game through the config's frame function
 * and collects trace event names for `until`. Errors travel as exceptions: std::invalid_argument
 * for an argument, ScriptError once the line is known, and RunStopped when the frame function
 * returns false.
 */
#include "platform/app/runner.h"
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <SDL.h>
#include "platform/services/input.h"
#include "platform/core/trace.h"

namespace sf {
namespace {

constexpr double kDefaultUntilSeconds = 60.0;

std::string Quote(const std::string& s) { return "'" + s + "'"; }

// Splits a line into words: blanks separate, "double quotes" keep spaces, '#' outside
// quotes ends the line. Throws std::invalid_argument for an open quote.
std::vector<std::string> SplitWords(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0, n = line.size();
    while (i < n) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') { ++i; continue; }
        // Also reached from inside a bare word, which stops at '#': "wait 2#pause" gives "wait"
        // and "2".
        if (c == '#') break;
        std::string w;
        // A quote counts only at the start of a word, and "" gives an empty word. The closing
        // quote ends the word even with no blank after it.
        if (c == '"') {
            size_t end = line.find('"', i + 1);
            if (end == std::string::npos) throw std::invalid_argument("a quote is not closed");
            w = line.substr(i + 1, end - i - 1);
            i = end + 1;
        } else {
            while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#') w.push_back(line[i++]);
        }
        words.push_back(std::move(w));
    }
    return words;
}

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    // With nothing but blanks, `b` is npos and substr would throw.
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Reads arguments i and i + 1 as x and y. It throws on a bad one, so the checks call it just for
// that.
Vec2 Point(const ScriptArgs& a, size_t i) { return {a.Coordinate(i), a.Coordinate(i + 1)}; }

// The frames of a day at the runner's 60 frames a second.
constexpr int64_t kMaxFrames = static_cast<int64_t>(ScriptArgs::kMaxSeconds) * 60;

// Scripts are a few hundred lines; anything this big is a mistake (or no script).
constexpr uintmax_t kMaxScriptBytes = 4 << 20;

std::map<std::string, CommandSpec>& Registry();

// The runner's own context: runs frames through the config and records trace events
// for `until`.
class RunnerContext : public RunContext {
public:
    // Keeps references only: the script and the config have to outlive the context.
    RunnerContext(const Script& script, const Runner::Config& config) : _script(script), _config(config) {}
    void Frame() override {
        // The exception leaves whatever command is under way, however deep in its loops, and Run
        // reports the run as stopped.
        if (!_config.frame()) throw RunStopped{};
    }
    InputSystem& Input() override { return *_config.input; }
    double FrameSeconds() const override { return _config.frameSeconds; }
    [[noreturn]] void Fail(const std::string& message) override { throw ScriptError(_script.name, *_line, message); }
    const ScriptLine& Line() const override { return *_line; }

    // Null until Run points it at the current line; Fail and Line dereference it, so it must be
    // set before a command runs.
    const ScriptLine* _line = nullptr;
    std::vector<std::string> events;  // every trace event of the run, in order
    size_t untilFrom = 0;             // first event the current `until` may match
    size_t matched = 0;               // index of the event the last `until` matched

private:
    const Script& _script;
    const Runner::Config& _config;
};

// Looks through the events already recorded, then again after each frame until the time is up. The
// cast needs the runner's own context, since the event list lives there; another kind of context
// would throw std::bad_cast.
void RunUntil(const ScriptArgs& a, RunContext& base) {
    auto& ctx = dynamic_cast<RunnerContext&>(base);
    const std::string& name = a.Word(0);
    double seconds = a.Seconds(1, kDefaultUntilSeconds);
    auto seen = [&]() {
        for (size_t i = ctx.untilFrom; i < ctx.events.size(); ++i)
            if (ctx.events[i] == name) { ctx.matched = i; return true; }
        // Everything so far has been compared, so the next look starts at the events still to
        // come.
        ctx.untilFrom = ctx.events.size();
        return false;
    };
    // The event may have come during the line before; then no frame is run at all.
    if (seen()) return;
    // At 1/60 s a frame, 2 seconds allow 120 frames. With 0 seconds only events already recorded
    // can match.
    for (int64_t f = 0, n = ctx.FramesFor(seconds); f < n; ++f) {
        ctx.Frame();
        if (seen()) return;
    }
    std::ostringstream msg;
    msg << "no " << Quote(name) << " event within " << seconds << " s";
    ctx.Fail(msg.str());
}

bool ValidKeyName(const std::string& name) {
    // SDL's own key names come first; "back" is accepted below in addition, in any letter case.
    if (SDL_GetScancodeFromName(name.c_str()) != SDL_SCANCODE_UNKNOWN) return true;
    std::string lower;
    // tolower is undefined for negative values, which a plain char can hold, hence the cast to
    // unsigned char.
    for (char c : name) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return lower == "back" || lower == "escape";
}

// Each entry holds the usage text, the least and most arguments, a check and the action. A check
// does the same conversions as its action and drops the results: only the exceptions matter.
void AddBuiltins(std::map<std::string, CommandSpec>& r) {
    auto point = [](const ScriptArgs& a) { Point(a, 0); };
    r["wait"] = {"wait SECONDS", 1, 1, [](const ScriptArgs& a) { a.Seconds(0); },
                 [](const ScriptArgs& a, RunContext& c) { c.Wait(a.Seconds(0)); }};
    r["frames"] = {"frames N", 1, 1,
                   [](const ScriptArgs& a) {
                       if (a.Integer(0) < 0 || a.Integer(0) > kMaxFrames)
                           throw std::invalid_argument("N must be from 0 to " + std::to_string(kMaxFrames) +
                                                       " (a day)");
                   },
                   [](const ScriptArgs& a, RunContext& c) { c.Frames(a.Integer(0)); }};
    r["press"] = {"press X Y", 2, 2, point, [](const ScriptArgs& a, RunContext& c) { c.Press(Point(a, 0)); }};
    r["move"] = {"move X Y", 2, 2, point, [](const ScriptArgs& a, RunContext& c) { c.Move(Point(a, 0)); }};
    // No arguments, so no check; whether something is pressed is known only during the run, and
    // RunContext::Release looks then.
    r["release"] = {"release", 0, 0, nullptr, [](const ScriptArgs&, RunContext& c) { c.Release(); }};
    r["tap"] = {"tap X Y", 2, 2, point, [](const ScriptArgs& a, RunContext& c) { c.Tap(Point(a, 0)); }};
    r["drag"] = {"drag X1 Y1 X2 Y2 SECONDS", 5, 5,
                 [](const ScriptArgs& a) {
                     Point(a, 0);
                     Point(a, 2);
                     a.Seconds(4);
                 },
                 [](const ScriptArgs& a, RunContext& c) { c.Drag(Point(a, 0), Point(a, 2), a.Seconds(4)); }};
    // Coordinate serves as a bounded float here, so negative and fractional steps are accepted.
    r["wheel"] = {"wheel STEPS", 1, 1, [](const ScriptArgs& a) { a.Coordinate(0); },
                  [](const ScriptArgs& a, RunContext& c) { c.Wheel(a.Coordinate(0)); }};
    r["pinch"] = {"pinch FACTOR SECONDS", 2, 2,
                  [](const ScriptArgs& a) {
                      if (a.Coordinate(0) <= 0) throw std::invalid_argument("FACTOR must be greater than 0");
                      a.Seconds(1);
                  },
                  [](const ScriptArgs& a, RunContext& c) { c.Pinch(a.Coordinate(0), a.Seconds(1)); }};
    r["key"] = {"key NAME", 1, 1,
                [](const ScriptArgs& a) {
                    if (!ValidKeyName(a.Word(0))) throw std::invalid_argument("unknown key " + Quote(a.Word(0)));
                },
                [](const ScriptArgs& a, RunContext& c) { c.Key(a.Word(0)); }};
    r["until"] = {"until EVENT [SECONDS]", 1, 2,
                  [](const ScriptArgs& a) {
                      a.Word(0);
                      // SECONDS may be left out; the default given here is not used for waiting,
                      // as RunUntil supplies its own.
                      a.Seconds(1, 0);
                  },
                  RunUntil};
}

// Built on first use, so RegisterCommand works from static initialisers in other files whatever
// their order. The built-ins go in first, so registering one of their names replaces it.
std::map<std::string, CommandSpec>& Registry() {
    static std::map<std::string, CommandSpec> r = [] {
        std::map<std::string, CommandSpec> m;
        AddBuiltins(m);
        return m;
    }();
    return r;
}

// Removes the trace listener however the run ends.
struct ListenerGuard {
    int id;
    ~ListenerGuard() { Trace::RemoveListener(id); }
};

}  // namespace

// ---- errors and arguments ----

ScriptError::ScriptError(const std::string& script, const ScriptLine& line, const std::string& message)
    : std::runtime_error(script + ":" + std::to_string(line.number) + ": `" + line.text + "`: " + message),
      _line(line.number), _message(message) {}

const std::string& ScriptArgs::Word(size_t i) const {
    // Indexes start at 0, but messages count from 1.
    if (!Has(i)) throw std::invalid_argument("argument " + std::to_string(i + 1) + " is missing");
    return _words[i];
}

double ScriptArgs::Number(size_t i) const {
    const std::string& w = Word(i);
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(w.c_str(), &end);
    // The empty test is needed because strtod stops at once on "", which is also the end of the
    // word, and so would pass as 0.
    if (w.empty() || end != w.c_str() + w.size() || errno == ERANGE || !std::isfinite(v))
        throw std::invalid_argument("argument " + std::to_string(i + 1) + " (" + Quote(w) + ") is not a number");
    return v;
}

int64_t ScriptArgs::Integer(size_t i) const {
    const std::string& w = Word(i);
    errno = 0;
    char* end = nullptr;
    // Base 10 and the whole word: "1e3" and "2.0" are refused, though Number takes both.
    long long v = std::strtoll(w.c_str(), &end, 10);
    if (w.empty() || end != w.c_str() + w.size() || errno == ERANGE)
        throw std::invalid_argument("argument " + std::to_string(i + 1) + " (" + Quote(w) + ") is not an integer");
    return v;
}

int ScriptArgs::Index(size_t i) const {
    const int64_t v = Integer(i);
    // Tested on the 64-bit value, before the cast could cut it.
    if (v < 0 || v > std::numeric_limits<int>::max())
        throw std::invalid_argument("argument " + std::to_string(i + 1) + " (" + Quote(Word(i)) + ") must be from 0 to " +
                                    std::to_string(std::numeric_limits<int>::max()));
    return static_cast<int>(v);
}

double ScriptArgs::Seconds(size_t i) const {
    const double v = Number(i);
    if (v < 0 || v > kMaxSeconds)
        throw std::invalid_argument("argument " + std::to_string(i + 1) + " (" + Quote(Word(i)) +
                                    ") must be from 0 to 86400 seconds (a day of game time)");
    return v;
}

float ScriptArgs::Coordinate(size_t i) const {
    const double v = Number(i);
    if (std::fabs(v) > kMaxCoordinate)
        throw std::invalid_argument("argument " + std::to_string(i + 1) + " (" + Quote(Word(i)) +
                                    ") must be from -1000000 to 1000000");
    return static_cast<float>(v);
}

// Compares exactly, letter case included. For choices "on" and "off" the message ends in "must be
// on or off".
const std::string& ScriptArgs::Choice(size_t i, const std::vector<std::string>& choices) const {
    const std::string& w = Word(i);
    for (const std::string& c : choices)
        if (c == w) return w;
    std::string list;
    for (const std::string& c : choices) list += (list.empty() ? "" : " or ") + c;
    throw std::invalid_argument("argument " + std::to_string(i + 1) + " (" + Quote(w) + ") must be " + list);
}

// ---- what commands do ----

void RunContext::Frames(int64_t n) {
    for (int64_t i = 0; i < n; ++i) Frame();
}

int64_t RunContext::FramesFor(double seconds) const {
    // Written as a negation so that NaN gives 0 frames too.
    if (!(seconds > 0)) return 0;
    // Rounds to the nearest frame: at 1/60 s, 0.5 s is 30 frames, 0.01 s is 1 and 0.005 s is 0.
    return static_cast<int64_t>(std::llround(seconds / FrameSeconds()));
}

Vec2 RunContext::ScreenSize() const {
    // Input() is not const; the cast is only for reading the size.
    const InputSystem& in = const_cast<RunContext*>(this)->Input();
    return {static_cast<float>(in.ScreenWidth()), static_cast<float>(in.ScreenHeight())};
}

// The motion goes in before the button, so the pointer is already at `p` when the press arrives;
// one frame handles both.
void RunContext::Press(Vec2 p) {
    Input().Inject(InputEvent::MotionTo(p));
    Input().Inject(InputEvent::Button(0, true, p));
    Frame();
}

void RunContext::Move(Vec2 p) {
    Input().Inject(InputEvent::MotionTo(p));
    Frame();
}

void RunContext::Release() {
    InputSystem& in = Input();
    // Fail throws, so nothing is injected without a held button.
    if (!in.ButtonHeld(0)) Fail("nothing is pressed");
    // Back from the input's y-up position to window coordinates.
    Vec2 at{in.PointerPosition().x, static_cast<float>(in.ScreenHeight()) - in.PointerPosition().y};
    // With a height of 720, a pointer at y 500 is released at window y 220.
    in.Inject(InputEvent::Button(0, false, at));
    Frame();
}

void RunContext::Wheel(float steps) {
    Input().Inject(InputEvent::WheelSteps(steps));
    Frame();
}

// Takes two frames, one with the button down and one with it up.
void RunContext::Tap(Vec2 p) {
    Press(p);
    Release();
}

void RunContext::Drag(Vec2 a, Vec2 b, double seconds) {
    Press(a);
    // At least one move, so a drag of 0 seconds still reaches `b` before the release. At 1/60 s,
    // 0.5 s makes 30 moves and 32 frames in all.
    int64_t n = std::max<int64_t>(1, FramesFor(seconds));
    // The last step uses `b` itself, free of rounding from the interpolation.
    for (int64_t k = 1; k <= n; ++k) Move(k == n ? b : Lerp(a, b, static_cast<float>(k) / static_cast<float>(n)));
    Release();
}

void RunContext::Key(const std::string& name) {
    Input().Inject(InputEvent::Key(name, true));
    Frame();
    Input().Inject(InputEvent::Key(name, false));
    Frame();
}

// Holds button 1 while the pointer moves along a horizontal line to the right of the centre, its
// distance going from r0 to r0 * factor. Touch emulation has to turn this into a gesture, hence
// the early failure.
void RunContext::Pinch(float factor, double seconds) {
    InputSystem& in = Input();
    if (!in.TouchEmulation()) Fail("a pinch needs touch emulation, which is off");
    Vec2 size = ScreenSize();
    Vec2 centre = size * 0.5f;
    // Both fingers stay inside the window at the start and at the end.
    float room = size.x * 0.5f - 1.0f;
    // On a 1280 wide screen `room` is 639. Factor 2 starts at 319.5 and ends at 639; factor 0.5
    // starts at 320 and ends at 160, since a shrinking pinch is widest at its start.
    float r0 = std::min(size.x * 0.25f, room / std::max(factor, 1.0f));
    auto at = [&](float r) { return centre + Vec2{r, 0}; };
    in.Inject(InputEvent::MotionTo(at(r0)));
    in.Inject(InputEvent::Button(1, true, at(r0)));
    Frame();
    int64_t n = std::max<int64_t>(1, FramesFor(seconds));
    for (int64_t k = 1; k <= n; ++k) {
        float t = static_cast<float>(k) / static_cast<float>(n);
        in.Inject(InputEvent::MotionTo(at(r0 * Lerp(1.0f, factor, t))));
        Frame();
    }
    in.Inject(InputEvent::Button(1, false, at(r0 * factor)));
    Frame();
}

// ---- the runner ----

void Runner::RegisterCommand(const std::string& name, CommandSpec command) { Registry()[name] = std::move(command); }

// The pointer stays good while other commands are added, as std::map does not move its entries. An
// unknown name gives nullptr.
const CommandSpec* Runner::FindCommand(const std::string& name) {
    auto& r = Registry();
    auto it = r.find(name);
    return it == r.end() ? nullptr : &it->second;
}

Script Runner::Parse(const std::string& text, const std::string& name) {
    Script script;
    script.name = name;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        // Counts blank and comment lines too, so messages give the line's number in the file.
        ++number;
        ScriptLine line;
        line.number = number;
        // Set before splitting, so that an error about an open quote can show the line.
        line.text = Trim(raw);
        std::vector<std::string> words;
        try {
            words = SplitWords(raw);
        } catch (const std::exception& e) {
            throw ScriptError(name, line, e.what());
        }
        if (words.empty()) continue;
        line.command = words.front();
        line.args.assign(words.begin() + 1, words.end());
        const CommandSpec* command = FindCommand(line.command);
        if (!command) throw ScriptError(name, line, "unknown command " + Quote(line.command));
        // Comes before the check, which can then rely on the required arguments being there.
        if (line.args.size() < command->minArgs || line.args.size() > command->maxArgs)
            throw ScriptError(name, line, "expected: " + command->usage);
        if (command->check) {
            try {
                command->check(ScriptArgs(line.args));
            } catch (const std::exception& e) {
                throw ScriptError(name, line, std::string(e.what()) + " (expected: " + command->usage + ")");
            }
        }
        script.lines.push_back(std::move(line));
    }
    return script;
}

// Throws std::runtime_error if the file cannot be used, and passes on the ScriptError that Parse
// throws for a bad line.
Script Runner::Load(const std::string& path) {
    std::error_code ec;
    // A folder or a device would read as nothing or for ever.
    const std::filesystem::file_status st = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(st)) throw std::runtime_error("cannot read script " + Quote(path));
    if (!std::filesystem::is_regular_file(st)) throw std::runtime_error("script " + Quote(path) + " is not a regular file");
    // If the size cannot be read, the limit is skipped and opening the file decides.
    if (const uintmax_t size = std::filesystem::file_size(path, ec); !ec && size > kMaxScriptBytes)
        throw std::runtime_error("script " + Quote(path) + " is larger than 4 MB");
    std::ifstream f(path, std::ios::binary);
    if (!f) throw std::runtime_error("cannot read script " + Quote(path));
    std::ostringstream text;
    // An empty file leaves the text empty, and Parse returns a script with no lines.
    text << f.rdbuf();
    return Parse(text.str(), path);
}

// Plays the lines in order and ends at the first failure or stop, which it returns in the result
// instead of throwing.
RunResult Runner::Run(const Script& script, const Config& config) {
    RunResult result;
    RunnerContext ctx(script, config);
    // Declared after `ctx`, so it is destroyed first: the listener, which refers to `ctx`, is gone
    // before the context is.
    ListenerGuard guard{Trace::AddListener([&ctx](const std::string& event, const nlohmann::json&) {
        ctx.events.push_back(event);
    })};
    // For each line, how many events had been recorded when it began.
    std::vector<size_t> lineStart(script.lines.size(), 0);
    for (size_t i = 0; i < script.lines.size(); ++i) {
        const ScriptLine& line = script.lines[i];
        ctx._line = &line;
        lineStart[i] = ctx.events.size();
        // An `until` also accepts events of the line before it: if a tap begins with 5 events
        // recorded and causes the one at index 5, the search starts at 5 and finds it. After
        // another `until` it starts just past that one's match, so two equal lines need two
        // events.
        if (line.command == "until") {
            if (i == 0) ctx.untilFrom = lineStart[0];
            else if (script.lines[i - 1].command == "until") ctx.untilFrom = ctx.matched + 1;
            else ctx.untilFrom = lineStart[i - 1];
        }
        const CommandSpec* command = FindCommand(line.command);
        try {
            // A Script may be filled in without Parse, so the command is tested again.
            if (!command || !command->run) ctx.Fail("unknown command " + Quote(line.command));
            ScriptArgs args(line.args);
            // Nested because a handler's own exception skips its sibling handlers: the ScriptError
            // from Fail has to reach the outer ones.
            try {
                command->run(args, ctx);
            } catch (const std::invalid_argument& e) {
                ctx.Fail(e.what());
            }
        } catch (const RunStopped&) {
            // Stopping is not a failure, so `ok` and the message are left alone.
            result.stopped = true;
            return result;
        } catch (const ScriptError& e) {
            result.ok = false;
            result.message = e.what();
            result.failedLine = e.Line();
            return result;
        } catch (const std::exception& e) {
            result.ok = false;
            // The ScriptError is built only for its text, which gives these messages the same
            // script, line and wording as the others.
            result.message = ScriptError(script.name, line, e.what()).what();
            result.failedLine = line.number;
            return result;
        }
    }
    return result;
}

}  // namespace sf

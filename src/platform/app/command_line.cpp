/*
 * Turns the program's arguments into an AppSettings, or into an error text for the user.
 * ParseCommandLine walks the list once, and small helpers convert a whole word or refuse it, so
 * "10x" is never read as 10. The first bad argument ends the parse. An option given twice keeps
 * its last value.
 */
#include "platform/app/command_line.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include "platform/app/app.h"

namespace sf {
namespace {

// Fails on an empty word, trailing characters or a value outside 64 bits, and then leaves `out` as
// it was.
bool ParseInt(const std::string& s, int64_t& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (end != s.c_str() + s.size() || errno == ERANGE) return false;
    out = v;
    return true;
}

bool ParseUnsigned(const std::string& s, uint64_t& out) {
    // strtoull accepts a minus and wraps the value, so "-1" would become 18446744073709551615; a
    // leading sign is refused first.
    if (s.empty() || s[0] == '-' || s[0] == '+') return false;
    errno = 0;
    char* end = nullptr;
    unsigned long long v = std::strtoull(s.c_str(), &end, 10);
    if (end != s.c_str() + s.size() || errno == ERANGE) return false;
    out = v;
    return true;
}

bool ParseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // strtod reads "inf" and "nan" without a range error, so isfinite has to refuse them.
    if (end != s.c_str() + s.size() || errno == ERANGE || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Splits at the first 'x': "1280x720" gives 1280 and 720, while "1280x720x2" fails on "720x2". `w`
// and `h` are written only once both sides are valid.
bool ParseSize(const std::string& s, int& w, int& h) {
    size_t x = s.find('x');
    if (x == std::string::npos) return false;
    int64_t a = 0, b = 0;
    if (!ParseInt(s.substr(0, x), a) || !ParseInt(s.substr(x + 1), b)) return false;
    if (a < 1 || b < 1 || a > 16384 || b > 16384) return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

}  // namespace

std::string App::Usage() {
    return "usage: slingfall [--headless] [--data-dir DIR] [--seed N] [--script FILE] [--frames N]\n"
           "                 [--trace FILE] [--size WxH] [--scene NAME] [--no-touch-emulation]\n"
           "                 [--ads-delay SECONDS] [--ads-fail P] [--level MAP LEVEL] [--assets DIR]\n"
           "                 [--draw-frames]\n";
}

std::optional<AppSettings> App::ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
    AppSettings s;
    // Declared outside the loop because `value` moves it past the word it takes.
    size_t i = 0;
    // The value after option args[i]; sets error when there is none.
    auto value = [&](std::string& out) {
        if (i + 1 >= args.size()) {
            error = args[i] + " needs a value";
            return false;
        }
        // The next word is taken even if it starts with a dash, so "--seed -1" reaches
        // ParseUnsigned and gets its message.
        out = args[++i];
        return true;
    };
    auto bad = [&](const std::string& option, const std::string& v, const char* expected) {
        error = option + " " + v + ": expected " + expected;
        return std::nullopt;
    };
    bool drawFrames = false;
    for (; i < args.size(); ++i) {
        // A reference to the option itself: it still names the option in messages after `value`
        // has moved `i`.
        const std::string& a = args[i];
        std::string v;
        if (a == "--headless") {
            s.headless = true;
        } else if (a == "--draw-frames") {
            drawFrames = true;
        } else if (a == "--no-touch-emulation") {
            s.touchEmulation = false;
        } else if (a == "--data-dir" || a == "--script" || a == "--trace" || a == "--scene" || a == "--assets") {
            if (!value(v)) return std::nullopt;
            // An empty string in AppSettings means the option was not given, so an empty value is
            // refused here.
            if (v.empty()) return bad(a, "\"\"", "a non-empty value");
            if (a == "--data-dir") s.dataDir = v;
            else if (a == "--script") s.script = v;
            else if (a == "--trace") s.trace = v;
            else if (a == "--scene") s.scene = v;
            else s.assetsDir = v;
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            if (!ParseUnsigned(v, s.seed)) return bad(a, v, "a non-negative integer");
        } else if (a == "--frames") {
            if (!value(v)) return std::nullopt;
            // Goes through a local because s.frames is optional: 0 is a limit of its own,
            // different from no limit.
            int64_t n = 0;
            if (!ParseInt(v, n) || n < 0) return bad(a, v, "a non-negative integer");
            s.frames = n;
        } else if (a == "--size") {
            if (!value(v)) return std::nullopt;
            if (!ParseSize(v, s.width, s.height)) return bad(a, v, "WIDTHxHEIGHT, e.g. 1280x720");
        } else if (a == "--ads-delay") {
            if (!value(v)) return std::nullopt;
            double d = 0;
            if (!ParseDouble(v, d) || d < 0) return bad(a, v, "seconds, 0 or more");
            s.adsDelay = d;
        } else if (a == "--ads-fail") {
            if (!value(v)) return std::nullopt;
            double p = 0;
            if (!ParseDouble(v, p) || p < 0 || p > 1) return bad(a, v, "a probability from 0 to 1");
            s.adsFail = p;
        } else if (a == "--level") {
            std::string m, l;
            if (!value(m) || !value(l)) {
                // Replaces the text set by `value`: after "--level 3" the index is on the 3, and
                // the message would be "3 needs a value".
                error = "--level needs MAP and LEVEL";
                return std::nullopt;
            }
            int64_t map = 0, level = 0;
            // The upper limit also keeps both casts to int below within range.
            if (!ParseInt(m, map) || !ParseInt(l, level) || map < 0 || level < 0 || map > 1000000 || level > 1000000)
                return bad(a, m + " " + l, "two non-negative integers");
            s.level = AppSettings::Level{static_cast<int>(map), static_cast<int>(level)};
        } else {
            error = "unknown argument '" + a + "'";
            return std::nullopt;
        }
    }
    // Settled after the loop so that --headless and --draw-frames work in either order; a windowed
    // run gets true regardless.
    s.drawFrames = !s.headless || drawFrames;
    return s;
}

}  // namespace sf

/*
 * Sends every log line through Write, which passes it to stderr if echo is on, then to the trace,
 * then to the listener if one is set.
 */
#include "platform/core/log.h"
#include <cstdio>
#include "platform/core/trace.h"

namespace sf::Log {
namespace {
bool g_echo = true;
Listener g_listener;
const char* LevelName(LogLevel l) {
    switch (l) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}
}  // namespace

void Write(LogLevel level, const std::string& text) {
    // The "%s" format keeps percent signs in the text from being read as format codes.
    if (g_echo) std::fprintf(stderr, "%s\n", text.c_str());
    Trace::Emit("log", {{"level", LevelName(level)}, {"text", text}});
    // Calling an empty std::function would throw, hence the test.
    if (g_listener) g_listener(level, text);
}
void Info(const std::string& text) { Write(LogLevel::Info, text); }
void Warning(const std::string& text) { Write(LogLevel::Warning, text); }
void Error(const std::string& text) { Write(LogLevel::Error, text); }
void SetEcho(bool echo) { g_echo = echo; }
Listener SetListener(Listener listener) {
    Listener old = std::move(g_listener);
    g_listener = std::move(listener);
    return old;
}
}  // namespace sf::Log

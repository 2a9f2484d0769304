#pragma once
// The platform log: plain text lines, mirrored into the trace as "log" events.
#include <functional>
#include <string>

namespace sf {

enum class LogLevel { Info, Warning, Error };

namespace Log {
void Info(const std::string& text);
void Warning(const std::string& text);
void Error(const std::string& text);
void Write(LogLevel level, const std::string& text);
// Lines also go to stderr unless silenced (tests silence them).
void SetEcho(bool echo);
// One extra listener (tests capture lines with it); returns the previous one.
using Listener = std::function<void(LogLevel, const std::string&)>;
Listener SetListener(Listener listener);
}  // namespace Log

}  // namespace sf

#pragma once
// What the game says while a test runs: every trace line, every log line. Each
// recorder listens from its construction to its end and puts back what listened
// before it.
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "platform/core/log.h"

namespace support {

class TraceRecorder {
public:
    TraceRecorder();
    ~TraceRecorder();
    TraceRecorder(const TraceRecorder&) = delete;
    TraceRecorder& operator=(const TraceRecorder&) = delete;

    // Every line, in order; each has its "event".
    std::vector<nlohmann::json> lines;

    std::vector<nlohmann::json> Events(const std::string& event) const;
    int Count(const std::string& event) const;
    // The `field` of every `event` line, as text (numbers and the like as JSON).
    std::vector<std::string> Values(const std::string& event, const std::string& field) const;
    void Clear() { lines.clear(); }

private:
    int _id = -1;
};

class LogRecorder {
public:
    struct Line {
        sf::LogLevel level;
        std::string text;
    };
    LogRecorder();
    ~LogRecorder();
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    std::vector<Line> lines;

    // The texts of the lines of `level`, or of every line.
    std::vector<std::string> Texts() const;
    std::vector<std::string> Texts(sf::LogLevel level) const;
    // Whether a line (of any level) holds `part`.
    bool Has(const std::string& part) const;
    void Clear() { lines.clear(); }

private:
    sf::Log::Listener _previous;
};

}  // namespace support

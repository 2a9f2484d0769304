/*
 * Collects what the game reports in memory, so that a test can query it afterwards. Each recorder
 * registers a lambda that captures this, so the object must stay at its address while it listens,
 * and its destructor must unhook the lambda. Trace listeners are told apart by id; the log
 * listener is swapped for the previous one, so nested log recorders must end in reverse order.
 */
#include "support/recorders.h"

#include "platform/core/trace.h"

namespace support {

TraceRecorder::TraceRecorder() {
    _id = sf::Trace::AddListener([this](const std::string&, const nlohmann::json& line) { lines.push_back(line); });
}

TraceRecorder::~TraceRecorder() { sf::Trace::RemoveListener(_id); }

std::vector<nlohmann::json> TraceRecorder::Events(const std::string& event) const {
    std::vector<nlohmann::json> out;
    for (const auto& l : lines)
        if (l.value("event", "") == event) out.push_back(l);
    return out;
}

int TraceRecorder::Count(const std::string& event) const { return static_cast<int>(Events(event).size()); }

std::vector<std::string> TraceRecorder::Values(const std::string& event, const std::string& field) const {
    std::vector<std::string> out;
    for (const auto& l : Events(event)) {
        const auto it = l.find(field);
        // A line without the field still adds an empty string, so there is one entry per matching
        // line. Strings skip dump(), which would put quotes around them.
        out.push_back(it == l.end() ? std::string() : it->is_string() ? it->get<std::string>() : it->dump());
    }
    return out;
}

LogRecorder::LogRecorder() {
    _previous = sf::Log::SetListener([this](sf::LogLevel level, const std::string& text) { lines.push_back({level, text}); });
}

LogRecorder::~LogRecorder() { sf::Log::SetListener(_previous); }

std::vector<std::string> LogRecorder::Texts() const {
    std::vector<std::string> out;
    for (const Line& l : lines) out.push_back(l.text);
    return out;
}

std::vector<std::string> LogRecorder::Texts(sf::LogLevel level) const {
    std::vector<std::string> out;
    for (const Line& l : lines)
        if (l.level == level) out.push_back(l.text);
    return out;
}

bool LogRecorder::Has(const std::string& part) const {
    for (const Line& l : lines)
        if (l.text.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace support

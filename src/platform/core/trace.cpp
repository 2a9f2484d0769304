/*
 * Builds one JSON line per event and hands it to the open file, to the listeners, or to both. The
 * file and the listener table are globals without a lock, so calls must not overlap between
 * threads.
 */
#include "platform/core/trace.h"
#include <cstdio>
#include <map>
#include "platform/core/engine.h"

namespace sf::Trace {
namespace {
std::FILE* g_file = nullptr;
std::map<int, Listener> g_listeners;
// Ids only count up, so a removed listener's id is not handed out again.
int g_nextId = 1;
}  // namespace

bool Open(const std::string& path) {
    Close();
    g_file = std::fopen(path.c_str(), "wb");
    return g_file != nullptr;
}
void Close() {
    if (g_file) std::fclose(g_file);
    g_file = nullptr;
}
bool IsOpen() { return g_file != nullptr; }

void Emit(const std::string& event, const nlohmann::json& fields) {
    if (!g_file && g_listeners.empty()) return;
    nlohmann::ordered_json line;
    bool engine = Engine::HasCurrent();
    // Events emitted without a current engine get frame 0 and time 0.
    line["frame"] = engine ? Engine::Current().FrameCount() : 0;
    // Rounded to the microsecond so the text is the same on every run.
    double t = engine ? Engine::Current().RealTime() : 0.0;
    line["time"] = std::round(t * 1e6) / 1e6;
    line["event"] = event;
    // A field named frame, time or event replaces the value set above.
    if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    if (g_file) {
        // Invalid UTF-8 is replaced; the default handler would throw.
        std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        text.push_back('\n');
        std::fwrite(text.data(), 1, text.size(), g_file);
        // Flushed per event, so lines already emitted survive a later crash of the program.
        std::fflush(g_file);
    }
    if (!g_listeners.empty()) {
        nlohmann::json plain = nlohmann::json::parse(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        // A listener removed during this loop still receives this event.
        auto copy = g_listeners;  // listeners may remove themselves
        for (auto& [id, l] : copy) l(event, plain);
    }
}
int AddListener(Listener l) {
    int id = g_nextId++;
    g_listeners[id] = std::move(l);
    return id;
}
void RemoveListener(int id) { g_listeners.erase(id); }
}  // namespace sf::Trace

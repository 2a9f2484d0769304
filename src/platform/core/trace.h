#pragma once
// The run trace: JSON lines, one event each:
//   {"frame":N,"time":T,"event":NAME,...fields}
// Written only when a trace file is open (the runner's --trace). Listeners let the
// runner wait for events ("until outcome").
#include <functional>
#include <string>
#include <nlohmann/json.hpp>

namespace sf::Trace {

bool Open(const std::string& path);
void Close();
bool IsOpen();
// fields must be a JSON object (or null); frame and time are added.
void Emit(const std::string& event, const nlohmann::json& fields = nullptr);
using Listener = std::function<void(const std::string& event, const nlohmann::json& line)>;
int AddListener(Listener l);
void RemoveListener(int id);

}  // namespace sf::Trace

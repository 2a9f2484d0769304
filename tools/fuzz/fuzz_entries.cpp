/*
 * Runs one fuzz input through the loaders, the progress store or the script parser and returns an
 * Outcome telling whether the result passed the checks. The scene entry writes the input into a
 * private copy of the assets; the store entry writes it as progress.json and compares the store
 * with its own parse of the bytes; the script entry compares the parsed lines with its own split
 * of the text. The folders are static, so inputs in one process share them and each call must
 * replace what the last one left. Enforce turns a failed Outcome into an abort.
 */
#include "fuzz_entries.h"

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>
#include <nlohmann/json.hpp>
#include "platform/data/data_error.h"
#include "platform/core/engine.h"
#include "platform/data/loader.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/data/resources.h"
#include "platform/app/runner.h"
#include "platform/core/scene.h"
#include "platform/services/store.h"

#ifndef SLINGFALL_ASSETS_DIR
#error "SLINGFALL_ASSETS_DIR must name the assets folder"
#endif

namespace sf::fuzz {

namespace detail {

namespace fs = std::filesystem;

// A folder in memory when the system has one (/dev/shm): on a disk, every input's
// truncated file and the store's fsync wait for the disk. Removed when the process
// exits normally (a crash leaves it for a look).
class TempFolder {
public:
    explicit TempFolder(const std::string& prefix) {
        std::error_code ec;
        // The folder must exist and be writable by this process; otherwise the system's temporary
        // folder is used.
        const fs::path base = fs::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0
                                  ? fs::path("/dev/shm")
                                  : fs::temp_directory_path();
        std::string tmpl = (base / (prefix + "-XXXXXX")).string();
        // Without a folder no input can be tested, so this stops the process instead of returning
        // an Outcome that would blame the code under test.
        if (!mkdtemp(tmpl.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        path = tmpl;
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    // A copy would remove the same folder a second time, while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    fs::path path;
};

// Creates missing parent folders and truncates, so no bytes of a longer earlier input remain. A
// failed write aborts, because the load after it would read something other than the input.
void WriteFile(const fs::path& file, std::string_view bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "fuzz: cannot write %s\n", file.c_str());
        std::abort();
    }
}

bool ReadFile(const fs::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Makes arbitrary bytes printable for a message. max counts input bytes, not output characters: an
// unprintable byte takes four, so 200 bytes can become 800 characters plus the dots.
std::string Shown(std::string_view s, size_t max = 200) {
    std::string out;
    for (char c : s.substr(0, max)) {
        // char may be signed; without this cast the byte e9 would be negative and print as
        // ffffffe9.
        unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7f) {
            out += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", u);
            out += hex;
        }
    }
    if (s.size() > max) out += "...";
    return out;
}

// Runs one load; a DataError must name a file and a place, nothing else may escape.
Outcome Located(const char* step, const std::function<void()>& load) {
    try {
        load();
        return {true, std::string(step) + ": loaded"};
    } catch (const DataError& e) {
        // A data error is an accepted result for bad input, but only if it tells where the trouble
        // is. This handler must stay ahead of the std::exception one, which would report a
        // DataError derived from it as broken.
        if (e.File().empty() || e.Place().empty())
            return Broken(std::string(step) + ": data error without a file or place: " + e.what());
        return {true, std::string(step) + ": " + e.what()};
    } catch (const std::exception& e) {
        return Broken(std::string(step) + ": not a data error: " + e.what());
    } catch (...) {
        return Broken(std::string(step) + ": an exception that is not a std::exception");
    }
}

// A copy of the packaged assets, so that inputs can name real templates, sprites and
// sounds; the input itself is written into the copy before each load.
struct LoaderRoot {
    TempFolder folder{"slingfall-fuzz-loader"};
    // Built from folder, so it has to be declared after it: members are initialised in declaration
    // order.
    fs::path root = folder.path / "assets";
    LoaderRoot() { fs::copy(SLINGFALL_ASSETS_DIR, root, fs::copy_options::recursive); }
};

LoaderRoot& Loader() {
    // The assets are copied once, on the first call, and the copy lasts until the process exits.
    static LoaderRoot r;
    return r;
}

}  // namespace detail

void Quiet() {
    Log::SetEcho(false);
    // The last argument 0 keeps a value that is already set, so a driver can still be chosen from
    // outside.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

Outcome LoadSceneOrTemplate(std::string_view text) {
    detail::LoaderRoot& box = detail::Loader();
    // The same text goes to both places, since the scene is loaded by name and the template by its
    // path under the assets.
    detail::WriteFile(box.root / "Scenes" / "FuzzInput.json", text);
    detail::WriteFile(box.root / "Fuzz" / "Input.json", text);
    Outcome scene, copy;
    {
        Resources::Clear();
        EngineConfig config;
        config.assetsDir = box.root.string();
        // The engine lives only inside this block, so it is gone before the Resources::Clear that
        // follows.
        Engine engine(config);
        scene = detail::Located("scene", [&] { engine.LoadSceneNow("FuzzInput"); });
        // A scene rejected with a well placed data error also counts as kept, so the template load
        // still runs for it.
        if (scene.kept) {
            copy = detail::Located("template", [] {
                if (Object* t = Resources::LoadTemplate("Fuzz/Input")) Instantiate(*t);
            });
        }
    }
    Resources::Clear();
    if (!scene.kept) return scene;
    if (!copy.kept) return copy;
    return {true, scene.what + "; " + copy.what};
}

Outcome ReadProgressFile(std::string_view bytes) {
    namespace fs = std::filesystem;
    using nlohmann::json;
    static detail::TempFolder folder("slingfall-fuzz-store");
    const fs::path dir = folder.path;
    std::error_code ec;
    // Emptying the folder gives each input a fresh start; a copy set aside for an earlier input
    // would otherwise be taken for this one's.
    for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path(), ec);
    const fs::path file = dir / "progress.json";
    const fs::path aside = dir / "progress.json.damaged-1";
    detail::WriteFile(file, bytes);

    // What a whole file holds, read independently of the store; duplicate keys are
    // left to the store's judgement.
    std::set<std::string> seen;
    bool duplicates = false;
    // The parsed object keeps one value per key, so repeated keys can only be seen in the
    // callback. Depth 1 limits the check to the top level, and the final false gives a discarded
    // value instead of an exception on bad JSON.
    json parsed = json::parse(
        bytes.begin(), bytes.end(),
        [&](int depth, json::parse_event_t event, json& value) {
            // The insert stands left of the || so that it runs for every key, even once a
            // duplicate was found.
            if (depth == 1 && event == json::parse_event_t::key && value.is_string())
                duplicates = !seen.insert(value.get<std::string>()).second || duplicates;
            return true;
        },
        false);
    bool whole = !parsed.is_discarded() && parsed.is_object();
    if (whole) {
        for (auto& [k, v] : parsed.items()) {
            bool ok = v.is_string();
            // Unsigned values are tested first because is_number_integer is true for them too;
            // read as int64_t, 18446744073709551615 would become -1 and pass. Fractions, booleans,
            // null and nested values leave ok false.
            if (v.is_number_unsigned()) ok = v.get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX);
            else if (v.is_number_integer()) ok = v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX;
            whole = whole && ok;
        }
    }

    std::vector<std::string> logged;
    Log::Listener previous = Log::SetListener([&](LogLevel, const std::string& line) { logged.push_back(line); });
    // Puts the listener back on every return path. That has to happen before logged is destroyed,
    // because the lambda writes to it.
    struct Restore {
        Log::Listener& previous;
        ~Restore() { Log::SetListener(previous); }
    } restore{previous};

    // Every entry of a whole progress file `j` is in the store with the same value,
    // and the store holds nothing else.
    auto sameAs = [](const ProgressStore& s, const json& j) -> std::string {
        // Equal sizes plus every key of j found in the store mean that the store has no extra
        // keys.
        if (s.Size() != j.size())
            return "the store holds " + std::to_string(s.Size()) + " entries, the file " + std::to_string(j.size());
        for (auto& [k, v] : j.items()) {
            if (!s.HasKey(k)) return "key '" + detail::Shown(k) + "' is missing";
            // Asking with two different defaults shows whether the key holds an integer at all: a
            // string must give back both defaults. A single default could not tell a stored
            // INT_MIN from a missing integer.
            if (v.is_string() && (s.GetString(k, "\x01") != v.get<std::string>() || s.GetInt(k, INT_MIN) != INT_MIN ||
                                  s.GetInt(k, INT_MAX) != INT_MAX))
                return "key '" + detail::Shown(k) + "' has another string";
            if (v.is_number_integer() && (s.GetString(k, "\x01") != "\x01" || s.GetInt(k, INT_MIN) != v.get<int>() ||
                                          s.GetInt(k, INT_MAX) != v.get<int>()))
                return "key '" + detail::Shown(k) + "' has another integer";
        }
        return "";
    };
    auto readBack = [&](json& out) -> std::string {
        std::string text;
        if (!detail::ReadFile(file, text)) return "progress.json is missing";
        out = json::parse(text, nullptr, false);
        if (out.is_discarded() || !out.is_object()) return "progress.json is not whole: " + detail::Shown(text);
        return "";
    };

    json saved;
    {
        ProgressStore s(dir);
        std::string now;
        // The copy set aside shows how the store judged the file, and each branch compares that
        // with whole. A file that is whole but repeats a key may go either way. symlink_status
        // also sees a link whose target is gone.
        const bool keptAside = fs::exists(fs::symlink_status(aside, ec));
        if (keptAside) {
            std::string copy;
            if (!detail::ReadFile(aside, copy) || copy != bytes)
                return Broken("the damaged file was not kept aside as it was");
            if (logged.size() != 1) return Broken(std::to_string(logged.size()) + " log lines for one damaged file");
            if (whole && !duplicates) return Broken("a whole progress file was taken for damaged: " + logged[0]);
            // What was recovered, also nothing, replaced the damaged file at once.
            json recovered;
            if (std::string e = readBack(recovered); !e.empty()) return Broken("after recovery: " + e);
            if (std::string e = sameAs(s, recovered); !e.empty()) return Broken("recovered file: " + e);
        } else {
            if (!logged.empty()) return Broken("a log line without a damaged file: " + logged[0]);
            if (!whole) return Broken("a damaged progress file was read as whole");
            std::string after;
            if (!detail::ReadFile(file, after) || after != bytes) return Broken("a whole progress file was changed");
            if (std::string e = sameAs(s, parsed); !e.empty()) return Broken("whole file: " + e);
        }
        // Changes the store so that there is something to save, then checks the file on disk
        // against the store's memory.
        s.SetInt("fuzz.check", 7);
        if (!s.Saved()) return Broken("the store could not save");
        if (std::string e = readBack(saved); !e.empty()) return Broken("after a save: " + e);
        if (std::string e = sameAs(s, saved); !e.empty()) return Broken("after a save: " + e);
    }
    // A damaged input has already logged its one line; clearing it means that a line found below
    // comes from the second opening.
    logged.clear();
    ProgressStore again(dir);
    if (!logged.empty()) return Broken("the saved file was taken for damaged: " + logged[0]);
    if (std::string e = sameAs(again, saved); !e.empty()) return Broken("reopened: " + e);
    return {true, fs::exists(fs::symlink_status(aside, ec)) ? "damaged, kept aside" : "whole"};
}

Outcome ParseScript(std::string_view text) {
    const std::string name = "fuzz.txt";
    // The lines as std::getline gives them.
    std::vector<std::string> lines;
    // Text after the last newline is a line, but a final newline adds none: "a\nb\n" gives two
    // lines, and empty text gives none.
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    // The carriage return is trimmed too, so a line ending in CR LF compares equal to its bare
    // text.
    auto trimmed = [](const std::string& s) {
        size_t b = s.find_first_not_of(" \t\r");
        if (b == std::string::npos) return std::string();
        return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
    };
    try {
        Script script = Runner::Parse(std::string(text), name);
        int previous = 0;
        for (const ScriptLine& line : script.lines) {
            // Numbers count from 1 and must rise, though gaps are allowed. The upper bound also
            // protects the index into lines below.
            if (line.number <= previous || line.number > static_cast<int>(lines.size()))
                return Broken("line number " + std::to_string(line.number) + " out of order or range");
            previous = line.number;
            if (line.text != trimmed(lines[static_cast<size_t>(line.number - 1)]))
                return Broken("line " + std::to_string(line.number) + " text differs: " + detail::Shown(line.text));
            const CommandSpec* c = Runner::FindCommand(line.command);
            if (!c) return Broken("line " + std::to_string(line.number) + ": unregistered command accepted");
            if (line.args.size() < c->minArgs || line.args.size() > c->maxArgs)
                return Broken("line " + std::to_string(line.number) + ": wrong argument count accepted");
        }
        return {true, std::to_string(script.lines.size()) + " lines"};
    } catch (const ScriptError& e) {
        const int n = e.Line();
        // Checked before n - 1 is used as an index. For empty text the range is empty, so an error
        // there fails whatever line it names.
        if (n < 1 || n > static_cast<int>(lines.size()))
            return Broken("error names line " + std::to_string(n) + " of " + std::to_string(lines.size()));
        if (e.Message().empty()) return Broken("error without a message");
        // what() is a C string: a NUL byte in the line ends it early.
        std::string full = name + ":" + std::to_string(n) + ": `" + trimmed(lines[static_cast<size_t>(n - 1)]) + "`: " + e.Message();
        // Without a NUL, find gives npos, the largest size_t, and min keeps the full length.
        full.resize(std::min(full.size(), full.find('\0')));
        if (e.what() != full) return Broken("error does not quote its line: " + detail::Shown(e.what()));
        return {true, e.what()};
    } catch (const std::exception& e) {
        return Broken(std::string("not a script error: ") + e.what());
    } catch (...) {
        return Broken("an exception that is not a std::exception");
    }
}

void Enforce(const Outcome& o) {
    if (o.kept) return;
    std::fprintf(stderr, "fuzz: broken promise: %s\n", o.what.c_str());
    std::abort();
}

}  // namespace sf::fuzz

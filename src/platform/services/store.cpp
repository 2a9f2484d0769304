#include "platform/services/store.h"
#include "platform/services/web_storage.h"
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>
#include <SDL.h>
#include <nlohmann/json.hpp>
#include "platform/app/app.h"
#include "platform/core/log.h"
#include "platform/core/trace.h"

namespace sf {

namespace fs = std::filesystem;

namespace {

ProgressStore* g_current = nullptr;
constexpr const char* kFileName = "progress.json";

std::string ErrnoText(int err) { return std::strerror(err); }

// Reads the root object of a progress file entry by entry, so that a file cut off
// or broken part-way still gives every entry before the break. The entry whose value
// was read last before a break stays pending: whether it is whole depends on what
// followed it (see Load).
class RecoveringReader : public nlohmann::json_sax<nlohmann::json> {
public:
    using Value = std::variant<int32_t, std::string>;
    std::map<std::string, Value> values;
    std::vector<std::string> wrongType;  // keys whose values were neither integers nor strings
    std::string rootKind;                // the root's kind when it is not an object
    std::string error;                   // the parse error, empty when the text is whole
    bool rootClosed = false;
    // The entry read last when the parse broke off; not in `values`.
    bool hasPending = false;
    std::string pendingKey;
    Value pendingValue;

    bool null() override { return Scalar("null"); }
    bool boolean(bool) override { return Scalar("boolean"); }
    bool number_integer(number_integer_t v) override {
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
            return Scalar("out-of-range integer");
        return Accept(static_cast<int32_t>(v));
    }
    bool number_unsigned(number_unsigned_t v) override {
        if (v > static_cast<number_unsigned_t>(std::numeric_limits<int32_t>::max()))
            return Scalar("out-of-range integer");
        return Accept(static_cast<int32_t>(v));
    }
    bool number_float(number_float_t, const string_t&) override { return Scalar("number"); }
    bool string(string_t& s) override {
        if (_depth == 1 && _inRoot) return Accept(s);
        return Scalar("string");
    }
    bool binary(binary_t&) override { return Scalar("binary"); }
    bool start_object(std::size_t) override { return Open("object"); }
    bool start_array(std::size_t) override { return Open("array"); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }
    bool key(string_t& k) override {
        if (_depth == 1) {
            Commit();
            _key = k;
        }
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        error = ex.what();
        return false;
    }

private:
    bool Scalar(const char* kind) {
        if (_depth == 0) {
            rootKind = kind;
        } else if (_depth == 1 && _inRoot) {
            wrongType.push_back(_key);
        }
        return true;
    }
    bool Accept(Value v) {
        if (_depth == 0) {
            rootKind = std::holds_alternative<int32_t>(v) ? "number" : "string";
            return true;
        }
        if (_depth == 1 && _inRoot) {
            pendingKey = _key;
            pendingValue = std::move(v);
            hasPending = true;
        }
        return true;
    }
    bool Open(const char* kind) {
        if (_depth == 0) {
            if (std::strcmp(kind, "object") == 0) _inRoot = true;
            else rootKind = kind;
        } else if (_depth == 1 && _inRoot) {
            wrongType.push_back(_key);
        }
        ++_depth;
        return true;
    }
    bool Close() {
        --_depth;
        if (_depth == 0 && _inRoot) {
            Commit();
            rootClosed = true;
        }
        return true;
    }
    void Commit() {
        if (hasPending) values[pendingKey] = std::move(pendingValue);
        hasPending = false;
    }

    int _depth = 0;
    bool _inRoot = false;
    std::string _key;
};

// Reads a progress file that must be a regular file of at most `limit` bytes; a
// larger one gives its first `limit` bytes and sets `oversized`. False with the
// reason on failure. A FIFO or device is never opened for reading.
bool ReadFile(const fs::path& file, size_t limit, std::string& out, bool& oversized, std::string& error) {
    oversized = false;
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        error = "cannot be read: " + ErrnoText(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        error = "it is a folder";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "it is not a regular file";
        return false;
    }
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot be read: " + ErrnoText(errno);
        return false;
    }
    // The name may have changed hands since stat: what counts is what was opened.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = "it is not a regular file";
        return false;
    }
    char buffer[8192];
    while (out.size() <= limit) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = "cannot be read: " + ErrnoText(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        out.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    if (out.size() > limit) {
        out.resize(limit);
        oversized = true;
    }
    return true;
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

nlohmann::json ValueJson(const std::variant<int32_t, std::string>& v) {
    if (std::holds_alternative<int32_t>(v)) return std::get<int32_t>(v);
    return std::get<std::string>(v);
}

}  // namespace

ProgressStore::ProgressStore() = default;

ProgressStore::ProgressStore(fs::path folder, Durability durability)
    : _folder(std::move(folder)), _hasFile(true), _durability(durability) {
    // A save beyond the file-size limit is a failed write to report, not a reason to die.
    std::signal(SIGXFSZ, SIG_IGN);
    std::error_code ec;
    fs::create_directories(_folder, ec);  // a failure shows at the first write
    Lock();
    // A temporary file is only ever left by a save that was cut off; a link or file put
    // there by anything else is no business of ours either. A folder stays (and saves
    // fail, loudly).
    ::unlink((_folder / (std::string(kFileName) + ".tmp")).c_str());
    Load();
}

ProgressStore::~ProgressStore() {
    if (_pending) Flush();
    if (g_current == this) g_current = nullptr;
    if (_lockFd >= 0) ::close(_lockFd);
}

void ProgressStore::Lock() {
    int fd = ::open(_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;  // no folder: nothing to protect, and every save will say so
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        _lockFd = fd;
        return;
    }
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK)
        throw StoreInUse("another copy of the game is already running with the data folder " + _folder.string());
    // A file system without locks (some network ones): carry on unprotected.
    Log::Warning("progress store: cannot lock " + _folder.string() + ": " + ErrnoText(err));
}

ProgressStore& ProgressStore::Current() {
    if (!g_current) throw std::logic_error("no progress store is open");
    return *g_current;
}
bool ProgressStore::HasCurrent() { return g_current != nullptr; }
ProgressStore* ProgressStore::SetCurrent(ProgressStore* store) {
    ProgressStore* old = g_current;
    g_current = store;
    return old;
}

fs::path ProgressStore::File() const { return _hasFile ? _folder / kFileName : fs::path(); }

void ProgressStore::Load() {
    const fs::path file = File();
    std::error_code ec;
    fs::file_status st = fs::symlink_status(file, ec);
    if (ec || !fs::exists(st)) return;  // first run

    std::string text, problem;
    bool oversized = false;
    RecoveringReader reader;
    size_t lost = 0;
    const bool read = ReadFile(file, kMaxFileBytes, text, oversized, problem);
    if (read) {
        nlohmann::json::sax_parse(text, &reader);
        if (reader.hasPending) {
            // The break came after this entry's value. A string ends at its closing quote,
            // so it is whole; a number is whole unless the text ended inside it ("12" cut
            // to "1"), which shows when one more digit makes it another number.
            bool whole = std::holds_alternative<std::string>(reader.pendingValue);
            if (!whole) {
                RecoveringReader probe;
                nlohmann::json::sax_parse(text + "0", &probe);
                whole = probe.hasPending && probe.pendingKey == reader.pendingKey &&
                        probe.pendingValue == reader.pendingValue;
            }
            if (whole) reader.values[reader.pendingKey] = std::move(reader.pendingValue);
            else ++lost;
        }
        lost += reader.wrongType.size();
        if (oversized) {
            problem = "larger than " + std::to_string(kMaxFileBytes >> 20) + " MB";
        } else if (!reader.rootKind.empty()) {
            problem = "holds a JSON " + reader.rootKind + ", not an object";
        } else if (!reader.error.empty()) {
            problem = text.empty() ? "it is empty" : reader.error;
        } else if (!reader.wrongType.empty()) {
            problem = "values that are neither integers nor strings under";
            for (size_t i = 0; i < reader.wrongType.size() && i < 5; ++i)
                problem += (i ? ", \"" : " \"") + reader.wrongType[i] + "\"";
            if (reader.wrongType.size() > 5) problem += ", ...";
        }
    }
    _values = std::move(reader.values);
    if (problem.empty()) return;

    std::string aside;
    const bool keptAside = KeepAside(file, read && !oversized ? &text : nullptr, aside);
    std::string counted = std::to_string(_values.size()) + (_values.size() == 1 ? " entry" : " entries") + " recovered";
    if (lost) counted += ", " + std::to_string(lost) + " lost";
    Log::Warning("progress store: " + file.string() + " is damaged (" + problem + "); " + aside + "; starting with " +
                 counted);
    // What was recovered replaces the damaged file in a whole one, also when that is
    // nothing: the next start then reads it without a word.
    if (keptAside) {
        _pending = true;
        Flush();
    }
}

// Gives the damaged progress.json a second name, progress.json.damaged-<n>, before
// the save that follows replaces it, so that there is a progress.json at every moment
// a kill may come. A hard link keeps any file byte for byte; where there are none,
// a regular file read whole is copied, and anything else is renamed.
bool ProgressStore::KeepAside(const fs::path& file, const std::string* whole, std::string& what) {
    std::error_code ec;
    for (int n = 1; n < 100000; ++n) {
        const fs::path candidate = _folder / (std::string(kFileName) + ".damaged-" + std::to_string(n));
        if (fs::exists(fs::symlink_status(candidate, ec))) continue;
        if (::linkat(AT_FDCWD, file.c_str(), AT_FDCWD, candidate.c_str(), 0) == 0) {
            what = "kept it as " + candidate.filename().string();
            return true;
        }
        int err = errno;
        if (err == EEXIST) continue;
        if (whole) {
            int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
            if (fd < 0 && errno == EEXIST) continue;
            bool ok = fd >= 0 && WriteAll(fd, *whole) && ::fsync(fd) == 0;
            err = errno;
            if (fd >= 0 && ::close(fd) != 0 && ok) {
                ok = false;
                err = errno;
            }
            if (ok) {
                what = "kept a copy as " + candidate.filename().string();
                return true;
            }
            ::unlink(candidate.c_str());
        } else {
            // Not a regular file, or too big to copy: nothing in it is lost by the move.
            fs::rename(file, candidate, ec);
            if (!ec) {
                what = "kept it as " + candidate.filename().string();
                return true;
            }
            err = ec.value();
        }
        what = "could not keep it aside (" + ErrnoText(err) + ")";
        return false;
    }
    what = "could not keep it aside (too many damaged copies)";
    return false;
}

int ProgressStore::GetInt(const std::string& key, int defaultValue) const {
    auto it = _values.find(key);
    if (it == _values.end() || !std::holds_alternative<int32_t>(it->second)) return defaultValue;
    return std::get<int32_t>(it->second);
}

std::string ProgressStore::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = _values.find(key);
    if (it == _values.end() || !std::holds_alternative<std::string>(it->second)) return defaultValue;
    return std::get<std::string>(it->second);
}

bool ProgressStore::HasKey(const std::string& key) const { return _values.count(key) != 0; }

void ProgressStore::SetInt(const std::string& key, int value) {
    _values[key] = static_cast<int32_t>(value);
    Trace::Emit("prefs", {{"key", key}, {"value", value}});
    Changed();
}

void ProgressStore::SetString(const std::string& key, const std::string& value) {
    _values[key] = value;
    Trace::Emit("prefs", {{"key", key}, {"value", value}});
    Changed();
}

void ProgressStore::DeleteKey(const std::string& key) {
    _values.erase(key);
    Trace::Emit("prefs", {{"key", key}, {"value", nullptr}});
    Changed();
}

void ProgressStore::DeleteAll() {
    _values.clear();
    Trace::Emit("prefs", {{"deleteAll", true}});
    Changed();
}

void ProgressStore::Changed() {
    _pending = true;
    if (_durability == Durability::EveryChange) Flush();
}

bool ProgressStore::Flush() {
    if (!_hasFile) {
        _pending = false;
        return false;
    }
    if (!_pending) return Saved();
    _pending = false;
    bool ok = Write();
    if (ok) WebStorage::Sync();  // a browser page keeps the folder in its own storage
    if (ok && !_lastWriteOk) Log::Info("progress store: saved " + File().string() + " again");
    _lastWriteOk = ok;
    if (ok) _failureLogged = false;
    return Saved();
}

bool ProgressStore::Write() {
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : _values) j[k] = ValueJson(v);
    const std::string text = j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    const fs::path file = File();
    const fs::path tmp = _folder / (std::string(kFileName) + ".tmp");

    std::string step;
    int err = 0;
    auto fail = [&](const char* what) {
        step = what;
        err = errno;
        return false;
    };
    bool created = false;
    auto attempt = [&]() -> bool {
        // Always a new file of our own: never through a link, never one left there.
        constexpr int kCreate = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
        int fd = ::open(tmp.c_str(), kCreate, 0644);
        if (fd < 0 && errno == EEXIST && ::unlink(tmp.c_str()) == 0) fd = ::open(tmp.c_str(), kCreate, 0644);
        if (fd < 0) return fail("cannot create the temporary file");
        created = true;
        if (!WriteAll(fd, text)) {
            fail("cannot write the temporary file");
            ::close(fd);
            return false;
        }
        if (::fsync(fd) != 0) {
            fail("cannot flush the temporary file to disk");
            ::close(fd);
            return false;
        }
        if (::close(fd) != 0) return fail("cannot close the temporary file");
        if (_beforeRename) _beforeRename();
        if (::rename(tmp.c_str(), file.c_str()) != 0) return fail("cannot replace the file");
        // The rename itself is durable only once the folder is flushed; file systems
        // that cannot flush a folder answer EINVAL, which is no failure.
        int dir = _lockFd >= 0 ? _lockFd : ::open(_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            int rc = ::fsync(dir);
            int e = errno;
            if (dir != _lockFd) ::close(dir);
            if (rc != 0 && e != EINVAL && e != EROFS) {
                errno = e;
                return fail("cannot flush the folder to disk");
            }
        }
        return true;
    };
    if (attempt()) return true;
    if (created) ::unlink(tmp.c_str());
    if (!_failureLogged) {
        Log::Error("progress store: cannot save " + file.string() + ": " + step + ": " + ErrnoText(err) +
                   "; progress is kept in memory until a save succeeds");
        _failureLogged = true;
    }
    return false;
}

fs::path DefaultDataFolder() {
    char* p = SDL_GetPrefPath("Slingfall", "Slingfall");
    if (!p) return {};
    fs::path folder(p);
    SDL_free(p);
    return folder;
}

// ---- the run's store ----

ProgressStoreService::ProgressStoreService(fs::path folder) {
    _store = folder.empty() ? std::make_unique<ProgressStore>()
                            : std::make_unique<ProgressStore>(std::move(folder), ProgressStore::Durability::EndOfFrame);
    _previous = ProgressStore::SetCurrent(_store.get());
}

ProgressStoreService::~ProgressStoreService() {
    _store->Flush();
    if (ProgressStore::HasCurrent() && &ProgressStore::Current() == _store.get()) ProgressStore::SetCurrent(_previous);
}

void ProgressStoreService::Draw() { _store->Flush(); }

namespace {
// Early, so that the first scene already reads stored progress.
const bool g_registered = (App::RegisterModule(10, "store", [](App& app) -> std::unique_ptr<Subsystem> {
    fs::path folder = app.Settings().dataDir.empty() ? DefaultDataFolder() : fs::path(app.Settings().dataDir);
    if (folder.empty())
        Log::Warning(std::string("progress store: no user data folder (") + SDL_GetError() +
                     "); progress is kept in memory only");
    return std::make_unique<ProgressStoreService>(folder);
}), true);
}  // namespace

}  // namespace sf

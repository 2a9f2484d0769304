#pragma once
// The progress store: string keys mapped to 32-bit integers or strings, kept in
// progress.json in the user's data folder. A value of one kind is invisible to the
// getters of the other kind (GetString on an integer key gives the default).
//
// One store at a time per folder: it holds an advisory lock on the folder while it is
// open, and a second store on the same folder (in this process or another) throws
// StoreInUse without reading or writing anything.
//
// Writes are atomic: the whole map goes to a newly created progress.json.tmp, is
// flushed to disk and renamed over progress.json, so a crash leaves either the old
// file or the new one. A damaged file (unreadable, not JSON, cut short, not a regular
// file, larger than kMaxFileBytes) is kept aside as progress.json.damaged-<n> before a
// whole file with what could be read from it replaces it, so that progress.json is
// always there. A store that cannot be written keeps its values in memory and says so
// through Saved(); it logs once per run of failing writes.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <memory>
#include <string>
#include <variant>
#include "platform/core/engine.h"

namespace sf {

// Another store has the folder: another copy of the game runs with the same data.
class StoreInUse : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ProgressStore {
public:
    enum class Durability {
        EveryChange,  // each Set/Delete reaches the disk before it returns
        EndOfFrame,   // changes are collected and written by Flush() (the store service
                      // calls it at the end of every frame)
    };

    // A store with no file: values live in memory only and are never Saved().
    ProgressStore();
    // Progress files larger than this are taken for damaged (a real one is a few KB).
    static constexpr size_t kMaxFileBytes = 4u << 20;

    // Locks `folder` and reads its progress.json (the folder is created when missing).
    // Throws StoreInUse when another store holds the folder.
    explicit ProgressStore(std::filesystem::path folder, Durability durability = Durability::EveryChange);
    ~ProgressStore();  // writes what is still pending
    ProgressStore(const ProgressStore&) = delete;
    ProgressStore& operator=(const ProgressStore&) = delete;

    // The store the game uses: the one the store service made for this run, or one
    // set by a test. Current() throws std::logic_error when there is none.
    static ProgressStore& Current();
    static bool HasCurrent();
    // Returns the previous one; nullptr clears it.
    static ProgressStore* SetCurrent(ProgressStore* store);

    int GetInt(const std::string& key) const { return GetInt(key, 0); }
    int GetInt(const std::string& key, int defaultValue) const;
    void SetInt(const std::string& key, int value);
    std::string GetString(const std::string& key, const std::string& defaultValue) const;
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes pending changes now. Returns Saved().
    bool Flush();
    // True when every value in memory is in the file on disk: false while changes are
    // pending, after a failed write, and always for a store with no file.
    bool Saved() const { return _hasFile && !_pending && _lastWriteOk; }
    bool LastWriteOk() const { return _lastWriteOk; }

    const std::filesystem::path& Folder() const { return _folder; }
    std::filesystem::path File() const;
    size_t Size() const { return _values.size(); }

    // Called after the temporary file is complete on disk and before it is renamed
    // over the store (crash tests stop the process here).
    void SetBeforeRenameHook(std::function<void()> hook) { _beforeRename = std::move(hook); }

private:
    using Value = std::variant<int32_t, std::string>;
    void Lock();
    void Load();
    // `whole`: the file's bytes when they were all read (nullptr otherwise).
    bool KeepAside(const std::filesystem::path& file, const std::string* whole, std::string& what);
    void Changed();
    // The one place where the file on disk changes: the whole map, written new and
    // renamed over progress.json.
    bool Write();

    std::filesystem::path _folder;
    bool _hasFile = false;
    Durability _durability = Durability::EveryChange;
    std::map<std::string, Value> _values;
    bool _pending = false;
    bool _lastWriteOk = true;
    bool _failureLogged = false;  // the current run of failing writes has been reported
    std::function<void()> _beforeRename;
    int _lockFd = -1;
};

// The user's data folder for the game (SDL's preference path), created when missing;
// empty when the platform has none.
std::filesystem::path DefaultDataFolder();

// Owns the run's store and writes its changes at the end of every frame. The app
// makes one from --data-dir (or the user's data folder) before the first scene loads.
class ProgressStoreService : public Subsystem {
public:
    explicit ProgressStoreService(std::filesystem::path folder);
    ~ProgressStoreService() override;
    ProgressStore& Store() { return *_store; }
    void Draw() override;  // the last step of a frame

private:
    std::unique_ptr<ProgressStore> _store;
    ProgressStore* _previous = nullptr;
};

}  // namespace sf

/*
 * Forks a child that saves numbered versions of a progress store over and over, kills it with
 * SIGKILL at a random moment, and checks that the folder then holds one whole version. Parent and
 * child share a small memory mapping where the child notes its phase, the version begun and the
 * version last saved; the parent reads these after the child's death to know which versions are
 * acceptable. A calibration round first times start-up and one save, which bounds the random
 * delays of later rounds. Each round continues from the version the previous one left on disk.
 */
#include "kill_run.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>
#include "platform/core/log.h"
#include "platform/services/store.h"

namespace sf::storecrash {

// Indexes the table directly, so the names must stay in the order of the phase constants. A value
// out of range gives "?".
const char* PhaseName(int p) {
    static const char* const kNames[] = {"starting", "opening", "changing", "writing temp", "renaming", "between"};
    return p >= 0 && p < kPhaseCount ? kNames[p] : "?";
}

namespace detail {

namespace fs = std::filesystem;

// Written by the writer, read by the killer once the writer is dead.
struct Shared {
    std::atomic<int> phase;
    // Set before a version is touched, while `done` follows its save, so `begun` equals `done` or
    // is one ahead.
    std::atomic<int64_t> begun;  // the version being written (or the last one, between saves)
    std::atomic<int64_t> done;   // the last version whose save returned
    std::atomic<int> complaints; // log lines of the writer's store
};

std::string Key(int i) { return "key" + std::to_string(i); }

// The length changes with v, so successive files differ in size. For v = 10 it is 370 % 300 = 70
// letters 'k', then "#10". v must not be negative, or the size cast yields a huge length.
std::string Note(int64_t v) {
    return std::string(static_cast<size_t>((v * 37) % 300), static_cast<char>('a' + v % 26)) + "#" + std::to_string(v);
}

// The frame that makes version v.
void SetVersion(ProgressStore& s, int keys, int64_t v) {
    // Every entry carries the same number, so a mixture of two versions can be detected.
    // VersionText must build the same entries.
    s.SetInt("version", static_cast<int>(v));
    for (int i = 0; i < keys; ++i) s.SetInt(Key(i), static_cast<int>(v));
    s.SetString("note", Note(v));
}

std::string VersionText(int keys, int64_t v) {
    nlohmann::json j = nlohmann::json::object();
    j["version"] = v;
    for (int i = 0; i < keys; ++i) j[Key(i)] = v;
    j["note"] = Note(v);
    return j.dump(2) + "\n";
}

// Runs in the child and never returns: it ends by the kill or by _exit, which skips the exit
// handlers and stdio buffers copied from the parent. stop() turns status 3 (unexpected starting
// version) or 4 (save not completed) into a failure text.
[[noreturn]] void StoreWriter(Shared* sh, const fs::path& folder, int keys) {
    Log::SetEcho(false);
    // Installed before the service is built, so complaints made while opening count too.
    Log::SetListener([sh](LogLevel, const std::string&) { sh->complaints.fetch_add(1); });
    sh->phase = kOpening;
    ProgressStoreService service(folder);
    ProgressStore& s = service.Store();
    s.SetBeforeRenameHook([sh] { sh->phase = kRenaming; });
    int64_t v = s.GetInt("version", -1);
    if (v != sh->done.load()) _exit(3);  // the killer's check reads the same file
    while (true) {
        ++v;
        sh->phase = kChanging;
        // Must precede the change: otherwise a kill could leave a version on disk that neither
        // counter names.
        sh->begun = v;
        SetVersion(s, keys, v);
        sh->phase = kWritingTemp;
        service.Draw();  // the end of the frame
        if (!s.Saved()) _exit(4);
        // A kill just before this line may leave v on disk while `done` is still v - 1; the check
        // accepts that because `begun` is already v.
        sh->done = v;
        sh->phase = kBetween;
    }
}

// Truncates and rewrites progress.json: what the store must not do.
[[noreturn]] void InPlaceWriter(Shared* sh, const fs::path& folder, int keys) {
    const fs::path file = folder / "progress.json";
    for (int64_t v = sh->done.load() + 1;; ++v) {
        sh->phase = kChanging;
        sh->begun = v;
        const std::string text = VersionText(keys, v);
        sh->phase = kWritingTemp;
        {
            // Opening with trunc empties the file at once, so a kill before the last piece leaves
            // it empty or cut short.
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            for (size_t at = 0; at < text.size(); at += 512) {
                // Flushing each piece widens the window for a partial file: 1200 bytes go out as
                // 512, 512 and 176.
                out.write(text.data() + at, static_cast<std::streamsize>(std::min<size_t>(512, text.size() - at)));
                out.flush();
            }
        }
        sh->done = v;
        sh->phase = kBetween;
    }
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// "" when the folder holds one whole version, `done` or `begun`; `found` gets it.
std::string CheckFolder(const fs::path& folder, int keys, int64_t done, int64_t begun, int64_t& found) {
    const fs::path file = folder / "progress.json";
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("progress.json.damaged", 0) == 0) return "the writer's store found a damaged file: " + name;
    }
    if (!fs::exists(file, ec)) return "progress.json is missing";
    const std::string text = ReadAll(file);
    if (text.empty()) return "progress.json is empty";
    // With exceptions off, a cut file gives a discarded value instead of a throw.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    auto shown = [&] { return " (" + std::to_string(text.size()) + " bytes, ends \"" + text.substr(text.size() > 40 ? text.size() - 40 : 0) + "\")"; };
    if (j.is_discarded()) return "progress.json is not whole JSON" + shown();
    if (!j.is_object() || !j.contains("version") || !j["version"].is_number_integer())
        return "progress.json has no version" + shown();
    const int64_t v = j["version"].get<int64_t>();
    // Either version is right, since the kill may fall on either side of the replacement. With
    // done 7 and begun 8, a file holding 6 or 9 fails.
    if (v != done && v != begun)
        return "progress.json holds version " + std::to_string(v) + "; the writer had saved " + std::to_string(done) +
               " and was writing " + std::to_string(begun);
    // Compares parsed values, so key order and spacing don't matter, but a missing, extra or stale
    // entry does.
    if (j != nlohmann::json::parse(VersionText(keys, v)))
        return "progress.json is not the whole version " + std::to_string(v) + shown();

    // The game reads it back without complaint.
    std::vector<std::string> lines;
    // The listener refers to the local `lines`, so the previous one must be put back before this
    // function returns.
    Log::Listener previous = Log::SetListener([&](LogLevel, const std::string& l) { lines.push_back(l); });
    int64_t read = -1;
    size_t size = 0;
    {
        ProgressStore s(folder);
        read = s.GetInt("version", -1);
        size = s.Size();
    }
    Log::SetListener(previous);
    if (!lines.empty()) return "the store complains: " + lines.front();
    // The two extra entries are "version" and "note".
    if (read != v || size != static_cast<size_t>(keys) + 2) return "the store reads another state";
    found = v;
    return "";
}

// Deletes everything in the folder, including damaged files that would fail the next CheckFolder,
// then leaves version v there.
void Reset(const fs::path& folder, int keys, int64_t v) {
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder);
    ProgressStore s(folder, ProgressStore::Durability::EndOfFrame);
    SetVersion(s, keys, v);
    s.Flush();
}

void SleepMicros(double us) {
    if (us <= 0) return;
    // Splits into seconds and nanoseconds: 2500000 µs becomes 2 s and 500000000 ns. When a signal
    // interrupts the sleep, nanosleep stores the remainder in ts and the loop resumes it.
    timespec ts{static_cast<time_t>(us / 1e6), static_cast<long>(static_cast<int64_t>(us * 1000) % 1000000000)};
    while (nanosleep(&ts, &ts) != 0) {}
}

}  // namespace detail

Report RunKills(const Options& o) {
    namespace fs = std::filesystem;
    using Clock = std::chrono::steady_clock;
    using detail::Shared;
    Report report;
    // A shared mapping stays common to both processes after fork, and its contents outlive the
    // child. Ordinary memory would be copied, hiding the child's progress from the parent.
    auto* sh = static_cast<Shared*>(
        mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    if (sh == MAP_FAILED) {
        report.failures.push_back("mmap failed");
        return report;
    }
    new (sh) Shared{};

    int64_t onDisk = 0;
    detail::Reset(o.folder, o.keys, onDisk);

    auto start = [&]() -> pid_t {
        sh->phase = kStarting;
        // The counters are set before the fork because the child reads `done` as its starting
        // version.
        sh->begun = onDisk;
        sh->done = onDisk;
        sh->complaints = 0;
        // Empties the stdio buffers so the child doesn't inherit a copy of pending output.
        std::fflush(nullptr);
        pid_t pid = fork();
        if (pid == 0) {
            if (o.inPlaceWriter) detail::InPlaceWriter(sh, o.folder, o.keys);
            detail::StoreWriter(sh, o.folder, o.keys);
        }
        return pid;
    };
    // Kills the writer (unless it is gone already) and says how it ended when that
    // was not our kill.
    auto stop = [&](pid_t pid) -> std::string {
        // A child that has already exited keeps its pid until waitpid collects it, so this cannot
        // hit another process. Once waitpid succeeds, the shared counters no longer change.
        kill(pid, SIGKILL);
        int status = 0;
        if (waitpid(pid, &status, 0) != pid) return "waitpid failed";
        if (WIFEXITED(status)) return "the writer stopped by itself with status " + std::to_string(WEXITSTATUS(status));
        if (WIFSIGNALED(status) && WTERMSIG(status) != SIGKILL)
            return "the writer died of signal " + std::to_string(WTERMSIG(status));
        return "";
    };
    // Waits until the writer has begun version `v`; false when it stopped first or
    // takes over 20 s.
    auto awaitBegun = [&](pid_t pid, int64_t v) {
        const auto limit = Clock::now() + std::chrono::seconds(20);
        while (sh->begun.load() < v) {
            siginfo_t info{};
            // WNOWAIT leaves the exit status for stop() to collect. With WNOHANG the call also
            // returns 0 when nothing has ended, hence the si_pid test on a zeroed struct.
            if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
                return false;
            if (Clock::now() > limit) return false;
            detail::SleepMicros(20);
        }
        return true;
    };

    // How long a start and a save take, so that kills spread over both.
    double startMicros = 0, writeMicros = 0;
    {
        pid_t pid = start();
        const auto t0 = Clock::now();
        bool ok = pid > 0 && awaitBegun(pid, onDisk + 1);
        const auto t1 = Clock::now();
        // From the start of the first new version to the start of the 21st lie 20 full cycles,
        // hence the division by 20 below.
        ok = ok && awaitBegun(pid, onDisk + 21);
        const auto t2 = Clock::now();
        const std::string why = pid > 0 ? stop(pid) : "fork failed";
        if (!ok) {
            report.failures.push_back("the writer did not get going" + (why.empty() ? "" : ": " + why));
            munmap(sh, sizeof(Shared));
            return report;
        }
        startMicros = std::chrono::duration<double, std::micro>(t1 - t0).count();
        writeMicros = std::chrono::duration<double, std::micro>(t2 - t1).count() / 20;
        report.writeMicros = writeMicros;
        int64_t found = -1;
        std::string bad = detail::CheckFolder(o.folder, o.keys, sh->done, sh->begun, found);
        if (!bad.empty()) {
            // Not a kill of the run, but a result all the same.
            report.failures.push_back("calibration kill: " + bad);
            detail::Reset(o.folder, o.keys, sh->done);
            found = sh->done;
        }
        // The next writer must start from what is really on disk, or StoreWriter exits with status
        // 3.
        onDisk = found;
    }

    std::mt19937_64 rng(o.seed);
    for (int k = 0; k < o.kills; ++k) {
        pid_t pid = start();
        if (pid < 0) {
            report.failures.push_back("fork failed");
            break;
        }
        // One kill in ten lands anywhere from the fork to the first change; the others
        // at a uniform moment of a save cycle a few frames in.
        if (rng() % 10 == 0) {
            detail::SleepMicros(std::uniform_real_distribution<double>(0, startMicros)(rng));
        } else {
            const int64_t frames = 1 + static_cast<int64_t>(rng() % 3);
            if (!awaitBegun(pid, onDisk + frames)) {
                std::string why = stop(pid);
                report.failures.push_back("kill " + std::to_string(k) + ": the writer never began its frame " +
                                          std::to_string(onDisk + frames) + (why.empty() ? "" : ": " + why));
                // The writer may have saved further versions, so the folder is put back to
                // `onDisk`. This round is left out of the kill count and the progress callback.
                detail::Reset(o.folder, o.keys, onDisk);
                continue;
            }
            detail::SleepMicros(std::uniform_real_distribution<double>(0, writeMicros)(rng));
        }
        const std::string stopped = stop(pid);
        ++report.kills;
        const int phase = sh->phase.load();
        ++report.killedIn[phase >= 0 && phase < kPhaseCount ? phase : 0];
        const int64_t done = sh->done, begun = sh->begun;
        int64_t found = -1;
        std::string bad = stopped;
        // The first problem found is the one reported; a writer that ended by itself skips the
        // later checks.
        if (bad.empty() && sh->complaints.load() != 0) bad = "the writer's store logged a complaint";
        if (bad.empty()) bad = detail::CheckFolder(o.folder, o.keys, done, begun, found);
        if (!bad.empty()) {
            report.failures.push_back("kill " + std::to_string(k) + " (" + PhaseName(phase) + "): " + bad);
            // Start the next round from a whole file again.
            detail::Reset(o.folder, o.keys, done);
            found = done;
        } else if (found == begun && begun != done) {
            // Counts only kills during an unfinished save whose new version reached the disk, such
            // as done 7, begun 8, found 8. With done and begun both 8, the file counts as old.
            ++report.foundNew;
        } else {
            ++report.foundOld;
        }
        onDisk = found;
        // Tracks the highest version begun, even if it never reached the disk.
        report.lastVersion = std::max(report.lastVersion, begun);
        if (o.progress) o.progress(k + 1, o.kills);
    }
    munmap(sh, sizeof(Shared));
    return report;
}

}  // namespace sf::storecrash

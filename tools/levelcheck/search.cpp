/*
 * Forks one child per candidate pull, so each try plays from the same inherited simulation state
 * and reports back through a pipe as one Wire record. SearchNode gathers these outcomes, returns
 * at once if a clear is good enough, and otherwise follows the best unfinished tries: a further
 * child replays the pull and runs SearchNode for the next bird. A semaphore shared by these
 * processes limits how many simulate at once, so InitJobSlots has to run before the forks and
 * FreeJobSlots after the children are done. Without InitJobSlots the slot calls do nothing.
 */
#include "search.h"
#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>

namespace levelcheck {

namespace {
int g_semaphore = -1;
int g_jobs = 1;

// Bounds both the arrays in Wire and the depth of the recursion, so a shot list built up from the
// deepest node still fits.
constexpr int kMaxShots = 12;

// What a child sends back: one fixed-size record.
struct Wire {
    // These fields describe a single try. The record crosses the pipe as raw bytes, so it and Shot
    // must stay free of pointers and owning members.
    int32_t cleared = 0, over = 0, pigsLeft = 0, birdsLeft = 0;
    int64_t score = 0;
    // Subtree results (expansions only).
    int32_t found = 0, nFirst = 0, nBest = 0, evaluations = 0;
    int64_t firstScore = 0, bestScore = 0;
    Shot first[kMaxShots];
    Shot best[kMaxShots];
};

// Ends the process on a failed write, so it belongs in forked children only. A short write goes on
// from where it stopped.
void WriteAll(int fd, const void* data, size_t n) {
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        ssize_t w = write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) _exit(3);
        p += w;
        n -= static_cast<size_t>(w);
    }
}

// False means the pipe closed or failed before all n bytes came, as when a child dies early; data
// may then be partly filled.
bool ReadAll(int fd, void* data, size_t n) {
    char* p = static_cast<char*>(data);
    while (n > 0) {
        ssize_t r = read(fd, p, n);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        p += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

struct Child {
    pid_t pid = -1;
    int fd = -1;
    size_t index = 0;
};

// Runs `work` in a forked child that answers with one Wire.
template <class F>
Child Spawn(size_t index, F work) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (pid == 0) {
        close(fds[0]);
        Wire w{};
        try {
            w = work();
        } catch (...) {
            // A failed try ends here with a nonzero status; letting the exception out would run
            // the parent's code a second time in the child.
            _exit(4);
        }
        WriteAll(fds[1], &w, sizeof w);
        _exit(0);
    }
    // The parent must drop its write end, or a read from a child that died would never see the end
    // of the pipe.
    close(fds[1]);
    return Child{pid, fds[0], index};
}

// Reads before it waits, and reaps the child on failure too, so no zombie stays. The record counts
// only when it came whole and the child exited with 0.
bool Collect(Child& c, Wire& out) {
    bool ok = ReadAll(c.fd, &out, sizeof out);
    close(c.fd);
    int status = 0;
    while (waitpid(c.pid, &status, 0) < 0 && errno == EINTR) {}
    return ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

Wire FromOutcome(const Outcome& o) {
    Wire w{};
    w.cleared = o.cleared;
    w.over = o.over;
    w.pigsLeft = o.pigsLeft;
    w.birdsLeft = o.birdsLeft;
    w.score = o.score;
    return w;
}

// Clears out first, so tail must not be the same vector.
void Prepend(const Shot& s, const std::vector<Shot>& tail, std::vector<Shot>& out) {
    out.clear();
    out.push_back(s);
    out.insert(out.end(), tail.begin(), tail.end());
}

// depth counts the pulls already played on the way here. The shot lists returned start at this
// node's bird, which is why the caller puts its own pull in front.
SearchResult SearchNode(LevelSim& sim, const SearchOptions& o, int depth) {
    SearchResult result;
    const bool power = o.power && sim.BirdIsSpecial() &&
                       std::find(o.powerOff.begin(), o.powerOff.end(), sim.CurrentBirdName()) == o.powerOff.end();
    const std::vector<Shot> cands = Candidates(power, o.full);
    std::vector<Wire> outcomes(cands.size());
    std::vector<bool> done(cands.size(), false);

    // Evaluate the tries, a few children at a time; the job slots bound the real load.
    const size_t inFlight = static_cast<size_t>(std::max(2, g_jobs));
    std::vector<Child> running;
    size_t next = 0;
    bool stop = false;
    // Once stop is set no new try starts, but the loop still drains those in flight so that every
    // child is collected.
    while ((next < cands.size() && !stop) || !running.empty()) {
        while (!stop && next < cands.size() && running.size() < inFlight) {
            const Shot shot = cands[next];
            running.push_back(Spawn(next, [&sim, shot] {
                AcquireSlot();
                Wire w = FromOutcome(sim.Play(shot));
                ReleaseSlot();
                return w;
            }));
            ++next;
        }
        // Taking the oldest child first makes results arrive in candidate order, whichever
        // finishes first. When a clear stops the loop, every earlier candidate has been collected,
        // so the first clear does not depend on timing.
        Child c = running.front();
        running.erase(running.begin());
        Wire w{};
        if (Collect(c, w)) {
            outcomes[c.index] = w;
            done[c.index] = true;
            ++result.evaluations;
            if (w.cleared && !o.full) stop = true;
        }
    }

    if (depth == 0 && std::getenv("LEVELCHECK_VERBOSE"))
        for (size_t i = 0; i < cands.size(); ++i)
            if (done[i])
                std::fprintf(stderr, "  try %5.1f deg %.2f power %4.1f: pigs %d birds %d score %lld%s\n", cands[i].angle,
                             cands[i].strength, cands[i].powerDelay, outcomes[i].pigsLeft, outcomes[i].birdsLeft,
                             static_cast<long long>(outcomes[i].score), outcomes[i].cleared ? " CLEARED" : "");
    for (size_t i = 0; i < cands.size(); ++i) {
        if (!done[i] || !outcomes[i].cleared) continue;
        if (!result.cleared) {
            result.cleared = true;
            result.firstShots = {cands[i]};
            result.firstScore = outcomes[i].score;
        }
        // The empty test accepts a clear that scores 0; on equal scores the earlier candidate
        // stays.
        if (outcomes[i].score > result.bestScore || result.bestShots.empty()) {
            result.bestScore = outcomes[i].score;
            result.bestShots = {cands[i]};
        }
    }
    // Here the best score covers only the tries played before the stop, not the whole grid.
    if (result.cleared && !o.full) return result;
    if (result.cleared && Stars(result.bestScore, o.target) == 3) return result;

    // Follow the best tries that leave birds: most pigs killed first, then score; one
    // per distinct outcome, so that twenty misses do not fill the beam.
    std::vector<size_t> order;
    for (size_t i = 0; i < cands.size(); ++i)
        if (done[i] && !outcomes[i].over && outcomes[i].birdsLeft > 0) order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (outcomes[a].pigsLeft != outcomes[b].pigsLeft) return outcomes[a].pigsLeft < outcomes[b].pigsLeft;
        return outcomes[a].score > outcomes[b].score;
    });
    std::vector<size_t> beam;
    // With a beam of 2, tries sorted as (1 pig, 3000), (1 pig, 3000), (2 pigs, 9000) give the
    // first and the third.
    for (size_t i : order) {
        bool same = false;
        for (size_t j : beam)
            same |= outcomes[j].pigsLeft == outcomes[i].pigsLeft && outcomes[j].score == outcomes[i].score;
        if (!same) beam.push_back(i);
        // Tested after the push, so even a beam of 0 follows one try.
        if (static_cast<int>(beam.size()) >= o.beam) break;
    }
    if (depth + 1 >= kMaxShots) beam.clear();
    for (size_t i : beam) {
        const Shot shot = cands[i];
        // The child that evaluated this pull is gone with its state, so the pull is played again
        // before the next bird's search.
        Child c = Spawn(i, [&sim, &o, shot, depth] {
            AcquireSlot();
            sim.Play(shot);
            // The slot has to be free before the recursion: with one job, the grandchildren would
            // otherwise wait forever for the slot this process holds.
            ReleaseSlot();
            SearchResult sub = SearchNode(sim, o, depth + 1);
            Wire w{};
            w.found = sub.cleared;
            w.evaluations = sub.evaluations;
            w.firstScore = sub.firstScore;
            w.bestScore = sub.bestScore;
            w.nFirst = static_cast<int32_t>(std::min<size_t>(sub.firstShots.size(), kMaxShots));
            w.nBest = static_cast<int32_t>(std::min<size_t>(sub.bestShots.size(), kMaxShots));
            std::copy_n(sub.firstShots.begin(), w.nFirst, w.first);
            std::copy_n(sub.bestShots.begin(), w.nBest, w.best);
            return w;
        });
        Wire w{};
        if (!Collect(c, w)) continue;
        // Tries further down count even when they found no clear; the replay itself does not.
        result.evaluations += w.evaluations;
        if (!w.found) continue;
        if (!result.cleared) {
            result.cleared = true;
            Prepend(shot, std::vector<Shot>(w.first, w.first + w.nFirst), result.firstShots);
            result.firstScore = w.firstScore;
        }
        if (w.bestScore > result.bestScore || result.bestShots.empty()) {
            result.bestScore = w.bestScore;
            Prepend(shot, std::vector<Shot>(w.best, w.best + w.nBest), result.bestShots);
        }
        if (!o.full) break;
        if (Stars(result.bestScore, o.target) == 3) break;
    }
    return result;
}
}  // namespace

namespace {
pid_t g_owner = -1;

// A System V semaphore outlives the processes that use it: a checker stopped from the
// keyboard or killed removes it on the way out. The forked children inherit the handler
// and leave it alone.
void OnStopSignal(int sig) {
    if (getpid() == g_owner && g_semaphore >= 0) semctl(g_semaphore, 0, IPC_RMID);
    // With the default action back, raising the signal again ends the process by that signal,
    // which its parent can see.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}
}  // namespace

// A System V semaphore with SEM_UNDO: a process that dies holding a slot gives it back.
void InitJobSlots(int jobs) {
    // A count of 0 would leave every AcquireSlot waiting forever.
    g_jobs = std::max(1, jobs);
    g_semaphore = semget(IPC_PRIVATE, 1, IPC_CREAT | 0600);
    if (g_semaphore < 0) throw std::runtime_error(std::string("semget: ") + std::strerror(errno));
    if (semctl(g_semaphore, 0, SETVAL, g_jobs) != 0) throw std::runtime_error("semctl");
    g_owner = getpid();
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) std::signal(sig, OnStopSignal);
}

void FreeJobSlots() {
    if (g_semaphore >= 0) semctl(g_semaphore, 0, IPC_RMID);
    // A second call then does nothing. A child still using the old id would fail in semop and exit
    // with 5.
    g_semaphore = -1;
}

namespace {
void Adjust(short by) {
    if (g_semaphore < 0) return;
    sembuf op{0, by, SEM_UNDO};
    while (semop(g_semaphore, &op, 1) != 0)
        if (errno != EINTR) _exit(5);
}
}  // namespace

void AcquireSlot() { Adjust(-1); }
void ReleaseSlot() { Adjust(1); }

std::vector<Shot> Candidates(bool special, bool full) {
    std::vector<Shot> out;
    // Below about 0.85 of a full pull no bird reaches the far structures; the near ones are
    // reached by a flat shot or a lob (up to 78 degrees) as well.
    const std::vector<float> strengths = full ? std::vector<float>{1.0f, 0.96f, 0.92f, 0.88f}
                                              : std::vector<float>{1.0f, 0.93f};
    const float step = full ? 1.0f : 2.0f;
    std::vector<float> delays{-1};
    if (special) delays = full ? std::vector<float>{-1, 0.35f, 0.55f, 0.75f, 0.95f, 1.2f}
                               : std::vector<float>{-1, 0.5f, 0.8f};
    // Pulls without the power come first, then each delay, strength and angle in turn; this order
    // decides which clear is the first. With full, 83 angles and 4 strengths give 332 pulls, or
    // 1992 with the power delays; otherwise 42 angles and 2 strengths give 84, or 252.
    for (float d : delays)
        for (float s : strengths)
            for (float a = -4; a <= 78; a += step) out.push_back(Shot{a, s, d});
    return out;
}

bool PowerIsKey(bool cleared, int64_t best, bool clearedWithout, int64_t bestWithout, int64_t target) {
    if (!cleared) return false;
    if (!clearedWithout) return true;
    // The second test is four fifths in whole numbers: against a best of 10000, 7999 makes the
    // power the key (39995 < 40000) and 8000 does not.
    return Stars(bestWithout, target) < Stars(best, target) || bestWithout * 5 < best * 4;
}

SearchResult Search(LevelSim& sim, const SearchOptions& options) { return SearchNode(sim, options, 0); }

}  // namespace levelcheck

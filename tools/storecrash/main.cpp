// Kills a progress writer with SIGKILL at random moments and checks the file after
// each kill (see kill_run.h).
//   storecrash [--kills N] [--seed S] [--keys K] [--dir DIR] [--in-place]
// Exit 0 when every kill left a whole old or new version, 1 otherwise, 2 for bad use.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include "kill_run.h"

namespace fs = std::filesystem;

// Flags fill an Options, a single RunKills call does the work, and the Report it returns decides
// both the printed summary and the exit code. Progress and errors go to stderr, so stdout holds
// just the results.
int main(int argc, char** argv) {
    sf::storecrash::Options o;
    fs::path dir;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Advances i past the value it returns, so the loop doesn't read that value as a flag.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "storecrash: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--kills") o.kills = std::atoi(value().c_str());
        else if (a == "--seed") o.seed = std::strtoull(value().c_str(), nullptr, 10);
        else if (a == "--keys") o.keys = std::atoi(value().c_str());
        else if (a == "--dir") dir = value();
        else if (a == "--in-place") o.inPlaceWriter = true;
        else {
            std::fprintf(stderr, "usage: storecrash [--kills N] [--seed S] [--keys K] [--dir DIR] [--in-place]\n");
            return 2;
        }
    }
    // Also catches text that isn't a number: atoi turns "--kills abc" into 0.
    if (o.kills <= 0 || o.keys <= 0) {
        std::fprintf(stderr, "storecrash: --kills and --keys must be positive\n");
        return 2;
    }
    // Noted before dir is filled in, because the cleanup at the end depends on who chose the
    // folder.
    const bool ownDir = dir.empty();
    if (ownDir) {
        // mkdtemp replaces the XXXXXX in place, so the path needs a writable string.
        std::string tmpl = (fs::temp_directory_path() / "slingfall-storecrash-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) {
            std::perror("storecrash: mkdtemp");
            return 2;
        }
        dir = tmpl;
    }
    // The run empties its folder first, so it gets a subfolder and other files in a --dir folder
    // stay.
    o.folder = dir / "data";
    o.progress = [](int done, int total) {
        // With 250 kills this prints at 100, 200 and 250, each over the last.
        if (done % 100 == 0 || done == total) std::fprintf(stderr, "\r%d/%d kills", done, total);
    };

    sf::storecrash::Report r = sf::storecrash::RunKills(o);
    std::fprintf(stderr, "\n");
    std::printf("writer: %s, %d keys, one save %.0f us\n", o.inPlaceWriter ? "in place (not crash safe)" : "progress store",
                o.keys, r.writeMicros);
    std::printf("kills: %d, versions written: %lld\n", r.kills, static_cast<long long>(r.lastVersion));
    std::printf("killed while:");
    for (int p = 0; p < sf::storecrash::kPhaseCount; ++p)
        std::printf(" %s %d%s", sf::storecrash::PhaseName(p), r.killedIn[p], p + 1 < sf::storecrash::kPhaseCount ? "," : "\n");
    std::printf("file afterwards: last saved version %d, version being saved %d, damaged %zu\n", r.foundOld, r.foundNew,
                r.failures.size());
    // With 23 failures, 20 are listed and the next line says 3 more.
    for (size_t i = 0; i < r.failures.size() && i < 20; ++i) std::printf("  %s\n", r.failures[i].c_str());
    if (r.failures.size() > 20) std::printf("  ... %zu more\n", r.failures.size() - 20);
    // A failed run leaves its folder for a look.
    std::error_code ec;
    // A --dir folder itself is kept and just its data subfolder goes. Passing ec keeps a failed
    // removal from throwing, so the exit code still reflects the kills.
    if (r.failures.empty()) fs::remove_all(ownDir ? dir : o.folder, ec);
    return r.failures.empty() ? 0 : 1;
}

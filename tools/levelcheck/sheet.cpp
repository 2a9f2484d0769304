/*
 * Turns a list of levels into pictures by writing a script, letting the game binary play it
 * headless in a child process, and then pasting the screenshots it left into one PNG. The script
 * and the later loading build the same file names, so both must change together. Pictures of
 * levels in play go straight to their own folder and take no part in the sheet.
 */
#include "sheet.h"
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

namespace levelcheck {

namespace {
namespace fs = std::filesystem;

constexpr int kThumbW = 320, kThumbH = 180, kPad = 12, kPerRow = 5, kTitleH = 40, kLabelH = 22;

// Levels shown in play: a pull and a moment of flight (map, level, pull dx, dy, seconds).
struct PlayShot {
    int map, level;
    float dx, dy, flight;
};
// Map and level count from 0 here, while the labels on the sheet add one. An entry is used only
// when its level is among those asked for.
const PlayShot kPlayShots[] = {{0, 2, -0.95f, -0.3f, 0.8f}, {1, 4, -0.9f, -0.45f, 1.0f}, {2, 7, -0.85f, -0.5f, 1.2f}};

// Runs the game's own binary headless on `script` (a fresh process: this one already
// holds an engine); its exit code.
int RunGame(const std::string& script) {
    // The data folder is expected next to the script; WriteSheets creates it before the run.
    const std::string data = (fs::path(script).parent_path() / "data").string();
    pid_t pid = fork();
    if (pid == 0) {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The game's output is thrown away, so its exit code is all that tells of a failure.
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        execl(SLINGFALL_BINARY, SLINGFALL_BINARY, "--headless", "--seed", "7", "--script", script.c_str(), "--data-dir",
              data.c_str(), static_cast<char*>(nullptr));
        // Reached only when the binary could not be started; 127 is what a shell reports for that.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // 128 stands for a game that ended by a signal and so has no exit code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

// Text is optional: with a missing font or a failed rendering the sheet simply goes without it.
void Text(SDL_Surface* dst, TTF_Font* font, const std::string& text, int x, int y, SDL_Color c) {
    if (!font) return;
    SDL_Surface* t = TTF_RenderUTF8_Blended(font, text.c_str(), c);
    if (!t) return;
    SDL_Rect r{x, y, t->w, t->h};
    SDL_BlitSurface(t, nullptr, dst, &r);
    SDL_FreeSurface(t);
}

const char* kMapNames[] = {"Map 1: Meadow", "Map 2: Canyon", "Map 3: Glacier"};
}  // namespace

bool WriteSheets(const std::vector<std::pair<int, int>>& levels, const std::string& sheetFile,
                 const std::string& shotsDir, std::string& error) {
    // The process id keeps the folders of checkers running at the same time apart.
    const fs::path work = fs::temp_directory_path() / ("levelcheck_" + std::to_string(getpid()));
    fs::create_directories(work / "data");
    const fs::path script = work / "sheet.txt";
    {
        // The inner block closes the stream, so the script is fully on disk before the game reads
        // it.
        std::ofstream s(script);
        if (!sheetFile.empty())
            for (auto [m, l] : levels)
                s << "level " << m << " " << l << "\nwait 2.5\nscreenshot " << (work / ("m" + std::to_string(m) + "_" + std::to_string(l) + ".png")).string() << "\n";
        if (!shotsDir.empty()) {
            fs::create_directories(shotsDir);
            for (const PlayShot& p : kPlayShots) {
                bool have = false;
                for (auto [m, l] : levels) have |= m == p.map && l == p.level;
                if (!have) continue;
                // Takes two pictures from one shot: one in flight, one 3 seconds later.
                s << "level " << p.map << " " << p.level << "\nwait 2\nshoot " << p.dx << " " << p.dy << "\nwait " << p.flight
                  << "\nscreenshot " << (fs::path(shotsDir) / ("play_" + std::to_string(p.map) + "_" + std::to_string(p.level) + ".png")).string()
                  << "\nwait 3\nscreenshot " << (fs::path(shotsDir) / ("after_" + std::to_string(p.map) + "_" + std::to_string(p.level) + ".png")).string() << "\n";
            }
        }
    }
    if (int rc = RunGame(script.string()); rc != 0) {
        // The work folder stays after a failed run, so the script named here can still be looked
        // at.
        error = "the game stopped with exit code " + std::to_string(rc) + " on " + script.string();
        return false;
    }
    if (sheetFile.empty()) return true;

    // Maps come out in rising order, while the levels of each keep the order of the list.
    std::map<int, std::vector<int>> byMap;
    for (auto [m, l] : levels) byMap[m].push_back(l);
    int height = kPad;
    // Rounds the rows up: 7 levels at 5 per row need (7 + 4) / 5 = 2 rows, so that map takes 40 +
    // 2 * 214 = 468 pixels.
    for (auto& [m, ls] : byMap) height += kTitleH + ((static_cast<int>(ls.size()) + kPerRow - 1) / kPerRow) * (kThumbH + kLabelH + kPad);
    const int width = kPad + kPerRow * (kThumbW + kPad);
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24);
    SDL_FillRect(sheet, nullptr, SDL_MapRGB(sheet->format, 38, 30, 46));
    TTF_Init();
    TTF_Font* title = TTF_OpenFont("/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf", 24);
    TTF_Font* label = TTF_OpenFont("/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf", 15);
    int y = kPad;
    for (auto& [m, ls] : byMap) {
        // The bound 3 has to match the length of kMapNames; other maps get a plain number.
        Text(sheet, title, m >= 0 && m < 3 ? kMapNames[m] : "Map " + std::to_string(m + 1), kPad, y + 6, {255, 236, 190, 255});
        y += kTitleH;
        for (size_t i = 0; i < ls.size(); ++i) {
            const int col = static_cast<int>(i) % kPerRow, row = static_cast<int>(i) / kPerRow;
            // The eighth level (i = 7) lands in column 2, row 1: x0 = 12 + 2 * 332 = 676, y0 = y +
            // 214.
            const int x0 = kPad + col * (kThumbW + kPad), y0 = y + row * (kThumbH + kLabelH + kPad);
            const fs::path png = work / ("m" + std::to_string(m) + "_" + std::to_string(ls[i]) + ".png");
            SDL_Surface* img = IMG_Load(png.string().c_str());
            if (!img) {
                error = "no picture of level " + std::to_string(m) + "-" + std::to_string(ls[i]);
                SDL_FreeSurface(sheet);
                return false;
            }
            SDL_Rect dst{x0, y0, kThumbW, kThumbH};
            // Stretches the picture to the cell whatever its own proportions are.
            SDL_BlitScaled(img, nullptr, sheet, &dst);
            SDL_FreeSurface(img);
            Text(sheet, label, "Level " + std::to_string(m + 1) + "-" + std::to_string(ls[i] + 1), x0 + 4, y0 + kThumbH + 2,
                 {230, 230, 230, 255});
        }
        // Must advance by the same amount the height calculation reserved, or later maps would run
        // off the sheet.
        y += ((static_cast<int>(ls.size()) + kPerRow - 1) / kPerRow) * (kThumbH + kLabelH + kPad);
    }
    if (title) TTF_CloseFont(title);
    if (label) TTF_CloseFont(label);
    const bool ok = IMG_SavePNG(sheet, sheetFile.c_str()) == 0;
    if (!ok) error = std::string("cannot write ") + sheetFile + ": " + SDL_GetError();
    SDL_FreeSurface(sheet);
    fs::remove_all(work);
    return ok;
}

}  // namespace levelcheck

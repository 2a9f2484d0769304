#pragma once
// The game inside a browser page: progress storage first, then start-up, then one
// frame per animation frame of the browser (a loop of our own would freeze the page).
// A script run (--script) goes through in one piece on the virtual clock, as headless.
// The page hears of the game through optional Module callbacks:
//   Module.onFirstFrame()       the first frame is on the canvas
//   Module.onGameEnd(exitCode)  the run ended (script done, --frames reached, quit)
#include "platform/app/app.h"

namespace sf {

// Returns at once; the run goes on from the browser's event loop.
void RunInBrowser(AppSettings settings);

}  // namespace sf

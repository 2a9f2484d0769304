// The game executable: windowed, or headless for tests and tools (see platform/app/app.h).
#include <SDL_main.h>  // on Android the entry point is renamed for SDL's activity
#include "platform/app/app.h"

int main(int argc, char* argv[]) { return sf::App::Main(argc, argv); }

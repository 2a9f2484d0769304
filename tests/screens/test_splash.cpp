// The splash scene as the game starts it: its very first drawn frame, before any
// script has run, already shows the splash panel and the title.
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/services/store.h"
#include "platform/ui/ui_tree.h"

namespace {

TEST(Splash, TheFirstFrameDrawnShowsTheSplashAndTheTitle) {
    sf::ProgressStore store;
    sf::ProgressStore* previous = sf::ProgressStore::SetCurrent(&store);
    {
        sf::Engine engine{};
        engine.LoadSceneNow("Splash");
        std::vector<std::string> drawn;
        for (const sf::UiElement& e : sf::UiTree::Collect({1280, 720}))
            if (e.placement.HasArea()) drawn.push_back(e.object->Name());
        for (const char* name : {"SplashPanel", "Back", "Title"})
            EXPECT_NE(std::find(drawn.begin(), drawn.end(), name), drawn.end()) << name << " is not drawn";
        EXPECT_EQ(std::find(drawn.begin(), drawn.end(), "LoadPanel"), drawn.end());
    }
    sf::ProgressStore::SetCurrent(previous);
}

}  // namespace

// The screens on the game's own home scene: pause, the level teardown, the
// level-complete screen, the map screen and level grids, difficulty and sound.
#include <gtest/gtest.h>
#include "home_scene.h"
#include "audio/sound_manager.h"
#include "game_world/level_manager.h"
#include "input_camera/hud.h"
#include "pieces/vl_pig.h"
#include "platform/physics/physics.h"
#include "platform/core/time.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "screens/gameover_script.h"
#include "screens/new_level_select_parent.h"
#include "screens/pause_script.h"

namespace {

// The object must carry an Image, as the component is used without a check; an Image with no
// sprite set gives null.
const sf::Sprite* SpriteAt(sf::Object& o) { return o.GetComponent<sf::Image>()->sprite; }
// Gives the last part of the sprite's path, so "a/b/Star_full" reads "Star_full". A path without a
// slash comes back whole, since npos + 1 wraps to 0.
std::string SpriteName(sf::Object& o) {
    const sf::Sprite* s = SpriteAt(o);
    return s ? s->path.substr(s->path.rfind('/') + 1) : "none";
}

// Sets a moving body, a 0.5 s change and a 2 s delay going, then pauses for longer than either
// delay. Anything that ignored the time scale would show up during the pause, and anything the
// pause dropped would be missing after the resume.
TEST_F(HomeSceneTest, PauseFreezesPhysicsTimersAndSequencesAndResumeRestoresThem) {
    Start(0, 0);
    auto* pig = World()._pigs.at(0).Get();
    auto* body = pig->GetComponent<sf::Rigidbody2D>();
    // An upward speed, so that a body moving again after the resume is found higher than where it
    // paused.
    body->SetVelocity({0, 4});
    GameoverScript::Instance->GameoverAd();  // its backdrop turns dark after 0.5 s
    auto* backdrop = Named("Screens/GameoverPanel").GetComponent<sf::Image>();
    // The flag is static and may already be set; cleared here, it can only read true at the end
    // because something set it anew.
    GameScript::isGameOver = false;
    Named("PlayingScript").GetComponent<GameScript>()->OnStart();  // "GAME OVER" after 2 s
    // Three frames use up 0.05 s of both delays, so the pause catches them partly run and not at
    // their start.
    Frames(3);

    PlayingScript::Instance->Pause();
    EXPECT_TRUE(Shown("Screens/PausePanel"));
    EXPECT_EQ(sf::Time::TimeScale(), 0);
    const sf::Vec3 at = pig->GetObject().Position();
    // Read while paused and compared after the resume: the body has to go on with the speed it
    // had, not start from rest.
    const sf::Vec2 v = body->Velocity();
    Seconds(3);
    EXPECT_EQ(pig->GetObject().Position().y, at.y);
    EXPECT_EQ(backdrop->color.a, 0);
    EXPECT_FALSE(GameScript::isGameOver);

    PauseScript::Instance->Resume();
    EXPECT_FALSE(Shown("Screens/PausePanel"));
    EXPECT_EQ(sf::Time::TimeScale(), 1);
    EXPECT_NEAR(body->Velocity().y, v.y, 1e-4);
    Frames(1);
    EXPECT_GT(pig->GetObject().Position().y, at.y);
    // With the 3 frames before the pause and the 1 after it, these 30 make 34 frames, about 0.57 s
    // of game time, just past the backdrop's 0.5 s.
    Seconds(0.5);
    EXPECT_NEAR(backdrop->color.a, 120.0f / 255.0f, 1e-4);
    Seconds(2);
    EXPECT_TRUE(GameScript::isGameOver);
}

// Restarts one level over and over and compares the counts of objects, components and birds with
// those of the first build. Equality works both ways: a leftover raises a count, and a part that
// is not rebuilt lowers it.
TEST_F(HomeSceneTest, TeardownLeavesNoLevelObjectBehindAfterFiftyRestarts) {
    // A stored 1 opens levels 0 and 1, so level 1 can be started.
    store.SetInt("K_Level0", 1);
    Start(0, 1);
    ASSERT_EQ(Count("level"), 1);
    Frames(2);
    const size_t objects = engine.ActiveScene().ObjectCount();
    const size_t components = engine.ComponentCount();
    const size_t birds = World()._birds.size();
    ASSERT_GT(birds, 0u);
    const int builds = Count("level");
    for (int i = 0; i < 50; ++i) {
        // The three ways to restart take turns: 17 from the level-complete screen, 17 from the
        // game-over screen and 16 from the pause screen, 50 in all.
        switch (i % 3) {
            case 0: LevelCompleteScript::Instance->Restart(); break;
            case 1: GameoverScript::Instance->Restart(); break;
            default:
                PlayingScript::Instance->Pause();
                PauseScript::Instance->Restart();
        }
        // Lets the load panel come and go before the next restart, so each round begins from a
        // running level.
        Seconds(0.6);
    }
    // One build for each restart: a restart that did nothing would keep the object counts level
    // too, and only this check would notice it.
    EXPECT_EQ(Count("level"), builds + 50);
    EXPECT_EQ(engine.ActiveScene().ObjectCount(), objects);
    EXPECT_EQ(engine.ComponentCount(), components);
    EXPECT_EQ(World()._birds.size(), birds);
    EXPECT_FALSE(Shown("Screens/LoadPanel"));
}

// A level left while its outcome check is pending must not open its result later.
TEST_F(HomeSceneTest, TeardownCancelsThePendingOutcomeChecks) {
    // Loops over a copy of the pig list, so KillPig may change World()._pigs without upsetting the
    // loop.
    auto clearLevel = [&] {
        const auto pigs = World()._pigs;
        for (const auto& p : pigs) World().KillPig(p.Get());
    };
    // First a level is cleared and left alone, to prove that killing the pigs and waiting 3 s does
    // open the result. Without this, the absence of a result further down would prove nothing.
    Start(0, 0);
    clearLevel();
    Seconds(3);
    ASSERT_TRUE(Shown("Screens/LevelCompletePanel")) << "the fixture clears the level";
    LevelCompleteScript::Instance->Home();
    Frames(1);

    // Counted after the first level's outcome, so any later rise comes from a check that outlived
    // its level.
    const int outcomes = Count("outcome");
    Start(0, 0);
    clearLevel();
    PlayingScript::Instance->Pause();
    PauseScript::Instance->Home();  // leaves with the cleared check pending
    Seconds(3);
    EXPECT_EQ(Count("outcome"), outcomes);
    EXPECT_FALSE(Shown("Screens/LevelCompletePanel"));
    EXPECT_TRUE(Shown("Screens/HomePanel"));

    Start(0, 0);
    // Index 0 is looked up anew for each kill, as the list may shrink under it.
    World().KillBird(World()._birds.at(0).Get());
    World().KillBird(World()._birds.at(0).Get());
    World().KillBird(World()._birds.at(0).Get());
    GameoverScript::Instance->Restart();  // the failed check was pending
    Seconds(3);
    EXPECT_EQ(Count("outcome"), outcomes);
    EXPECT_FALSE(Shown("Screens/RewardedPanel"));
}

// Finishes level 0 three times with scores on either side of the star limits. The row of stars is
// read at 0.4, 0.5 and 1.0 s after the screen opens, and the stored bests are checked after each
// finish.
TEST_F(HomeSceneTest, LevelCompleteRatesSavesAndRevealsStarsOverOneSecond) {
    Start(0, 0);
    auto* manager = Named("Maps/Map0/Levels/Level0").GetComponent<LevelManager>();
    const int target = std::stoi(manager->Score_Count);
    // Keeps target / 3 at 10 or more, so that the counting score has values strictly between 0 and
    // its end to show at 0.4 s.
    ASSERT_GT(target, 30);
    struct Case {
        int score, stars, best;
        const char* at0, *at05, *at1;  // shown stars: F filled, E empty, - hidden
    };
    // The division is whole: with a target of 100, a score of 33 earns one star, 34 two and 100
    // three. The last case comes after the best one on purpose: it earns 2 stars while the stored
    // best stays 3.
    const Case cases[] = {
        {target / 3, 1, 1, "F--", "FE-", "FEE"},
        {target, 3, 3, "F--", "FF-", "FFF"},
        {target / 3 + 1, 2, 3, "F--", "FF-", "FFE"},
    };
    // Reads the three stars as text. Hidden is tested first, so a star not yet revealed gives '-'
    // whatever sprite it holds.
    auto row = [&] {
        std::string s;
        for (int k = 0; k < 3; ++k) {
            sf::Object& star = Named("Screens/LevelCompletePanel/Board/Stars/Star" + std::to_string(k));
            s += !star.ActiveSelf() ? '-' : (SpriteName(star) == "Star_full" ? 'F' : 'E');
        }
        return s;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        // AddScore adds to the score already there, so each case needs a fresh level for its total
        // to be exactly c.score.
        LevelCompleteScript::Instance->Restart();
        Seconds(0.6);
        HUD::Instance()->AddScore(static_cast<uint32_t>(c.score));
        LevelCompleteScript::Instance->LevelcompleteUI();
        // The shown score counts up from 0 and ends on the level's score.
        auto shown = [&] { return std::stoi(Named("Screens/LevelCompletePanel/Board/Score").GetComponent<sf::Text>()->text); };
        EXPECT_EQ(shown(), 0);
        // An earned star pops in from nothing, past its size, and settles.
        sf::Object& first = Named("Screens/LevelCompletePanel/Board/Stars/Star0");
        EXPECT_LT(first.LocalScale().x, 0.2f);
        Seconds(0.2);
        EXPECT_GT(first.LocalScale().x, 1.02f);
        Seconds(0.2);
        EXPECT_FLOAT_EQ(first.LocalScale().x, 1);
        EXPECT_EQ(PlayingScript::Instance->StarCount, c.stars);
        EXPECT_EQ(row(), c.at0);
        EXPECT_GT(shown(), 0);
        EXPECT_LT(shown(), c.score);
        Seconds(0.1);
        EXPECT_EQ(row(), c.at05);
        Seconds(0.5);
        EXPECT_EQ(row(), c.at1);
        EXPECT_EQ(shown(), c.score);
        EXPECT_EQ(store.GetInt("K_Starr00"), c.best);
        EXPECT_EQ(store.GetInt("K_Level0"), 1);
        EXPECT_TRUE(Shown("Screens/LevelCompletePanel/Board/NextButton"));
    }
    // Only level 0 has been finished, so the map's totals equal that level's bests: 3 stars, and
    // target instead of the later, lower target / 3 + 1.
    EXPECT_EQ(store.GetInt("K_Starrr0"), 3);
    EXPECT_EQ(store.GetInt("K_Score00"), target);
    EXPECT_EQ(store.GetInt("K_HighScore0"), target);
}

// Plays through the first map level by level. The stored progress moves up by one each time but
// stops at the last index: with three levels it reads 1, 2, 2, and the last finish opens the next
// map in place of offering Next.
TEST_F(HomeSceneTest, NextGoesThroughTheMapAndTheLastLevelOpensTheNextMap) {
    Start(0, 0);
    const int levels = static_cast<int>(Named("Maps/Map0/Levels").ChildCount());
    ASSERT_GE(levels, 2);
    for (int level = 0; level < levels; ++level) {
        SCOPED_TRACE(level);
        // Next in the round before must have moved the counter on; if not, the test stops here, as
        // the rest would finish the wrong level.
        ASSERT_EQ(NewParentScript::Instance->Counter, level);
        EXPECT_TRUE(Named("Maps/Map0/Levels/Level" + std::to_string(level)).ActiveSelf());
        LevelCompleteScript::Instance->LevelcompleteUI();
        EXPECT_EQ(store.GetInt("K_Level0"), level + 1 < levels ? level + 1 : level);
        EXPECT_EQ(Shown("Screens/LevelCompletePanel/Board/NextButton"), level + 1 < levels);
        if (level + 1 < levels) {
            LevelCompleteScript::Instance->Next();
            EXPECT_TRUE(Shown("Screens/LoadPanel"));
            Seconds(0.6);
            EXPECT_FALSE(Shown("Screens/LoadPanel"));
        }
    }
    EXPECT_EQ(store.GetInt("K_Map1"), 1);
    LevelCompleteScript::Instance->Level();
    EXPECT_TRUE(Shown("Screens/NewParentPanel"));
    for (int j = 0; j < levels; ++j)
        EXPECT_EQ(SpriteName(Named("Screens/NewParentPanel/Grid0/Tiles/Level" + std::to_string(j))), "LevelTile");
    NewParentScript::Instance->Back();
    EXPECT_EQ(SpriteName(Named("Screens/NewlevelPanel/Maps/Map1")), "MapCard_1");
}

// Checks both sides of each limit: 10 still shows one star and 11 two, 20 still two and 21 three.
// Zero and negative totals show one star as well. The closing 11 follows -5 to prove that the row
// also grows back when the screen is opened again.
TEST_F(HomeSceneTest, MapCardsShowTheStarTotalInThirds) {
    const std::pair<int, std::string> cases[] = {
        {0, "FEE"}, {10, "FEE"}, {11, "FFE"}, {20, "FFE"}, {21, "FFF"}, {-5, "FEE"}, {11, "FFE"}};
    for (const auto& [total, stars] : cases) {
        store.SetInt("K_Starrr0", total);
        store.SetInt("K_HighScore0", 4321);
        store.SetInt("K_Map1", 7);  // more than there are maps
        NewLevelScript::Instance->NewLevelUI();
        std::string row;
        for (int k = 0; k < 3; ++k)
            row += SpriteName(Named("Screens/NewlevelPanel/Maps/Map0/Content/Stars/Star" + std::to_string(k))) ==
                           "Star_small_full" ? 'F' : 'E';
        EXPECT_EQ(row, stars) << total;
        EXPECT_EQ(Named("Screens/NewlevelPanel/Maps/Map0/Content/HighScore").GetComponent<sf::Text>()->text, "4321");
        EXPECT_TRUE(Shown("Screens/NewlevelPanel/Maps/Map0/Content"));
        EXPECT_FALSE(Named("Screens/NewlevelPanel/Maps/Map0/Lock").ActiveSelf());
    }
}

// Tile j is open when j is at most the stored level, and tile 0 stays open even for -2. The same
// grid is reopened for each case, so every tile must be set both ways, not only unlocked.
TEST_F(HomeSceneTest, LevelGridShowsLocksAndBestStarsAndLockedTilesStartNothing) {
    struct Case {
        int unlocked, stars0, stars1;
        const char* look;  // per tile: O open, L locked
        const char* rows;  // per tile, three stars
    };
    const Case cases[] = {
        {1, 2, 3, "OOL", "FFE FFF EEE"},
        {1, 1, 0, "OOL", "FEE EEE EEE"},
        {14, 7, 3, "OOO", "EEE FFF EEE"},  // past the last level: all open; 7 stars is no rating
        {-2, 0, 0, "OLL", "EEE EEE EEE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.look);
        store.SetInt("K_Level0", c.unlocked);
        store.SetInt("K_Starr00", c.stars0);
        store.SetInt("K_Starr01", c.stars1);
        // Opening the grid reads the store again, so the keys have to be set before this call.
        NewParentScript::Instance->NewParentUI(0);
        std::string look, rows;
        for (int j = 0; j < 3; ++j) {
            sf::Object& tile = Named("Screens/NewParentPanel/Grid0/Tiles/Level" + std::to_string(j));
            const bool open = SpriteName(tile) == "LevelTile";
            look += open ? 'O' : 'L';
            // Child 1 holds the stars and child 2 the lock; exactly one of them is active.
            EXPECT_EQ(tile.Child(1)->ActiveSelf(), open);
            EXPECT_EQ(tile.Child(2)->ActiveSelf(), !open);
            const sf::Color ink = tile.Child(0)->GetComponent<sf::Text>()->color;
            // Colour channels run from 0 to 1, so the red is scaled to 0 to 255 for the
            // comparison.
            EXPECT_NEAR(ink.r * 255, open ? 3 : 212, 0.01);
            if (j) rows += ' ';
            for (int k = 0; k < 3; ++k)
                rows += SpriteName(*tile.Child(1)->Child(static_cast<size_t>(k))) == "Star_small_full" ? 'F' : 'E';
        }
        EXPECT_EQ(look, c.look);
        EXPECT_EQ(rows, c.rows);
    }
    // The last case left level 2 locked: its press plays the click and nothing more.
    NewParentScript::Instance->Counter = 0;
    // The grid alone builds no level, so an unchanged count after the presses shows that none of
    // them started one.
    const int builds = Count("level");
    Named("Screens/NewParentPanel/Grid0/Tiles/Level2").GetComponent<LevelSelect>()->Selected(2);
    Named("Screens/NewParentPanel/Grid0/Tiles/Level2").GetComponent<LevelSelect>()->Selected(9);
    Named("Screens/NewlevelPanel/Maps/Map0").GetComponent<MapSelect>()->Selected(4);
    EXPECT_EQ(NewParentScript::Instance->Counter, 0);
    EXPECT_EQ(NewLevelScript::Instance->MapCounter, 0);
    EXPECT_EQ(Count("level"), builds);
}

// The order of choices matters: normal twice running must not add a second extra bird, and hard
// after normal must take the extra one away again.
TEST_F(HomeSceneTest, DifficultyGivesNormalExactlyOneBirdMoreThanHard) {
    std::vector<std::vector<std::string>> authored;
    auto lineups = [&] {
        std::vector<std::vector<std::string>> out;
        for (sf::Object* def : Named("Maps/Map0/Levels").Children()) {
            std::vector<std::string> names;
            for (const auto& b : def->GetComponent<LevelManager>()->BirdsPrefab) names.push_back(b->Name());
            out.push_back(names);
        }
        return out;
    };
    // Taken before the first choice, as choosing a difficulty changes these very lists.
    authored = lineups();
    for (bool normal : {true, false, true, true, false}) {
        HomeScript::Instance->play();
        HomeScript::Instance->ChooseDifficulty(normal);
        EXPECT_EQ(store.GetInt("isNormal"), normal ? 1 : 0);
        EXPECT_TRUE(Shown("Screens/NewlevelPanel"));
        const auto now = lineups();
        for (size_t l = 0; l < authored.size(); ++l) {
            auto expected = authored[l];
            // Normal repeats the last bird, so a line-up of A, B, C becomes A, B, C, C.
            if (normal) expected.push_back(expected.back());
            EXPECT_EQ(now[l], expected) << "level " << l << (normal ? " normal" : " hard");
        }
        // Steps back through both screens, so the next round's play() starts from the home screen
        // again.
        NewLevelScript::Instance->Back();
        HomeScript::Instance->BackDifficulty();
    }
    // The built level has the line-up: normal's last choice gives level 0 four birds.
    HomeScript::Instance->play();
    HomeScript::Instance->ChooseDifficulty(true);
    Start(0, 0, true);
    EXPECT_EQ(World()._birds.size(), authored[0].size() + 1);
}

// Follows one setting through the places that show it: the manager's flag, the button's two icons,
// the music object and the stored text. They must agree after each press, from either screen.
TEST_F(HomeSceneTest, SoundSwitchTogglesIconsMusicAndTheStoredText) {
    sf::Object& button = Named("Screens/HomePanel/SoundButton");
    sf::Object& music = *SoundManager::Instance->AudioPrefab.Get();
    EXPECT_FALSE(SoundManager::Instance->isSoundH) << "a fresh store reads as off";
    // Child 0 is the icon for sound on and child 1 the one for off.
    EXPECT_FALSE(button.Child(0)->ActiveSelf());
    EXPECT_TRUE(button.Child(1)->ActiveSelf());
    HomeScript::Instance->Sound();
    EXPECT_TRUE(SoundManager::Instance->isSoundH);
    EXPECT_TRUE(button.Child(0)->ActiveSelf());
    EXPECT_FALSE(button.Child(1)->ActiveSelf());
    EXPECT_TRUE(music.ActiveSelf());
    EXPECT_EQ(store.GetString("K_Sound", ""), "True");
    HomeScript::Instance->Sound();
    EXPECT_FALSE(SoundManager::Instance->isSoundH);
    EXPECT_FALSE(music.ActiveSelf());
    EXPECT_EQ(store.GetString("K_Sound", ""), "False");

    // The pause screen's switch does the same with its own button.
    HomeScript::Instance->Sound();
    Start(0, 0);
    PlayingScript::Instance->Pause();
    sf::Object& pauseButton = Named("Screens/PausePanel/Board/SoundButton");
    // Sound was switched on from the home screen just before, so this button must open showing on
    // although it was never pressed.
    EXPECT_TRUE(pauseButton.Child(0)->ActiveSelf());
    PauseScript::Instance->Sound();
    EXPECT_FALSE(pauseButton.Child(0)->ActiveSelf());
    EXPECT_TRUE(pauseButton.Child(1)->ActiveSelf());
    EXPECT_EQ(store.GetString("K_Sound", ""), "False");
    // Pausing set the time scale to 0; resuming puts it back to 1 before the test ends.
    PauseScript::Instance->Resume();
}

}  // namespace

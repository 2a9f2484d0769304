// The map screen, the level grids and the start of a chosen level.
#include "game_world/level_lifecycle.h"
#include "audio/audio_manager.h"
#include "audio/sound_manager.h"
#include "game_world/level_manager.h"
#include "platform/ui/ui_text.h"
#include "screens/new_level_script.h"
#include "screens/new_level_select_parent.h"
#include "screens/new_parent_script.h"
#include "screens/playing_script.h"
#include "screens/progress_keys.h"
#include "screens/screen_common.h"

using namespace Screens;

SF_DEFINE_COMPONENT(NewLevelScript) {
    type.Field("NewlevelPanel", &NewLevelScript::NewlevelPanel);
    type.Field("Maps", &NewLevelScript::Maps);
    type.Field("MapCounter", &NewLevelScript::MapCounter);
    type.Field("DifficultySelectPanel", &NewLevelScript::DifficultySelectPanel);
    type.Field("StarFill", &NewLevelScript::StarFill);
    type.Op("NewLevelUI", &NewLevelScript::NewLevelUI);
    type.Op("Back", &NewLevelScript::Back);
    type.Op("ChooseDifficultyUI", &NewLevelScript::ChooseDifficultyUI);
}

SF_DEFINE_COMPONENT(MapSelect) {
    type.Field("map", &MapSelect::map);
    type.Field("panel", &MapSelect::panel);
    type.Field("HighScore", &MapSelect::HighScore);
    type.Field("LevelFill", &MapSelect::LevelFill);
    type.Field("Star", &MapSelect::Star);
    type.Op("Selected", &MapSelect::Selected);
    type.Op("panelSelect", &MapSelect::panelSelect);
}

SF_DEFINE_COMPONENT(NewParentScript) {
    type.Field("NewParentPanel", &NewParentScript::NewParentPanel);
    type.Field("Panel", &NewParentScript::Panel);
    type.Field("StarFill", &NewParentScript::StarFill);
    type.Field("Counter", &NewParentScript::Counter);
    type.Field("NumberFill", &NewParentScript::NumberFill);
    type.Op("NewParentUI", &NewParentScript::NewParentUI);
    type.Op("Back", &NewParentScript::Back);
}

SF_DEFINE_COMPONENT(LevelSelect) {
    type.Field("Star", &LevelSelect::Star);
    type.Op("Selected", &LevelSelect::Selected);
}

SF_DEFINE_COMPONENT(NewLevelSelectParent) {
    type.Field("Levels", &NewLevelSelectParent::Levels);
    type.Op("NewLevelSelectParentUI", &NewLevelSelectParent::NewLevelSelectParentUI);
    type.Op("UpdateBirds", &NewLevelSelectParent::UpdateBirds);
}

SF_DEFINE_COMPONENT(NewLevelSelectScript) {
    type.Field("LevelBG", &NewLevelSelectScript::LevelBG);
    type.Field("x", &NewLevelSelectScript::x);
    type.Op("NewLevelSelectUI", &NewLevelSelectScript::NewLevelSelectUI);
    type.Op("UpdateBirds", &NewLevelSelectScript::UpdateBirds);
}

namespace {

// An empty handle gives an empty list, so callers can loop without a check of their own.
std::vector<sf::Object*> ChildrenOf(const sf::Handle<sf::Object>& o) {
    return o ? o->Children() : std::vector<sf::Object*>{};
}

}  // namespace

// ---------------------------------------------------------------- map screen

void NewLevelScript::NewLevelUI() {
    // The card's sprite is the lock state. The cards are first painted locked, the unlocked ones
    // are then painted open, and both the later pass and MapSelect::Selected read the state back
    // through ShowsUnlocked. The painting therefore has to finish before the cards' children are
    // shown or hidden.
    Show(NewlevelPanel);
    const std::vector<sf::Object*> cards = ChildrenOf(Maps);
    for (sf::Object* card : cards)
        if (auto* m = card->GetComponent<MapSelect>()) SetSprite(card, Entry(m->LevelFill, 1));
    for (size_t i = 0; i < cards.size(); ++i)
        if (auto* m = cards[i]->GetComponent<MapSelect>())
            if (sf::Text* t = m->HighScore.Get()) t->text = std::to_string(ProgressKeys::HighScore(static_cast<int>(i)));
    const int a = ProgressKeys::UnlockedMap();
    auto open = [&](size_t i) {
        if (auto* m = cards[i]->GetComponent<MapSelect>()) SetSprite(cards[i], Entry(m->LevelFill, 0));
    };
    // The cast keeps the comparison signed, so a negative value opens nothing here instead of
    // turning into a huge limit. With 2 stored, cards 0, 1 and 2 open; card 0 is opened below
    // whatever is stored.
    for (size_t i = 0; static_cast<int64_t>(i) <= a && i < cards.size(); ++i) open(i);
    if (!cards.empty()) open(0);
    for (sf::Object* card : cards) {
        auto* m = card->GetComponent<MapSelect>();
        bool unlocked = m && m->ShowsUnlocked();
        // Child 0 is what an open card shows and child 1 what a locked one shows, so one of the
        // two is visible at a time.
        SetShown(card->Child(0), unlocked);
        SetShown(card->Child(1), !unlocked);
        if (unlocked && card->Child(0))
            FillStars(card->Child(0)->Child(3), 0, Entry(StarFill, 0), Entry(StarFill, 1));
    }
    for (size_t i = 0; static_cast<int64_t>(i) <= a && i < cards.size(); ++i) {
        auto* m = cards[i]->GetComponent<MapSelect>();
        if (!m) continue;
        const int s = ProgressKeys::MapStars(static_cast<int>(i));
        // The map's star total becomes one to three filled images: 10 still gives one, 11 and 20
        // give two, 21 gives three.
        const int filled = s <= 10 ? 1 : (s <= 20 ? 2 : 3);
        sf::Object* row = m->Star.Get();
        for (int k = 0; row && k < filled && static_cast<size_t>(k) < row->ChildCount(); ++k)
            SetSprite(row->Child(static_cast<size_t>(k)), Entry(StarFill, 0));
    }
}

void NewLevelScript::Back() {
    ClickSound();
    Show(DifficultySelectPanel);
    Hide(NewlevelPanel);
}

void NewLevelScript::ChooseDifficultyUI(int) { Show(DifficultySelectPanel); }

bool MapSelect::ShowsUnlocked() const {
    const sf::Sprite* open = Entry(LevelFill, 0);
    // The test for a missing open sprite matters: without it a card that has no sprite either
    // would compare null with null and count as open.
    return open && SpriteOf(&GetObject()) == open;
}

void MapSelect::Selected(int count) {
    ClickSound();
    NewLevelScript* maps = NewLevelScript::Instance.Get();
    if (!maps || !maps->Maps || count < 0 || static_cast<size_t>(count) >= maps->Maps->ChildCount()) return;
    auto* card = maps->Maps->Child(static_cast<size_t>(count))->GetComponent<MapSelect>();
    // A locked card, or one whose map has no root, gets its click sound and nothing more.
    if (!card || !card->ShowsUnlocked() || !MapRoot(count)) return;
    // The number is stored before the grid opens, since NewParentUI looks the chosen map up
    // through MapCounter() as well as taking it as an argument.
    maps->MapCounter = count;
    if (NewParentScript::Instance) NewParentScript::Instance->NewParentUI(count);
    Hide(maps->NewlevelPanel);
}

void MapSelect::panelSelect() {
    Hide(panel);
    Show(map);
}

// ---------------------------------------------------------------- level grid

sf::Object* NewParentScript::Tiles(int map) const {
    if (map < 0 || static_cast<size_t>(map) >= Panel.size() || !Panel[static_cast<size_t>(map)]) return nullptr;
    return Panel[static_cast<size_t>(map)]->Child(0);
}

void NewParentScript::NewParentUI(int count) {
    // Paints the tiles of all the grids locked, opens those the stored progress allows, then
    // derives number colour and lock children from the resulting sprite. LevelSelect::Selected
    // reads that same sprite later, so a tile answers a press according to how it was last painted
    // here.
    Show(NewParentPanel);
    SoundManager::PlayHomeMusic();
    const int map = MapCounter();
    std::vector<sf::Object*> all;
    for (size_t m = 0; m < Panel.size(); ++m)
        if (sf::Object* tiles = Tiles(static_cast<int>(m)))
            for (sf::Object* t : tiles->Children()) all.push_back(t);
    for (sf::Object* t : all) SetSprite(t, Entry(NumberFill, 1));
    // Only this map's tiles open: the grids of the other maps are hidden below.
    std::vector<sf::Object*> mine = Tiles(count) ? Tiles(count)->Children() : std::vector<sf::Object*>{};
    // The highest tile index goes in as the second argument: 15 tiles give 14, an empty grid gives
    // -1. If 3 comes back, the loop opens tiles 1 to 3; tile 0 is opened on its own, so the first
    // level is open even when the result is 0.
    const int n = ProgressKeys::UnlockedLevel(map, static_cast<int>(mine.size()) - 1);
    for (int j = 1; j <= n && static_cast<size_t>(j) < mine.size(); ++j) SetSprite(mine[static_cast<size_t>(j)], Entry(NumberFill, 0));
    if (!mine.empty()) SetSprite(mine[0], Entry(NumberFill, 0));
    const sf::Sprite* openTile = Entry(NumberFill, 0);
    for (sf::Object* t : all) {
        // A missing open sprite makes the tiles count as locked, rather than letting a tile
        // without a sprite match null.
        const bool unlocked = openTile && SpriteOf(t) == openTile;
        if (sf::Object* number = t->Child(0))
            if (auto* text = number->GetComponent<sf::Text>())
                text->color = unlocked ? sf::Color{3 / 255.0f, 99 / 255.0f, 155 / 255.0f, 1}
                                       : sf::Color{212 / 255.0f, 148 / 255.0f, 63 / 255.0f, 1};
        // Child 0 carries the number, child 1 shows on an open tile and child 2 on a locked one.
        SetShown(t->Child(1), unlocked);
        SetShown(t->Child(2), !unlocked);
    }
    // All grids are hidden before one is shown, so an out-of-range count leaves none on screen.
    for (const auto& grid : Panel) Hide(grid);
    if (count >= 0 && static_cast<size_t>(count) < Panel.size()) Show(Panel[static_cast<size_t>(count)]);
    if (sf::Object* tiles = Tiles(map))
        for (size_t j = 0; j < tiles->ChildCount(); ++j) {
            auto* sel = tiles->Child(j)->GetComponent<LevelSelect>();
            if (!sel) continue;
            int d = ProgressKeys::Stars(map, static_cast<int>(j));
            FillStars(sel->Star.Get(), d, Entry(StarFill, 0), Entry(StarFill, 1));
        }
}

void NewParentScript::Back() {
    ClickSound();
    if (NewLevelScript::Instance) NewLevelScript::Instance->NewLevelUI();
    Hide(NewParentPanel);
}

void LevelSelect::Selected(int Level) {
    ClickSound();
    NewParentScript* grid = NewParentScript::Instance.Get();
    if (!grid) return;
    const int map = MapCounter();
    sf::Object* tiles = grid->Tiles(map);
    // The range check has to come before the sprite test below, which uses Level as a child index.
    if (!tiles || Level < 0 || static_cast<size_t>(Level) >= tiles->ChildCount()) return;
    const sf::Sprite* openTile = Entry(grid->NumberFill, 0);
    if (!openTile || SpriteOf(tiles->Child(static_cast<size_t>(Level))) != openTile) return;
    // A tile without a level definition behind it never opens.
    NewLevelSelectScript* script = MapScript(map);
    if (!script || static_cast<size_t>(Level) >= script->LevelBG.size() || !script->LevelBG[static_cast<size_t>(Level)])
        return;
    BuildLevel(map, Level);
}

// ---------------------------------------------------------------- starting a level

void NewLevelSelectParent::NewLevelSelectParentUI() {
    // Hiding the roots first means a map played earlier does not stay on screen beside the chosen
    // one.
    HideMapRoots();
    sf::Object* root = MapRoot(MapCounter());
    SetShown(root, true);
    if (NewParentScript::Instance) Hide(NewParentScript::Instance->NewParentPanel);
    if (NewLevelSelectScript* script = root ? root->GetComponent<NewLevelSelectScript>() : nullptr)
        script->NewLevelSelectUI();
}

void NewLevelSelectScript::ShowLevel(int level) {
    // Hiding comes before the range check, so a level number outside the list leaves no definition
    // shown.
    for (const auto& def : LevelBG) Hide(def);
    if (level < 0 || static_cast<size_t>(level) >= LevelBG.size()) return;
    sf::Object* def = LevelBG[static_cast<size_t>(level)].Get();
    SetShown(def, true);
    if (auto* manager = def ? def->GetComponent<LevelManager>() : nullptr) manager->ScoreMethod();
}

void NewLevelSelectScript::NewLevelSelectUI() {
    // PlayUI comes first, so the score is reset before ShowLevel has the definition compute its
    // target.
    if (PlayingScript::Instance) PlayingScript::Instance->PlayUI(0);
    ShowLevel(Counter());
    if (NewLevelScript::Instance) Hide(NewLevelScript::Instance->NewlevelPanel);
}

void NewLevelSelectParent::UpdateBirds() {
    for (const auto& root : Levels)
        if (auto* script = root ? root->GetComponent<NewLevelSelectScript>() : nullptr) script->UpdateBirds();
}

void NewLevelSelectScript::UpdateBirds() {
    // Normal difficulty repeats the last bird of each line-up. The authored list is kept in
    // start_birdsPrefab so that repeated choices do not add up: A, B becomes A, B, B on normal; a
    // later call restores A, B first and adds one B again only if normal is still chosen.
    const bool normal = ProgressKeys::IsNormal();
    for (const auto& def : LevelBG) {
        auto* m = def ? def->GetComponent<LevelManager>() : nullptr;
        if (!m) continue;
        if (x) m->BirdsPrefab = m->start_birdsPrefab;
        else m->start_birdsPrefab = m->BirdsPrefab;
        // An empty line-up has no last bird to repeat, and calling back() on it would be
        // undefined.
        if (normal && !m->BirdsPrefab.empty()) m->BirdsPrefab.push_back(m->BirdsPrefab.back());
    }
    // Until normal has been chosen once, BirdsPrefab is still the authored list and can be saved
    // again on each call. After that it may hold the extra bird, so x makes later calls restore
    // instead of save.
    if (normal) x = true;
}

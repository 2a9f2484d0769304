// The pieces in a real level of the home scene, driven through the bird's own
// operations: the launched bird leaves the slingshot, hits the structure, damages it,
// dies once at rest, and the next bird comes to the slingshot.
#include "game_world/level_lifecycle.h"
#include "pieces_world.h"

using namespace pieces_test;

namespace {
// Pieces below `root` that have lost life or died.
int Hit(sf::Object& root) {
    int n = 0;
    for (auto* p : root.GetComponentsInChildren<GameObjectVorl>(true)) n += p->HasDied() || p->CurrentLife() < p->_life;
    return n;
}
}  // namespace

TEST(LevelPlay, ALaunchedBirdDamagesTheStructureAndTheNextBirdComes) {
    sf::Engine engine(PiecesWorld::Config());
    TraceLog trace;
    engine.LoadSceneNow("HomeScene");
    for (int i = 0; i < 3; ++i) engine.Frame(kFrame);
    BuildLevel(0, 0);
    for (int i = 0; i < 90; ++i) engine.Frame(kFrame);
    GameWorldVorl* world = GameWorldVorl::Instance();
    ASSERT_GE(world->_birds.size(), 2u);
    BirdVorl* bird = world->GetCurrentBird();
    ASSERT_NE(bird, nullptr);
    sf::Handle<BirdVorl> first(bird);
    const sf::Vec3 s = world->SelectionPoint();
    EXPECT_EQ(bird->GetObject().Position(), s);

    // Pull back and down toward the structure's height, as a player would.
    bird->SelectBird();
    const sf::Vec3 touch = s + sf::Vec3(-0.9f, -0.3f, 0);
    for (int i = 0; i < 45; ++i) {
        bird->DragBird(touch);
        engine.Frame(kFrame);
    }
    EXPECT_LT(sf::Vec3::Distance(bird->GetObject().Position(), s), bird->_dragRadius + 1e-4f);
    EXPECT_TRUE(world->IsSlingshotBaseActive());
    bird->LaunchBird();
    int frames = 0;
    while (first && frames < 60 * 25) {
        engine.Frame(kFrame);
        ++frames;
    }
    ASSERT_FALSE(first.Alive()) << "the bird never died";
    ASSERT_EQ(trace.Events("launch").size(), 1u);
    int birdDeaths = 0;
    for (auto& d : trace.Events("death")) birdDeaths += d["kind"] == "bird";
    EXPECT_EQ(birdDeaths, 1);
    sf::Object* blocks = sf::Find("Blocks");
    sf::Object* pigs = sf::Find("Pigs");
    ASSERT_TRUE(blocks && pigs);
    EXPECT_GT(Hit(*blocks) + Hit(*pigs), 0) << "nothing was hit";

    // The next bird goes to the slingshot and waits there, ready to be selected.
    BirdVorl* next = world->GetCurrentBird();
    ASSERT_NE(next, nullptr);
    for (int i = 0; i < 60 * 3 && next->GetObject().Position() != s; ++i) engine.Frame(kFrame);
    EXPECT_EQ(next->GetObject().Position(), s);
    next->SelectBird();
    EXPECT_TRUE(next->IsSelected());
}

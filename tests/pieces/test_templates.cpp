// The authored piece templates: each builds and runs in a live level without errors,
// every structure stands on the ground and comes exactly to rest without losing a block,
// and every round body comes to rest on flat ground.
#include <algorithm>
#include <filesystem>
#include <string_view>
#include "pieces_world.h"

using namespace pieces_test;

namespace {

// Assets of other kinds in the folder are passed over. The paths kept here are what the tests give
// to Spawn.
std::vector<std::string> TemplatesIn(const std::string& folder) {
    std::vector<std::string> out;
    for (const sf::Asset& a : sf::Resources::LoadAll(folder))
        if (a.kind == sf::AssetKind::Template) out.push_back(a.path);
    return out;
}

// Adds up the linear speeds of the bodies at and below the root. Lengths are never negative, so
// movements in opposite directions cannot cancel, and a sum of 0 means that no body is travelling
// at all. Spin is not part of the sum.
float Motion(sf::Object& root) {
    float s = 0;
    for (auto* rb : root.GetComponentsInChildren<sf::Rigidbody2D>()) s += rb->Velocity().Length();
    return s;
}

}  // namespace

TEST(PieceTemplates, EveryStructureStandsAndComesExactlyToRest) {
    const auto structures = TemplatesIn("Prefabs/GameWorld/Structures");
    // Without this floor an empty or misnamed folder would let the loop below pass with nothing
    // checked.
    ASSERT_GE(structures.size(), 3u);
    auto has = [&](const std::string& p) { return std::find(structures.begin(), structures.end(), p) != structures.end(); };
    for (const std::string& path : structures) {
        SCOPED_TRACE(path);
        PiecesWorld w(false);
        // A level's blocks may stand on its other structures: its first one, the rest of
        // its blocks ("_Out") and its fixed pieces of ground ("_Ground") come along.
        std::string level = path;
        // Cuts a path back to the name its parts share: "X_Out" and "X_Ground" both give "X",
        // while "X" stays as it is. The size test keeps a path that is nothing but a suffix from
        // becoming empty.
        for (std::string_view suffix : {std::string_view("_Out"), std::string_view("_Ground")})
            if (level.size() > suffix.size() && std::string_view(level).ends_with(suffix))
                level.erase(level.size() - suffix.size());
        // The companions go in before the structure under test and at the same offset, so the
        // parts line up as in the level. Parts that do not exist are skipped, and so is the path
        // itself, which would otherwise be spawned twice.
        for (const std::string& other : {level, level + "_Out", level + "_Ground"})
            if (other != path && has(other)) w.Spawn(other, {2, 0, 0});
        sf::Object& s = w.Spawn(path, {2, 0, 0});
        ASSERT_GT(s.ChildCount(), 0u);
        // Taken before the 12 s run and matched by child index afterwards, so the 0.1 limit also
        // covers the small drop while the structure settles.
        std::vector<sf::Vec3> start;
        for (sf::Object* c : s.Children()) start.push_back(c->Position());
        w.Seconds(12);
        for (size_t i = 0; i < s.ChildCount(); ++i)
            EXPECT_LT(sf::Vec3::Distance(s.Child(i)->Position(), start[i]), 0.1f) << s.Child(i)->Name() << " " << i << " fell";
        // An exact comparison on purpose: a block that still creeps at a tiny speed fails here
        // even though it is within the 0.1 limit above.
        EXPECT_EQ(Motion(s), 0.0f) << "still moving after 12 s";
        int died = 0;
        for (auto* b : s.GetComponentsInChildren<BlockVorl>(true)) died += b->HasDied();
        EXPECT_EQ(died, 0);
        EXPECT_TRUE(w.Errors().empty()) << w.Errors().front();
    }
}

TEST(PieceTemplates, RoundBodiesComeToRestOnFlatGround) {
    std::vector<std::string> round = TemplatesIn("Prefabs/GameWorld/Characters/Pigs");
    for (const auto& b : TemplatesIn("Prefabs/GameWorld/Characters/Birds")) round.push_back(b);
    round.push_back("Prefabs/GameWorld/Blocks/wheels");
    round.push_back("Prefabs/GameWorld/Blocks/tipanu");
    for (const std::string& path : round) {
        SCOPED_TRACE(path);
        PiecesWorld w(false);
        sf::Object& o = w.Spawn(path, {0, 0.6f, 0});
        // A sideways shove that sets it rolling.
        o.GetComponent<sf::Rigidbody2D>()->SetVelocity({3, 0});
        // The negative spin is clockwise, the way a body rolls towards +x, so it works with the
        // shove and not against it.
        o.GetComponent<sf::Rigidbody2D>()->SetAngularVelocity(-600);
        w.Seconds(20);
        EXPECT_EQ(Motion(o), 0.0f);
        EXPECT_LT(std::fabs(o.Position().x), 12.0f) << "rolled too far";
    }
}

TEST(PieceTemplates, SpecialBirdTemplatesAreBirds) {
    for (const char* name : {"BirdRed", "BirdBlue", "BirdYellow", "BirdBlack", "BirdWhite"}) {
        SCOPED_TRACE(name);
        // Checked before at(), which would throw for a missing name. A failure here ends the test,
        // so the names after it are not tried.
        ASSERT_TRUE(VLWorldAssets::BIRDS().count(name));
        sf::Object* t = VLWorldAssets::BIRDS().at(name);
        EXPECT_NE(t->GetComponent<BirdVorl>(), nullptr);
        EXPECT_EQ(t->Tag(), "Bird");
        EXPECT_NE(t->GetComponent<sf::Animator>(), nullptr);
    }
}

TEST(PieceTemplates, SlingshotAreaEnclosesTheSelectionPointAndThePullCircle) {
    PiecesWorld w;
    w.Frames(1);
    sf::Object* area = nullptr;
    w.world->_slingshot->GetComponentsInChildren<sf::Collider2D>();
    for (auto* c : w.world->_slingshot->GetComponentsInChildren<sf::Collider2D>())
        if (c->GetObject().CompareTag("Slingshot")) area = &c->GetObject();
    ASSERT_NE(area, nullptr);
    auto* trigger = area->GetComponent<sf::Collider2D>();
    EXPECT_TRUE(trigger->isTrigger);
    const sf::Vec2 s = w.world->SelectionPoint().xy();
    float radius = 0;
    for (auto& [name, tpl] : VLWorldAssets::BIRDS()) {
        // The largest drag radius of the birds; the last check uses it to show that the circles
        // tested were not all single points.
        radius = std::max(radius, tpl->GetComponent<BirdVorl>()->_dragRadius);
        // The bird's whole body inside the area at every point of the circle.
        const float r = tpl->GetComponent<sf::CircleCollider2D>()->radius;
        // 24 directions, 15 degrees apart. With the bird's centre on the pull circle, the point of
        // its body farthest from the selection point lies at the drag radius plus its own radius,
        // so that is the point tested.
        for (int a = 0; a < 360; a += 15) {
            const float angle = static_cast<float>(a) * sf::kDeg2Rad;
            const sf::Vec2 dir{std::cos(angle), std::sin(angle)};
            EXPECT_TRUE(trigger->OverlapPoint(s + dir * (tpl->GetComponent<BirdVorl>()->_dragRadius + r)))
                << name << " at " << a << " degrees";
        }
    }
    EXPECT_TRUE(trigger->OverlapPoint(s));
    EXPECT_GT(radius, 0.0f);
}

// A bird launched from the edge of the pull circle (the fastest launch there is) into
// the thinnest block, a 0.22 m plank set across its path, hanging free: the bird must
// hit it, never turn up beyond it with the plank untouched.
#include "pieces_world.h"

using namespace pieces_test;

namespace {

struct Case {
    const char* name;
    float angle;     // flight direction, degrees above the horizontal
    float distance;  // metres along the flight from the launch point to the plank
};

class Bullets : public ::testing::TestWithParam<Case> {};

TEST_P(Bullets, TheFastestBirdHitsAThinPlankInItsPath) {
    const Case c = GetParam();
    PiecesWorld w;
    BirdVorl& bird = w.AddBird();
    w.Frames(2);
    const sf::Vec3 s = w.world->SelectionPoint();
    const float a = c.angle * 3.14159265f / 180.0f;
    const sf::Vec3 dir{std::cos(a), std::sin(a), 0};
    bird.SelectBird();
    for (int i = 0; i < 120; ++i) {
        bird.DragBird(s - dir * (bird._dragRadius * 3));  // beyond the circle: held at its edge
        w.Frames(1);
    }
    ASSERT_NEAR(sf::Vec3::Distance(bird.GetObject().Position(), s), bird._dragRadius, 1e-3f);
    bird.LaunchBird();
    w.Frames(1);
    auto* rb = bird.GetComponent<sf::Rigidbody2D>();
    const sf::Vec2 v = rb->Velocity();
    const float speed = v.Length();
    ASSERT_GT(speed, 5.0f) << "the bird was not launched";

    // Across the path a little ahead, where the bird will be in distance / speed s.
    const sf::Vec2 p0 = bird.GetObject().Position().xy();
    const float t = c.distance / speed;
    const sf::Vec2 hitAt = p0 + v * t + sf::Vec2{0, -9.81f} * (0.5f * t * t);
    const sf::Vec2 along = (v + sf::Vec2{0, -9.81f} * t) * (1.0f / (v + sf::Vec2{0, -9.81f} * t).Length());
    const float across = std::atan2(along.y, along.x) * 180.0f / 3.14159265f + 90.0f;
    sf::Object& plank = w.Spawn("Prefabs/GameWorld/Blocks/blockline", {hitAt.x, hitAt.y, 0}, across);
    auto* plankBody = plank.GetComponent<sf::Rigidbody2D>();
    ASSERT_NE(plankBody, nullptr);
    plankBody->SetGravityScale(0);
    auto* piece = plank.GetComponent<GameObjectVorl>();
    ASSERT_NE(piece, nullptr);
    sf::Handle<GameObjectVorl> plankPiece(piece);

    // Signed distance past the plank's line along the flight, while the plank lives.
    auto beyond = [&] {
        return (bird.GetObject().Position().xy() - hitAt).x * along.x + (bird.GetObject().Position().xy() - hitAt).y * along.y;
    };
    bool passedUntouched = false;
    for (int i = 0; i < 60 && plankPiece; ++i) {
        w.Frames(1);
        if (!plankPiece) break;
        if (beyond() > 0.5f && !plankPiece->HasDied() && plankPiece->CurrentLife() == plankPiece->_life) {
            passedUntouched = true;
            break;
        }
    }
    EXPECT_FALSE(passedUntouched) << "the bird went through the plank without a contact";
    EXPECT_TRUE(!plankPiece || plankPiece->HasDied() || plankPiece->CurrentLife() < plankPiece->_life)
        << "the plank took no hit";
}

INSTANTIATE_TEST_SUITE_P(Launch, Bullets,
                         ::testing::Values(Case{"flat", 0, 3}, Case{"up_30", 30, 3}, Case{"up_55", 55, 2.5f},
                                           Case{"down_15", -15, 2}, Case{"far_flat", 5, 7}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace

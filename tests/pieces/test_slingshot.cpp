// The slingshot's rubber bands: hidden until the base is active or half a second has
// passed, fixed end at the fork, the other end on the base.
#include "pieces/slingshot_vorl.h"
#include "pieces_world.h"
#include "platform/render/line_renderer.h"

using namespace pieces_test;

namespace {
// Gives the line renderers below the slingshot, one for each band. The tests call it after a first
// frame, so the bands have started.
std::vector<sf::LineRenderer*> Bands(PiecesWorld& w) {
    return w.world->_slingshot->GetComponentsInChildren<sf::LineRenderer>(true);
}
}  // namespace

TEST(Slingshot, BandsFollowAnActiveBaseFromTheFirstFrame) {
    PiecesWorld w;
    w.Frames(1);
    auto bands = Bands(w);
    ASSERT_EQ(bands.size(), 2u);
    const sf::Vec3 base = w.world->GetSlingshotBasePosition();
    for (auto* b : bands) {
        EXPECT_TRUE(b->Enabled());
        // Point 1 is the end that follows the base; point 0 is the fixed one, the band's own
        // position plus its offset.
        EXPECT_EQ(b->GetPosition(1), base);
        const sf::Vec3 fixed = b->GetObject().Position() + b->GetComponent<SlingshotVorl>()->_positionOffset;
        EXPECT_EQ(b->GetPosition(0), fixed);
        EXPECT_EQ(b->material.shader, "Custom/Solid Color");
    }
    w.world->ChangeSlingshotBasePosition(base + sf::Vec3(-0.7f, -0.2f, 0));
    w.Frames(1);
    for (auto* b : bands) EXPECT_EQ(b->GetPosition(1), base + sf::Vec3(-0.7f, -0.2f, 0));
}

TEST(Slingshot, BandsShowAfterHalfASecondWhileTheBaseIsInactive) {
    PiecesWorld w;
    // Switched off before the first frame, since an active base would show the bands at once.
    w.world->_slingshotBaseTransform->SetActive(false);
    w.Frames(1);
    auto bands = Bands(w);
    for (auto* b : bands) EXPECT_FALSE(b->Enabled());
    // 26 frames are about 0.43 s, still hidden; 10 more make 0.6 s, past the limit.
    w.Frames(25);
    for (auto* b : bands) EXPECT_FALSE(b->Enabled()) << "shown before half a second";
    w.Frames(10);
    for (auto* b : bands) EXPECT_TRUE(b->Enabled());
}

TEST(Slingshot, AMovedSlingshotKeepsTheBandsFixedEnds) {
    PiecesWorld w;
    w.Frames(1);
    auto bands = Bands(w);
    const sf::Vec3 before = bands[0]->GetPosition(0);
    w.world->_slingshot->SetPosition(w.world->_slingshot->Position() + sf::Vec3(2, 0, 0));
    w.Frames(2);
    // The fixed end is a world position kept from before the move, not recomputed from the
    // slingshot.
    EXPECT_EQ(bands[0]->GetPosition(0), before);
}

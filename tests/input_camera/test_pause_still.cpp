// Nothing of the level moves while the pause screen holds the time scale at 0: not the
// camera, its size, the backdrop layers, nor the flying bird, from the frame after the
// one in which pause was pressed (which still ran at the old time scale).
#include <gtest/gtest.h>
#include <vector>
#include "input_camera/gameplay_camera_vorl.h"
#include "input_camera/vl_parallax_layer.h"
#include "pieces/bird_vorl.h"
#include "platform/render/camera.h"
#include "platform/core/time.h"
#include "platform/ui/ui_find.h"
#include "screens/home_scene.h"

namespace {

// Presses pause from inside a frame, as the pause button's click does.
class PauseInFrame : public sf::Component {
    SF_COMPONENT(PauseInFrame, sf::Component)
public:
    int framesLeft = -1;
    void OnFrame() override {
        if (framesLeft >= 0 && framesLeft-- == 0) PlayingScript::Instance->Pause();
    }
};
SF_DEFINE_COMPONENT(PauseInFrame) {}

struct Still {
    sf::Vec3 camera, bird;
    float size = 0;
    std::vector<sf::Vec3> layers;
};

Still Snapshot(GameplayCameraVorl& cam, BirdVorl& bird, const std::vector<VLParallaxLayer*>& layers) {
    Still s{cam.GetObject().Position(), bird.GetObject().Position(), cam.GetComponent<sf::Camera>()->orthographicSize,
            {}};
    for (VLParallaxLayer* l : layers) s.layers.push_back(l->GetObject().Position());
    return s;
}

TEST_F(HomeSceneTest, PausedInFlightWithTheCameraGlidingNothingMoves) {
    Start(0, 0);
    Seconds(0.5);
    GameplayCameraVorl& cam = *World().GameplayCam.Get();
    BirdVorl& bird = *World().GetCurrentBird();
    const sf::Vec3 at = bird.GetObject().Position();
    bird.SelectBird();
    for (int i = 0; i < 30; ++i) {
        bird.DragBird(at + sf::Vec3{-3, -1, 0});
        Frames(1);
    }
    bird.LaunchBird();
    cam.SetCameraWidth(cam._maxWidth);  // the view widens over the next frames
    Frames(20);
    ASSERT_TRUE(bird.IsFlying());

    std::vector<VLParallaxLayer*> layers;
    for (sf::Object* root : engine.ActiveScene().Roots())
        for (VLParallaxLayer* l : root->GetComponentsInChildren<VLParallaxLayer>()) layers.push_back(l);
    ASSERT_FALSE(layers.empty());

    sf::CreateObject("Pauser").AddComponent<PauseInFrame>().framesLeft = 0;
    const Still before = Snapshot(cam, bird, layers);
    Frames(1);
    ASSERT_EQ(sf::Time::TimeScale(), 0);
    const Still paused = Snapshot(cam, bird, layers);
    EXPECT_NE(paused.size, before.size) << "the glide ran up to the pause, so a later move would show";

    // A drag on the pause screen reaches the camera too: the pointer is the game's as well.
    cam.DragCamera({0, 0, 0});
    Seconds(1);
    const Still later = Snapshot(cam, bird, layers);
    EXPECT_EQ(later.camera, paused.camera);
    EXPECT_EQ(later.size, paused.size);
    EXPECT_EQ(later.bird, paused.bird);
    for (size_t i = 0; i < layers.size(); ++i)
        EXPECT_EQ(later.layers[i], paused.layers[i]) << sf::UiFind::PathOf(layers[i]->GetObject());
}

}  // namespace

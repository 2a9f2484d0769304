// Sprite particles: draws within their ranges, fade-out and return to the pool.
#include <gtest/gtest.h>
#include <cmath>
#include "game_world/game_world_vorl.h"
#include "game_world/vl_world_assets.h"
#include "pieces/particle_system_vorl.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/render/sprite_renderer.h"
#include "support/live_engine.h"

namespace {

struct ParticleTest : ::testing::Test, support::LiveEngine {
    ParticleTest() : support::LiveEngine(support::FixtureConfig("game_world")) {}
    ParticleSystemVorl* emitter = nullptr;
    void SetUp() override {
        engine.LoadSceneNow("Level");
        sf::Object& o = engine.ActiveScene().CreateObject("Emitter");
        o.SetPosition({2, 3, 0});
        emitter = &o.AddComponent<ParticleSystemVorl>();
        emitter->_particleSprites.emplace_back(VLWorldAssets::TRAIL_PARTICLES()[0]);
    }
};

TEST_F(ParticleTest, SpeedAndAngleDraws) {
    struct Case { int minV, maxV, minA, maxA; sf::Vec2 v; } cases[] = {
        {5, 5, 90, 90, {0, 5}}, {0, 1, 0, 360, {0, 0}}, {3, 3, 0, 0, {3, 0}}};
    Frames(1);  // the emitter starts and builds its pool
    for (auto c : cases) {
        emitter->_minVel = c.minV; emitter->_maxVel = c.maxV;
        emitter->_minAngle = c.minA; emitter->_maxAngle = c.maxA;
        ParticleVorl* p = emitter->ShootParticle();
        ASSERT_NE(p, nullptr);
        EXPECT_NEAR(p->velocity.x, c.v.x, 1e-4f);
        EXPECT_NEAR(p->velocity.y, c.v.y, 1e-4f);
        EXPECT_EQ(p->GetObject().Position(), sf::Vec3(2, 3, 0));
    }
}

TEST_F(ParticleTest, RateAndSystemLifetime) {
    emitter->_shootingRate = 0.1f;
    emitter->_systemLifetime = 1;
    emitter->_shootParticles = true;
    Frames(120);
    EXPECT_FALSE(emitter->_shootParticles);
    size_t shot = emitter->GetUsedParticles().size();
    EXPECT_GE(shot, 9u);
    EXPECT_LE(shot, 11u);
    // Rate 0: one a frame until the pool of 25 is full, then skipped silently.
    emitter->KillAllParticles();
    emitter->_systemLifetime = 0;
    emitter->_shootingRate = 0;
    emitter->_shootParticles = true;
    Frames(10);
    EXPECT_EQ(emitter->GetUsedParticles().size(), 10u);
    Frames(30);
    EXPECT_EQ(emitter->GetUsedParticles().size(), 25u);
}

TEST_F(ParticleTest, KilledParticlesFadeAndReturn) {
    Frames(1);
    emitter->_minLifetime = emitter->_maxLifetime = 0.5f;
    ParticleVorl* p = emitter->ShootParticle();
    ParticleVorl* forever = nullptr;
    emitter->_minLifetime = emitter->_maxLifetime = 0;
    forever = emitter->ShootParticle();
    auto* sprite = p->GetComponent<sf::SpriteRenderer>();
    EXPECT_EQ(sprite->color.a, 1.0f);
    Frames(31);  // time to live runs out: the fade starts
    EXPECT_TRUE(p->_isDying);
    EXPECT_TRUE(p->GetObject().ActiveSelf());
    EXPECT_LT(sprite->color.a, 1.0f);
    Frames(6);  // about 0.1 s of fading
    EXPECT_FALSE(p->GetObject().ActiveSelf());
    EXPECT_EQ(emitter->GetUsedParticles(), std::vector<ParticleVorl*>{forever});
    Frames(600);
    EXPECT_TRUE(forever->GetObject().ActiveSelf());  // time to live 0: never dies by itself
    // The next shot reuses the returned object, opaque again.
    emitter->_minLifetime = emitter->_maxLifetime = 0;
    EXPECT_EQ(emitter->ShootParticle(), p);
    EXPECT_EQ(sprite->color.a, 1.0f);
}

TEST_F(ParticleTest, ADotWhoseEmitterIsGoneLeavesOnItsOwn) {
    Frames(1);
    ParticleVorl* p = emitter->ShootParticle();
    sf::Destroy(&emitter->GetObject());
    Frames(1);
    p->Kill();
    Frames(10);
    EXPECT_FALSE(p->GetObject().ActiveSelf());
}

TEST_F(ParticleTest, LightParticlesFallFasterThanFreeFall) {
    Frames(1);
    emitter->_applyGravity = true;
    emitter->_minMass = emitter->_maxMass = 0.15f;
    ParticleVorl* p = emitter->ShootParticle();
    Frames(15);  // still above the ground 7 units down
    EXPECT_NEAR(p->velocity.y, -9.81f / 0.15f * 0.25f, 0.5f);
}

// Debris comes to lie on the ground under it (the fixture's top is y = -4) and slides to
// a stop there; without gravity a particle passes through.
TEST_F(ParticleTest, FallingParticlesLieOnTheGroundUnderThem) {
    Frames(1);
    emitter->_applyGravity = true;
    emitter->_minVel = emitter->_maxVel = 3;
    emitter->_minMass = emitter->_maxMass = 1;
    emitter->_minAngle = emitter->_maxAngle = 0;
    ParticleVorl* p = emitter->ShootParticle();
    EXPECT_NEAR(p->FloorY(), -4, 1e-4f);
    Frames(120);
    EXPECT_NEAR(p->GetObject().Position().y, -4, 1e-4f);
    EXPECT_EQ(p->velocity.y, 0);
    EXPECT_LT(std::abs(p->velocity.x), 0.01f);
    emitter->_applyGravity = false;
    emitter->_minAngle = emitter->_maxAngle = -90;
    ParticleVorl* q = emitter->ShootParticle();
    Frames(180);
    EXPECT_LT(q->GetObject().Position().y, -4.5f);
}

}  // namespace

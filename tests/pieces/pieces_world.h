/*
 * Gives each test its own running engine with the level already populated, so pieces can be added
 * and stepped at once. The PiecesWorld constructor fills the controller's tables first, then lays
 * the ground and, if asked, the slingshot. Spawn, SpawnFixture and AddBird then put objects into
 * that scene. AddBird also appends to the controller's bird list, whose length decides the next
 * bird's place, name and gravity, so the order of calls matters.
 */
#pragma once
// A small live level for the piece tests: the level controller with its block sets,
// a ground whose surface is y = 0, the slingshot template and helpers to add pieces
// from templates or from fixture entries.
#include <gtest/gtest.h>
#include <fstream>
#include <string>
#include <vector>
#include "game_world/constants_vorl.h"
#include "game_world/game_world_vorl.h"
#include "game_world/vl_world_assets.h"
#include "input_camera/score_hud.h"
#include "pieces/bird_vorl.h"
#include "pieces/block_vorl.h"
#include "pieces/game_object_vorl.h"
#include "pieces/particle_system_vorl.h"
#include "pieces/test_enum_script.h"
#include "pieces/vl_pig.h"
#include "platform/render/animator.h"
#include "platform/core/engine.h"
#include "platform/data/loader.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/data/resources.h"
#include "platform/core/scene.h"
#include "platform/render/sprite_renderer.h"
#include "platform/core/trace.h"
#include "support/live_engine.h"
#include "support/recorders.h"

namespace pieces_test {

using support::kFrame;
// These three arrays run parallel: one slot number picks the debris, physics material and sound of
// the same substance. Slot 3 is spelled differently in each: block, Iron, metal.
inline const char* kSlots[4] = {"wood", "stone", "ice", "block"};
inline const char* kMats[4] = {"Wood", "Stone", "Ice", "Iron"};
inline const char* kSounds[4] = {"wood", "stone", "ice", "metal"};

// Trace events seen while the world lives.
using TraceLog = support::TraceRecorder;

class PiecesWorld : public support::LiveEngine {
public:
    // Config() runs before the base class exists, which is why it is static. Members are
    // initialised before this body, so `logged` is already there while the level is being filled.
    explicit PiecesWorld(bool withSlingshot = true) : support::LiveEngine(Config()) {
        sf::Object& w = sf::CreateObject("GameWorld");
        world = &w.AddComponent<GameWorldVorl>();
        world->LevelWidth = ConstantsVorl::LEVEL_ORIGINAL_SIZE.x;
        world->LevelHeight = ConstantsVorl::LEVEL_ORIGINAL_SIZE.y;
        // One entry is pushed per kind, in table order, so the index into EnemyParent and
        // SoundclipParent is the kind number.
        for (int k = 0; k < TestEnumScript::KIND_COUNT; ++k) {
            const char* name = TestEnumScript::KindTable()[static_cast<size_t>(k)].name;
            SubClass images;
            for (int i = 0; i < 4; ++i)
                images.EnemyImage.push_back(Sprite(std::string("Sprites/Blocks/") + name + "_" + std::to_string(i)));
            world->EnemyParent.push_back(images);
            const int slot = TestEnumScript::KindTable()[static_cast<size_t>(k)].slot;
            SubClip clips;
            // Sounds go by slot, not kind, so kinds sharing a slot load the same two clips: damage
            // at index 0, destroy at index 1.
            clips.Soundclip = {sf::Resources::LoadClip(std::string("Sounds/") + kSounds[slot] + "_damage_0"),
                               sf::Resources::LoadClip(std::string("Sounds/") + kSounds[slot] + "_destroy")};
            world->SoundclipParent.push_back(clips);
        }
        // Unlike the tables above, these two lists are indexed by slot and have four entries.
        for (int s = 0; s < 4; ++s) {
            world->materialss.push_back(sf::Resources::LoadMaterial(std::string("PhysicsMaterials/") + kMats[s]));
            world->partical.emplace_back(Template(std::string("Prefabs/GameWorld/Particles/Debris/Debris_") + kSlots[s]));
        }
        sf::Object& ground = sf::CreateObject("Ground");
        // The box is 1 high and centred at -0.5, which puts its top at y = 0; its width of 80
        // covers x from -40 to 40.
        ground.SetPosition({0, -0.5f, 0});
        auto& floor = ground.AddComponent<sf::BoxCollider2D>();
        floor.size = {80, 1};
        // The size is set after the component was added, so the shape has to be built again from
        // it.
        floor.Rebuild();
        if (withSlingshot) {
            sf::Object& sling = sf::Instantiate(*VLWorldAssets::SLINGSHOT(), {-8, 0.85f, 0}, 0);
            sling.SetName("Slingshot");
            world->_slingshot.Reset(&sling);
            world->_slingshotBaseTransform.Reset(sling.FindChild("slingshot_base"));
        }
    }

    static sf::EngineConfig Config() {
        sf::EngineConfig c;
        c.seed = 7;
        return c;
    }
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value;
    // a missing path is reported with its name.
    static const sf::Sprite* Sprite(const std::string& path) {
        const sf::Sprite* s = sf::Resources::LoadSprite(path);
        EXPECT_NE(s, nullptr) << path;
        return s;
    }
    static sf::Object* Template(const std::string& path) {
        sf::Object* t = sf::Resources::LoadTemplate(path);
        EXPECT_NE(t, nullptr) << path;
        return t;
    }

    sf::Object& Spawn(const std::string& templatePath, sf::Vec3 at, float rotation = 0) {
        return sf::Instantiate(*Template(templatePath), at, rotation);
    }
    // An entry of a fixture file (tests/fixtures/pieces/<file>) built into the level.
    // `patch` maps a component type to field values that replace the file's.
    sf::Object& SpawnFixture(const std::string& file, sf::Vec3 at, const nlohmann::json& patch = nlohmann::json::object()) {
        std::ifstream in(std::string(SLINGFALL_TEST_FIXTURES) + "/pieces/" + file);
        nlohmann::json doc = nlohmann::json::parse(in);
        // Patching happens in the JSON before anything is built, so components are built with the
        // new values. It applies to every component of a matching type and also adds fields the
        // file lacks.
        for (auto& comp : doc["object"]["components"])
            if (patch.contains(comp["type"].get<std::string>()))
                for (auto& [k, v] : patch[comp["type"].get<std::string>()].items()) comp[k] = v;
        sf::Scene& scene = engine.ActiveScene();
        sf::LoadContext ctx;
        ctx.file = file;
        ctx.scene = &scene;
        scene.BeginBuild();
        sf::Object& o = sf::Loader::BuildEntry(doc.at("object"), ctx, scene, nullptr, "/object");
        // The fixups collected while building run once the whole entry exists, and before EndBuild
        // closes the build.
        for (auto& fix : ctx.fixups) fix();
        o.SetPosition(at);
        scene.EndBuild(&o);
        return o;
    }
    // A bird from its template, listed with the controller; the first waits on S without gravity.
    BirdVorl& AddBird(const std::string& name = "BirdRed") {
        // The list length is read before this bird joins it: the first stands on S, the second at
        // S - (1.2, 0.75), the third at S - (2.4, 0.75).
        sf::Object& o = Spawn("Prefabs/GameWorld/Characters/Birds/" + name,
                              world->_birds.empty() ? world->SelectionPoint() : world->SelectionPoint() - sf::Vec3(1.2f * static_cast<float>(world->_birds.size()), 0.75f, 0));
        o.SetName("bird_" + std::to_string(world->_birds.size()));
        BirdVorl* bird = o.GetComponent<BirdVorl>();
        // Must come before the bird is appended, or the list would never be empty here and the
        // first bird would keep its gravity.
        if (world->_birds.empty()) o.GetComponent<sf::Rigidbody2D>()->SetGravityScale(0);
        world->_birds.emplace_back(bird);
        return *bird;
    }

    // The error lines logged since the world was made.
    std::vector<std::string> Errors() const { return logged.Texts(sf::LogLevel::Error); }

    support::LogRecorder logged;
    GameWorldVorl* world = nullptr;
};

// A relative velocity of the given length, for contacts made up by a test.
inline sf::Contact ContactWith(sf::Object* other, const std::string& tag, float speed) {
    sf::Contact c;
    c.other.Reset(other);
    c.otherTag = tag;
    // (0.6, -0.8) has length 1, so a speed of 5 gives (3, -4), whose length is 5.
    c.relativeVelocity = sf::Vec2{0.6f, -0.8f} * speed;
    return c;
}

}  // namespace pieces_test

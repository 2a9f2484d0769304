// Engine debug components for test scenes and tools; the game's own scenes never use them.
#include <cmath>
#include <string>
#include <vector>
#include "platform/core/component.h"
#include "platform/data/fields.h"
#include "platform/physics/physics.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/trace.h"

namespace sf {

// Drops `count` boxes at random places and angles inside [areaMin, areaMax] when it
// starts (copies of `prefab` when set, else plain dynamic boxes of `boxSize`), and
// traces where they are: "spawn" once, then "bodies" every `reportEvery` frames.
class RandomSpawner : public Component {
    SF_COMPONENT(RandomSpawner, Component)
public:
    int count = 10;
    Vec2 areaMin{-3, 2};
    Vec2 areaMax{3, 8};
    Vec2 boxSize{0.5f, 0.5f};
    Handle<Object> prefab;
    int reportEvery = 0;

    void OnStart() override {
        Scene& scene = *GetObject().GetScene();
        scene.BeginBuild();
        for (int i = 0; i < count; ++i) {
            Vec3 pos{Random::Range(areaMin.x, areaMax.x), Random::Range(areaMin.y, areaMax.y), 0};
            float angle = Random::Range(0.0f, 360.0f);
            Object* o = nullptr;
            if (prefab) {
                o = &Instantiate(*prefab, &GetObject());
                o->SetName("Box" + std::to_string(i));
            } else {
                o = &scene.CreateObject("Box" + std::to_string(i), &GetObject());
                o->AddComponent<Rigidbody2D>();
                o->AddComponent<BoxCollider2D>().size = boxSize;
            }
            o->SetPosition(pos);
            o->SetRotation(angle);
            _spawned.emplace_back(o);
        }
        scene.EndBuild(&GetObject());
        Trace::Emit("spawn", {{"object", Name()}, {"bodies", Positions()}});
    }

    void OnFrame() override {
        if (reportEvery <= 0 || ++_frames % reportEvery != 0) return;
        Trace::Emit("bodies", {{"object", Name()}, {"bodies", Positions()}});
    }

private:
    // [x, y, degrees] per box, rounded so that the text does not depend on printing
    // the last bits of a float.
    Json Positions() const {
        Json list = Json::array();
        auto r = [](float v) { return std::round(static_cast<double>(v) * 1e4) / 1e4; };
        for (const Handle<Object>& h : _spawned) {
            if (!h) continue;
            Vec3 p = h->Position();
            list.push_back({r(p.x), r(p.y), r(h->Rotation())});
        }
        return list;
    }
    std::vector<Handle<Object>> _spawned;
    int _frames = 0;
};

SF_DEFINE_COMPONENT(RandomSpawner) {
    type.Field("count", &RandomSpawner::count);
    type.Field("areaMin", &RandomSpawner::areaMin);
    type.Field("areaMax", &RandomSpawner::areaMax);
    type.Field("boxSize", &RandomSpawner::boxSize);
    type.Field("prefab", &RandomSpawner::prefab);
    type.Field("reportEvery", &RandomSpawner::reportEvery);
}

}  // namespace sf

// The world, its step and the delivery of contacts and trigger overlaps.
#include "platform/physics/physics.h"
#include "platform/core/portable.h"
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <box2d/box2d.h>
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace sf {

namespace {

b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
Vec2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }
bool Finite(float v) { return std::isfinite(v); }
bool Finite(const b2Vec2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

// Changes whenever the object or any ancestor changes its local values, so moving a
// parent by code counts as moving its children.
uint64_t ChainVersion(const Object* o) {
    uint64_t v = 0;
    for (; o; o = o->Parent()) v += o->NodeVersion();
    return v;
}

enum class EventKind : uint8_t { ContactBegin, ContactEnd, OverlapBegin, OverlapEnd };

struct Event {
    EventKind kind;
    Handle<Collider2D> a, b;
    Handle<Object> objA, objB;
    std::string tagA, tagB;
    Vec2 point, normal;  // normal from a towards b
    Vec2 relative;       // b's velocity minus a's
};

struct PairKey {
    const Collider2D* lo;
    const Collider2D* hi;
    bool operator==(const PairKey&) const = default;
};
struct PairKeyHash {
    size_t operator()(const PairKey& k) const {
        auto h = std::hash<const void*>();
        return h(k.lo) * 31u ^ h(k.hi);
    }
};
PairKey KeyOf(const Collider2D* x, const Collider2D* y) { return x < y ? PairKey{x, y} : PairKey{y, x}; }

// One pair of colliders touching through one or more Box2D contacts (a collider may
// have several fixtures); the hooks see the pair, not the contacts.
struct Pair {
    int contacts = 0;
    bool sensor = false;
    Handle<Collider2D> a, b;  // the sides as first seen
    Handle<Object> objA, objB;
    std::string tagA, tagB;
};

}  // namespace

struct PhysicsWorld::BodyRec {
    PhysicsWorld* world = nullptr;
    b2Body* body = nullptr;
    Object* object = nullptr;  // the body always goes before its object
    Rigidbody2D* rigidbody = nullptr;  // null: a collider's own static body
    uint64_t version = 0;      // ChainVersion at the last sync either way
    Object* parent = nullptr;
    Vec2 scale{1, 1};
    size_t index = 0;          // in PhysicsWorld::_bodies
    bool wasAwake = true;      // awake after the previous step (its last move is written back)
    bool broken = false;
};

struct PhysicsWorld::Pairs {
    // Pairs begin and end all through a collapse: their map nodes are recycled.
    portable::PooledHashMap<PairKey, Pair, PairKeyHash> pool;
    decltype(pool.map)& pairs = pool.map;
    std::vector<PairKey> overlapping;  // sensor pairs, in the order they began
    std::vector<PairKey> staying;      // Deliver's copy of `overlapping`, kept for its buffer
    std::vector<Event> events;

    // The two sides of a Box2D contact: fixtures and their colliders. `whole` is false
    // when a fixture belongs to no collider (a body made outside the bridge).
    struct Sides {
        b2Fixture* fa;
        b2Fixture* fb;
        Collider2D* ca;
        Collider2D* cb;
        bool whole;
    };
    static Sides ColliderPair(b2Contact* c) {
        Sides s{c->GetFixtureA(), c->GetFixtureB(), nullptr, nullptr, false};
        s.ca = ColliderOf(s.fa);
        s.cb = ColliderOf(s.fb);
        s.whole = s.ca && s.cb;
        return s;
    }

    void Begin(b2Contact* c) {
        const auto [fa, fb, ca, cb, whole] = ColliderPair(c);
        if (!whole) return;
        PairKey key = KeyOf(ca, cb);
        Pair& p = pairs[key];
        if (p.contacts++ > 0) return;
        p.sensor = fa->IsSensor() || fb->IsSensor();
        p.a.Reset(ca);
        p.b.Reset(cb);
        p.objA.Reset(ca->ObjectPtr());
        p.objB.Reset(cb->ObjectPtr());
        p.tagA = ca->GetObject().Tag();
        p.tagB = cb->GetObject().Tag();
        Event e{p.sensor ? EventKind::OverlapBegin : EventKind::ContactBegin, p.a, p.b, p.objA, p.objB,
                p.tagA, p.tagB, {}, {}, {}};
        if (p.sensor) {
            overlapping.push_back(key);
        } else {
            // Inside the step, before the solver: these are the approach velocities.
            b2WorldManifold wm;
            c->GetWorldManifold(&wm);
            b2Vec2 at = c->GetManifold()->pointCount > 0 ? wm.points[0]
                                                         : 0.5f * (fa->GetBody()->GetPosition() + fb->GetBody()->GetPosition());
            b2Vec2 va = fa->GetBody()->GetLinearVelocityFromWorldPoint(at);
            b2Vec2 vb = fb->GetBody()->GetLinearVelocityFromWorldPoint(at);
            e.point = FromB2(at);
            e.normal = FromB2(wm.normal);
            e.relative = FromB2(vb - va);
        }
        events.push_back(std::move(e));
    }

    void End(b2Contact* c) {
        const auto [fa, fb, ca, cb, whole] = ColliderPair(c);
        if (!whole) return;
        PairKey key = KeyOf(ca, cb);
        auto it = pairs.find(key);
        if (it == pairs.end()) return;
        Pair& p = it->second;
        if (--p.contacts > 0) return;
        Event e{p.sensor ? EventKind::OverlapEnd : EventKind::ContactEnd, p.a, p.b, p.objA, p.objB,
                p.tagA, p.tagB, {}, {}, {}};
        if (!p.sensor) {
            // Sides as first seen: fixture A of this contact may be either of them.
            bool swapped = ca != p.a.Raw();
            b2Vec2 va = fa->GetBody()->GetLinearVelocity();
            b2Vec2 vb = fb->GetBody()->GetLinearVelocity();
            e.relative = swapped ? FromB2(va - vb) : FromB2(vb - va);
        }
        events.push_back(std::move(e));
        if (p.sensor) std::erase(overlapping, key);
        pairs.erase(it);
    }

    // Ends, without Box2D's help, a pair whose collider was destroyed unseen.
    void Drop(const PairKey& key) {
        auto it = pairs.find(key);
        if (it == pairs.end()) return;
        Pair& p = it->second;
        events.push_back({p.sensor ? EventKind::OverlapEnd : EventKind::ContactEnd, p.a, p.b, p.objA, p.objB,
                          p.tagA, p.tagB, {}, {}, {}});
        if (p.sensor) std::erase(overlapping, key);
        pairs.erase(it);
    }
};

struct PhysicsWorld::Listener : b2ContactListener {
    Pairs* pairs = nullptr;
    void BeginContact(b2Contact* c) override { pairs->Begin(c); }
    void EndContact(b2Contact* c) override { pairs->End(c); }
};

// ---- the world ----

PhysicsWorld::PhysicsWorld(Vec2 gravity)
    : _world(std::make_unique<b2World>(ToB2(gravity))), _pairs(std::make_unique<Pairs>()),
      _listener(std::make_unique<Listener>()) {
    _listener->pairs = _pairs.get();
    _world->SetContactListener(_listener.get());
    _world->SetAllowSleeping(true);
}

PhysicsWorld::~PhysicsWorld() {
    // Components that outlive the world must not reach into it.
    _world->SetContactListener(nullptr);
    for (BodyRec* rec : _bodies) {
        if (rec->rigidbody) rec->rigidbody->_body = nullptr;
        for (b2Fixture* f = rec->body->GetFixtureList(); f; f = f->GetNext())
            if (Collider2D* c = ColliderOf(f)) {
                c->_fixtures.clear();
                c->_body = nullptr;
                c->_ownStatic = false;
            }
        delete rec;
    }
    _bodies.clear();
}

PhysicsWorld* PhysicsWorld::Of(b2Body* body) {
    return body ? reinterpret_cast<BodyRec*>(body->GetUserData().pointer)->world : nullptr;
}

Rigidbody2D* PhysicsWorld::RigidbodyOf(b2Body* body) {
    return body ? reinterpret_cast<BodyRec*>(body->GetUserData().pointer)->rigidbody : nullptr;
}

void PhysicsWorld::Teleport(b2Body* body) { Teleport(*reinterpret_cast<BodyRec*>(body->GetUserData().pointer)); }

Vec2 PhysicsWorld::Gravity() const { return FromB2(_world->GetGravity()); }
void PhysicsWorld::SetGravity(Vec2 g) { _world->SetGravity(ToB2(g)); }
int PhysicsWorld::BodyCount() const { return static_cast<int>(_bodies.size()); }

b2Body* PhysicsWorld::CreateBody(Object& owner, Rigidbody2D* rb, bool enabled) {
    if (_world->IsLocked()) {
        Log::Error("physics: body for '" + owner.Name() + "' asked for inside a world step");
        return nullptr;
    }
    Vec3 p = owner.Position();
    float rot = owner.Rotation();
    b2BodyDef def;
    if (Finite(p.x) && Finite(p.y) && Finite(rot)) {
        def.position = {p.x, p.y};
        def.angle = rot * kDeg2Rad;
    } else {
        Log::Error("physics: '" + owner.Name() + "' has a position that is not a number; its body starts at the origin");
    }
    def.enabled = enabled;
    if (rb) {
        def.type = rb->bodyType == BodyType::Dynamic     ? b2_dynamicBody
                   : rb->bodyType == BodyType::Kinematic ? b2_kinematicBody
                                                         : b2_staticBody;
        def.gravityScale = rb->gravityScale;
        def.linearDamping = rb->linearDamping;
        def.angularDamping = rb->angularDamping;
        def.fixedRotation = rb->fixedRotation;
        def.bullet = rb->bullet;
        def.allowSleep = rb->canSleep;
    } else {
        def.type = b2_staticBody;
    }
    auto* rec = new BodyRec;
    rec->world = this;
    rec->object = &owner;
    rec->rigidbody = rb;
    rec->version = ChainVersion(&owner);
    rec->parent = owner.Parent();
    Vec3 s = owner.LossyScale();
    rec->scale = {s.x, s.y};
    def.userData.pointer = reinterpret_cast<uintptr_t>(rec);
    rec->body = _world->CreateBody(&def);
    rec->index = _bodies.size();
    _bodies.push_back(rec);
    return rec->body;
}

void PhysicsWorld::DestroyBody(b2Body* body) {
    if (!body) return;
    auto* rec = reinterpret_cast<BodyRec*>(body->GetUserData().pointer);
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
        if (Collider2D* c = ColliderOf(f); c && c->_body == body) {
            c->_fixtures.clear();
            c->_body = nullptr;
            c->_ownStatic = false;
        }
    if (rec->rigidbody && rec->rigidbody->_body == body) rec->rigidbody->_body = nullptr;
    BodyRec* last = _bodies.back();
    _bodies[rec->index] = last;
    last->index = rec->index;
    _bodies.pop_back();
    _world->DestroyBody(body);  // ends its contacts through the listener, right now
    delete rec;
}

void PhysicsWorld::Broken(BodyRec& rec, const char* what) {
    if (rec.broken) return;
    rec.broken = true;
    Log::Error("physics: the " + std::string(what) + " of '" + rec.object->Name() +
               "' is not a number; its body is switched off and the object destroyed");
    rec.body->SetEnabled(false);
    Destroy(rec.object);
}

void PhysicsWorld::Teleport(BodyRec& rec) {
    Object& o = *rec.object;
    rec.version = ChainVersion(&o);
    rec.parent = o.Parent();
    if (rec.broken) return;
    Vec3 p = o.Position();
    float rot = o.Rotation();
    if (!Finite(p.x) || !Finite(p.y) || !Finite(rot)) {
        Broken(rec, "position set by code");
        return;
    }
    b2Body* b = rec.body;
    b->SetTransform({p.x, p.y}, rot * kDeg2Rad);
    if (b->GetType() != b2_staticBody) {
        b->SetAwake(true);
        rec.wasAwake = true;
    } else if (b->IsEnabled()) {
        // Sleeping bodies neither see a static body arrive nor leave: wake those it
        // touched and those it now overlaps.
        for (b2ContactEdge* ce = b->GetContactList(); ce; ce = ce->next) ce->other->SetAwake(true);
        struct Waker : b2QueryCallback {
            b2Body* self;
            bool ReportFixture(b2Fixture* f) override {
                if (f->GetBody() != self) f->GetBody()->SetAwake(true);
                return true;
            }
        } waker;
        waker.self = b;
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
            for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i) {
                b2AABB box;
                f->GetShape()->ComputeAABB(&box, b->GetTransform(), i);
                _world->QueryAABB(&waker, box);
            }
    }
    Vec3 s = o.LossyScale();
    if (Vec2{s.x, s.y} != rec.scale) {
        rec.scale = {s.x, s.y};
        for (Collider2D* c : o.GetComponents<Collider2D>())
            if (c->_body == b && c->_builtScale != rec.scale) {
                c->ClearFixtures();
                c->Build();
            }
    }
}

void PhysicsWorld::SyncFromObjects() {
    // Teleports never create or destroy bodies, so the list stays put.
    for (BodyRec* rec : _bodies) {
        const Object* o = rec->object;
        if (o->Parent() != rec->parent || ChainVersion(o) != rec->version) Teleport(*rec);
    }
}

void PhysicsWorld::SyncToObjects() {
    // Pieces share a few parents ("Blocks", "Pigs"): work out each parent's inverse once
    // per pass instead of once per body. The object's world z is kept, which with an
    // unchanged parent is its local z.
    struct ParentFrame {
        const Object* parent = nullptr;
        uint64_t version = 0;
        Affine2 toLocal;
        float rotation = 0;
    } frame;
    for (size_t i = 0; i < _bodies.size(); ++i) {
        BodyRec& rec = *_bodies[i];
        b2Body* b = rec.body;
        if (b->GetType() == b2_staticBody || rec.broken || !b->IsEnabled()) continue;
        bool awake = b->IsAwake();
        if (!awake && !rec.wasAwake) continue;
        rec.wasAwake = awake;
        const b2Transform& xf = b->GetTransform();
        float angle = b->GetAngle();
        if (!Finite(xf.p) || !Finite(angle) || !Finite(b->GetLinearVelocity()) || !Finite(b->GetAngularVelocity())) {
            Broken(rec, "position or velocity");
            continue;
        }
        Object& o = *rec.object;
        float deg = angle * kRad2Deg;
        const Object* parent = o.Parent();
        Vec2 local = FromB2(xf.p);
        if (parent) {
            uint64_t v = ChainVersion(parent);
            if (frame.parent != parent || frame.version != v) {
                frame = {parent, v, parent->WorldToLocal(), parent->Rotation()};
            }
            local = frame.toLocal.Apply(local);
            deg -= frame.rotation;
        }
        o.SetLocalPosition({local.x, local.y, o.LocalPosition().z});
        o.SetLocalRotation(WrapDegrees(deg));
        rec.version = ChainVersion(&o);
        rec.parent = o.Parent();
    }
}

void PhysicsWorld::Step(float dt) {
    // A hook asking for a step while this one delivers gets none.
    if (_stepping) return;
    struct Busy {
        bool& flag;
        explicit Busy(bool& f) : flag(f) { flag = true; }
        ~Busy() { flag = false; }
    } busy(_stepping);
    SyncFromObjects();
    _world->Step(dt, velocityIterations, positionIterations);
    ++_steps;
    SyncToObjects();
    Deliver();
}

namespace {

// Calls `fn` on every enabled component of the target while the target is alive,
// active and not being destroyed; hooks may change any of that as they run.
template <class Fn>
void DeliverTo(const Handle<Object>& target, const char* hook, Fn&& fn) {
    for (size_t i = 0;; ++i) {
        Object* o = target.Get();
        if (!o || o->IsDestroying() || !o->ActiveInHierarchy()) return;
        const auto& comps = o->Components();
        if (i >= comps.size()) return;
        Component* c = comps[i].get();
        if (!c->IsActiveAndEnabled()) continue;
        Engine::Guard(c, hook, [&] { fn(*c); });
    }
}

void DeliverEvent(const Event& e) {
    switch (e.kind) {
        case EventKind::ContactBegin:
        case EventKind::ContactEnd: {
            bool begin = e.kind == EventKind::ContactBegin;
            Contact ca{e.objB, e.tagB, e.a, e.b, e.relative, e.point, e.normal};
            DeliverTo(e.objA, begin ? "OnContact" : "OnContactEnd", [&](Component& c) {
                begin ? c.OnContact(ca) : c.OnContactEnd(ca);
            });
            Contact cb{e.objA, e.tagA, e.b, e.a, -e.relative, e.point, -e.normal};
            DeliverTo(e.objB, begin ? "OnContact" : "OnContactEnd", [&](Component& c) {
                begin ? c.OnContact(cb) : c.OnContactEnd(cb);
            });
            break;
        }
        case EventKind::OverlapBegin:
        case EventKind::OverlapEnd: {
            bool begin = e.kind == EventKind::OverlapBegin;
            Overlap oa{e.objB, e.tagB, e.a, e.b};
            DeliverTo(e.objA, begin ? "OnOverlapBegin" : "OnOverlapEnd", [&](Component& c) {
                begin ? c.OnOverlapBegin(oa) : c.OnOverlapEnd(oa);
            });
            Overlap ob{e.objA, e.tagA, e.b, e.a};
            DeliverTo(e.objB, begin ? "OnOverlapBegin" : "OnOverlapEnd", [&](Component& c) {
                begin ? c.OnOverlapBegin(ob) : c.OnOverlapEnd(ob);
            });
            break;
        }
    }
}

}  // namespace

void PhysicsWorld::Deliver() {
    Pairs& P = *_pairs;
    // Hooks may record more events (a destroyed body ends its contacts at once);
    // those are delivered in the same pass.
    auto drain = [&] {
        for (size_t i = 0; i < P.events.size(); ++i) {
            Event e = std::move(P.events[i]);
            DeliverEvent(e);
        }
        P.events.clear();
    };
    drain();
    P.staying.assign(P.overlapping.begin(), P.overlapping.end());
    for (const PairKey& key : P.staying) {
        auto it = P.pairs.find(key);
        if (it == P.pairs.end()) continue;  // ended by an earlier hook
        Pair& p = it->second;
        if (!p.a || !p.b) {
            P.Drop(key);
            continue;
        }
        Overlap oa{p.objB, p.tagB, p.a, p.b};
        Overlap ob{p.objA, p.tagA, p.b, p.a};
        Handle<Object> objA = p.objA, objB = p.objB;  // `p` may go while the hooks run
        DeliverTo(objA, "OnOverlapStay", [&](Component& c) { c.OnOverlapStay(oa); });
        if (P.pairs.find(key) == P.pairs.end()) continue;
        DeliverTo(objB, "OnOverlapStay", [&](Component& c) { c.OnOverlapStay(ob); });
    }
    drain();
}

// ---- queries ----

namespace {

// Calls `fn` once for each collider whose shape contains the point (no triggers unless
// asked), without keeping a list: particles ask this many times a frame.
template <class Fn>
void ForEachColliderAt(b2World& world, Vec2 p, bool includeTriggers, Fn&& fn) {
    struct Query : b2QueryCallback {
        b2Vec2 point;
        bool triggers;
        Fn* fn;
        const Collider2D* last = nullptr;  // a collider's fixtures come one after another
        bool ReportFixture(b2Fixture* f) override {
            if (f->IsSensor() && !triggers) return true;
            Collider2D* c = ColliderOf(f);
            if (c && c != last && f->TestPoint(point)) {
                last = c;
                (*fn)(c);
            }
            return true;
        }
    } q;
    q.point = ToB2(p);
    q.triggers = includeTriggers;
    q.fn = &fn;
    b2AABB box;
    box.lowerBound = {p.x - 1e-4f, p.y - 1e-4f};
    box.upperBound = {p.x + 1e-4f, p.y + 1e-4f};
    world.QueryAABB(&q, box);
}

}  // namespace

std::vector<Collider2D*> PhysicsWorld::OverlapPoint(Vec2 p, bool includeTriggers) {
    std::vector<Collider2D*> out;
    if (!Finite(p.x) || !Finite(p.y)) return out;
    ForEachColliderAt(*_world, p, includeTriggers, [&](Collider2D* c) {
        if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    });
    return out;
}

std::optional<RaycastHit> PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance, bool hitTriggers) {
    if (!Finite(origin.x) || !Finite(origin.y) || !Finite(direction.x) || !Finite(direction.y) || std::isnan(distance) ||
        distance < 0)
        return std::nullopt;
    auto hitOf = [](Collider2D* c) {
        RaycastHit h;
        h.collider.Reset(c);
        h.object.Reset(c->ObjectPtr());
        return h;
    };
    // A ray that starts inside a collider hits it at once: the frontmost, the first
    // found of those at the same depth.
    Collider2D* front = nullptr;
    float frontZ = 0;
    ForEachColliderAt(*_world, origin, hitTriggers, [&](Collider2D* c) {
        const float z = c->GetObject().Position().z;
        if (!front || z < frontZ) front = c, frontZ = z;
    });
    if (front) {
        RaycastHit h = hitOf(front);
        h.point = origin;
        return h;
    }
    Vec2 dir = direction.Normalized();
    if (dir.SqrLength() == 0 || distance == 0) return std::nullopt;
    // Far beyond any level; Box2D needs an end point.
    const float reach = std::isfinite(distance) ? std::min(distance, 1e6f) : 1e6f;
    struct Cast : b2RayCastCallback {
        bool triggers;
        b2Fixture* best = nullptr;
        b2Vec2 point, normal;
        float fraction = 1;
        float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fr) override {
            if ((f->IsSensor() && !triggers) || !ColliderOf(f)) return -1;
            best = f;
            point = p;
            normal = n;
            fraction = fr;
            return fr;  // only closer hits from now on
        }
    } cast;
    cast.triggers = hitTriggers;
    _world->RayCast(&cast, ToB2(origin), ToB2(origin + dir * reach));
    if (!cast.best) return std::nullopt;
    RaycastHit h = hitOf(ColliderOf(cast.best));
    h.point = FromB2(cast.point);
    h.normal = FromB2(cast.normal);
    h.distance = cast.fraction * reach;
    h.fraction = cast.fraction;
    return h;
}

namespace Physics {
std::optional<RaycastHit> Raycast(Vec2 origin, Vec2 direction, float distance, bool hitTriggers) {
    return Engine::Current().Physics().Raycast(origin, direction, distance, hitTriggers);
}
std::vector<Collider2D*> OverlapPoint(Vec2 p, bool includeTriggers) {
    return Engine::Current().Physics().OverlapPoint(p, includeTriggers);
}
}  // namespace Physics

}  // namespace sf

// Rigidbody2D and the colliders: bodies, fixtures, mass and the shapes' geometry.
#include <algorithm>
#include <cmath>
#include <box2d/box2d.h>
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/physics/polygon_split.h"
#include "platform/core/scene.h"

namespace sf {

SF_DEFINE_COMPONENT(Rigidbody2D) {
    type.Field("bodyType", &Rigidbody2D::bodyType);
    type.Field("mass", &Rigidbody2D::mass);
    type.Field("gravityScale", &Rigidbody2D::gravityScale);
    type.Field("linearDamping", &Rigidbody2D::linearDamping);
    type.Field("angularDamping", &Rigidbody2D::angularDamping);
    type.Field("fixedRotation", &Rigidbody2D::fixedRotation);
    type.Field("bullet", &Rigidbody2D::bullet);
    type.Field("canSleep", &Rigidbody2D::canSleep);
}

SF_DEFINE_COMPONENT(Collider2D) {
    type.Field("isTrigger", &Collider2D::isTrigger);
    type.Field("offset", &Collider2D::offset);
    type.Field("sharedMaterial", &Collider2D::sharedMaterial);
    type.Field("density", &Collider2D::density);
}

SF_DEFINE_COMPONENT(BoxCollider2D) { type.Field("size", &BoxCollider2D::size); }
SF_DEFINE_COMPONENT(CircleCollider2D) { type.Field("radius", &CircleCollider2D::radius); }
SF_DEFINE_COMPONENT(PolygonCollider2D) { type.Field("points", &PolygonCollider2D::points); }

namespace {

b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
Vec2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }
bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
// AddShape stores the collider's address in the fixture's user data, and this reads it back. The
// pointer was stored as a Collider2D*, so it has to be cast back to that same type.
const Collider2D* ColliderOfFixture(b2Fixture* f) { return reinterpret_cast<const Collider2D*>(f->GetUserData().pointer); }
Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }

// Below this a shape is too thin for Box2D (it welds points closer than half a slop).
constexpr float kMinExtent = kMinPolygonExtent;

void Warn(const Collider2D& c, const std::string& what) {
    Log::Warning("physics: " + c.Type().Name() + " on '" + c.Name() + "' " + what);
}

}  // namespace

// ---- Rigidbody2D ----

Rigidbody2D::~Rigidbody2D() { ReleaseBody(false); }

// Creates the body on first need. It returns null when the object is not in a live scene, no
// engine is current or the component is no longer alive, so callers test the result. The setters
// store their field first, so a value set too early is still kept there.
b2Body* Rigidbody2D::EnsureBody() {
    if (_body) return _body;
    Object* o = ObjectPtr();
    if (!o || !o->GetScene() || !o->GetScene()->IsLive() || !Engine::HasCurrent() || !IsAlive()) return nullptr;
    // _body has to be set before the colliders are moved: Build calls back into EnsureBody, which
    // must then return this body instead of making a second one.
    _body = Engine::Current().Physics().CreateBody(*o, this, IsActiveAndEnabled());
    if (!_body) return nullptr;
    // Colliders that made static bodies of their own before we came move onto ours.
    for (Collider2D* c : o->GetComponents<Collider2D>())
        if (c->_ownStatic) {
            // Frees the collider's private static body and its fixtures. An inactive collider
            // stops there and is built when it is activated.
            c->Release();
            if (c->IsActiveAndEnabled()) c->Build();
        }
    // Build applies the mass too, but a body without active colliders gets no such call and still
    // needs its mass.
    ApplyMass();
    return _body;
}

// Makes the body weigh what the mass field says, whatever its fixtures add up to. Box2D recomputes
// mass from densities whenever fixtures or the body type change, so this has to run again after
// each such change. Static and kinematic bodies have no mass to set.
void Rigidbody2D::ApplyMass() {
    if (!_body || _body->GetType() != b2_dynamicBody) return;
    _body->ResetMassData();
    b2MassData md;
    _body->GetMassData(&md);
    // Zero, negative and NaN masses count as 1.
    const float target = mass > 0 ? mass : 1.0f;
    // Fixture densities only say how the mass is shared out; scaling mass and
    // inertia together keeps the centre and the shape of the inertia.
    if (md.mass > 0) {
        // With fixtures adding up to mass 4 and inertia 2, and a wanted mass of 6, k is 1.5 and
        // the inertia becomes 3.
        float k = target / md.mass;
        md.mass = target;
        md.I *= k;
    } else {
        // No fixture has weight, for instance because they are all triggers. The centre goes to
        // the body's origin, and with zero inertia Box2D does not let torque turn the body.
        md.mass = target;
        md.center.SetZero();
        md.I = 0;
    }
    _body->SetMassData(&md);
}

// Destroys the body and, if asked, lets the active colliders that were on it build again
// elsewhere. They are collected first because destroying the body frees the fixture list they are
// found through.
void Rigidbody2D::ReleaseBody(bool rehomeColliders) {
    if (!_body) return;
    b2Body* b = _body;
    std::vector<Handle<Collider2D>> stay;
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
        auto* c = reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
        // A polygon may own several fixtures, so each collider is noted once.
        if (c && std::find(stay.begin(), stay.end(), c) == stay.end()) stay.emplace_back(c);
    }
    PhysicsWorld::Of(b)->DestroyBody(b);
    // Cleared before any collider rebuilds, since Build may ask this component for its body and
    // must not be given the freed one.
    _body = nullptr;
    if (!rehomeColliders) return;
    for (auto& h : stay)
        if (Collider2D* c = h.Get(); c && c->IsActiveAndEnabled() && !c->GetObject().IsDestroying()) c->Build();
}

void Rigidbody2D::OnCreate() { EnsureBody(); }

void Rigidbody2D::OnActivate() {
    b2Body* b = EnsureBody();
    if (!b || b->IsEnabled()) return;
    // It may have been moved while it slept.
    PhysicsWorld::Of(b)->Teleport(b);
    // Enabling puts the fixtures into the broad phase at the body's current transform, so the
    // teleport has to come first.
    b->SetEnabled(true);
}

// The body is kept, merely disabled: it leaves the simulation and loses its contacts, but keeps
// its velocity for the next activation.
void Rigidbody2D::OnDeactivate() {
    if (_body) _body->SetEnabled(false);
}

// When just this component goes, the colliders that stay behind are rebuilt. When the whole object
// is going, rebuilding them would be wasted.
void Rigidbody2D::OnDestroy() { ReleaseBody(!GetObject().IsDestroying()); }

Vec2 Rigidbody2D::Velocity() const { return _body ? FromB2(_body->GetLinearVelocity()) : Vec2{}; }

void Rigidbody2D::SetVelocity(Vec2 v) {
    if (!Finite(v)) {
        Log::Error("physics: velocity for '" + Name() + "' is not a number; ignored");
        return;
    }
    // Box2D ignores this on a static body, and a non-zero velocity wakes a sleeping one.
    if (b2Body* b = EnsureBody()) b->SetLinearVelocity(ToB2(v));
}

// Box2D works in radians and this interface in degrees, so 180 degrees per second is about 3.14 in
// the body.
float Rigidbody2D::AngularVelocity() const { return _body ? _body->GetAngularVelocity() * kRad2Deg : 0.0f; }

void Rigidbody2D::SetAngularVelocity(float degPerSec) {
    if (!std::isfinite(degPerSec)) {
        Log::Error("physics: angular velocity for '" + Name() + "' is not a number; ignored");
        return;
    }
    if (b2Body* b = EnsureBody()) b->SetAngularVelocity(degPerSec * kDeg2Rad);
}

void Rigidbody2D::SetLinearDamping(float d) {
    linearDamping = d;
    if (b2Body* b = EnsureBody()) b->SetLinearDamping(d);
}

void Rigidbody2D::SetAngularDamping(float d) {
    angularDamping = d;
    if (b2Body* b = EnsureBody()) b->SetAngularDamping(d);
}

void Rigidbody2D::SetGravityScale(float s) {
    gravityScale = s;
    if (b2Body* b = EnsureBody()) {
        b->SetGravityScale(s);
        // A sleeping body is not integrated, so without waking it the new scale would show no
        // effect until something else disturbed it.
        b->SetAwake(true);
    }
}

// A live dynamic body reports the mass in use, which is 1 when the field is zero or less.
// Otherwise the field is returned as it stands.
float Rigidbody2D::Mass() const {
    return _body && _body->GetType() == b2_dynamicBody ? _body->GetMass() : mass;
}

// Does not create a body. Without one ApplyMass does nothing, and EnsureBody applies the field
// later.
void Rigidbody2D::SetMass(float m) {
    mass = m;
    ApplyMass();
}

void Rigidbody2D::SetBodyType(BodyType t) {
    bodyType = t;
    if (b2Body* b = EnsureBody()) {
        b->SetType(t == BodyType::Dynamic ? b2_dynamicBody : t == BodyType::Kinematic ? b2_kinematicBody : b2_staticBody);
        // Changing the type makes Box2D recompute the mass from densities, so the wanted mass is
        // put back.
        ApplyMass();
    }
}

void Rigidbody2D::SetBullet(bool on) {
    bullet = on;
    if (b2Body* b = EnsureBody()) b->SetBullet(on);
}

// An impulse changes the velocity at once, while a force is gathered and acts over the next step.
// Both go through the centre of mass, so neither causes spin, and both wake the body. Only dynamic
// bodies respond.
void Rigidbody2D::AddForce(Vec2 force, ForceMode mode) {
    if (!Finite(force)) {
        Log::Error("physics: force on '" + Name() + "' is not a number; ignored");
        return;
    }
    b2Body* b = EnsureBody();
    if (!b) return;
    if (mode == ForceMode::Impulse) b->ApplyLinearImpulseToCenter(ToB2(force), true);
    else b->ApplyForceToCenter(ToB2(force), true);
}

// Like AddForce, but a push whose line misses the centre of mass also turns the body.
void Rigidbody2D::AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode mode) {
    if (!Finite(force) || !Finite(worldPoint)) {
        Log::Error("physics: force on '" + Name() + "' is not a number; ignored");
        return;
    }
    b2Body* b = EnsureBody();
    if (!b) return;
    if (mode == ForceMode::Impulse) b->ApplyLinearImpulse(ToB2(force), ToB2(worldPoint), true);
    else b->ApplyForce(ToB2(force), ToB2(worldPoint), true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode mode) {
    if (!std::isfinite(torque)) {
        Log::Error("physics: torque on '" + Name() + "' is not a number; ignored");
        return;
    }
    b2Body* b = EnsureBody();
    if (!b) return;
    if (mode == ForceMode::Impulse) b->ApplyAngularImpulse(torque, true);
    else b->ApplyTorque(torque, true);
}

bool Rigidbody2D::IsAwake() const { return _body && _body->IsAwake(); }
void Rigidbody2D::WakeUp() {
    if (b2Body* b = EnsureBody()) b->SetAwake(true);
}
// Box2D also zeroes the velocities and pending forces of a body put to sleep. No body is created
// just for this.
void Rigidbody2D::Sleep() {
    if (_body) _body->SetAwake(false);
}

Vec2 Rigidbody2D::Position() const {
    if (_body) return FromB2(_body->GetPosition());
    return ObjectPtr() ? GetObject().Position().xy() : Vec2{};
}

// Adds the part due to rotation: a body spinning at 1 radian per second about the origin moves the
// point (2, 0) at (0, 2).
Vec2 Rigidbody2D::PointVelocity(Vec2 worldPoint) const {
    return _body ? FromB2(_body->GetLinearVelocityFromWorldPoint(ToB2(worldPoint))) : Vec2{};
}

// ---- Collider2D ----

Collider2D::~Collider2D() { Release(); }

Rigidbody2D* Collider2D::AttachedBody() const { return ObjectPtr() ? GetObject().GetComponent<Rigidbody2D>() : nullptr; }

// Puts the shapes on the Rigidbody2D's body if the object has one, otherwise on a static body this
// collider owns. It does nothing while fixtures exist, so changed settings need Rebuild.
void Collider2D::Build() {
    if (!_fixtures.empty()) return;
    Object* o = ObjectPtr();
    if (!o || !o->GetScene() || !o->GetScene()->IsLive() || !Engine::HasCurrent()) return;
    Rigidbody2D* rb = AttachedBody();
    b2Body* body = nullptr;
    if (rb) {
        // The private static body has to go first, as _body is about to be overwritten and would
        // be its last reference here.
        if (_ownStatic) Release();
        body = rb->EnsureBody();
        // EnsureBody may have just built us onto it.
        if (!_fixtures.empty() || !body) return;
    } else {
        // After Rebuild the private body is still there and is used again.
        if (!_body) {
            _body = Engine::Current().Physics().CreateBody(*o, nullptr, true);
            _ownStatic = _body != nullptr;
        }
        body = _body;
    }
    if (!body) return;
    _body = body;
    Vec3 s = o->LossyScale();
    // Box2D shapes have no scale of their own, so it is baked into their geometry, and this
    // records which scale was used.
    _builtScale = {s.x, s.y};
    BuildShapes(body, _builtScale);
    // Adding fixtures with density made Box2D recompute the body's mass.
    if (rb) rb->ApplyMass();
}

// Removes the fixtures but keeps a private static body. A body borrowed from a Rigidbody2D is
// forgotten, and its mass is set again because Box2D recomputed it without these shapes.
void Collider2D::ClearFixtures() {
    if (!_body) return;
    b2Body* b = _body;
    std::vector<b2Fixture*> gone;
    // The member list is emptied first, so code reached through the contact listener finds no
    // half-destroyed fixtures in it.
    gone.swap(_fixtures);
    for (b2Fixture* f : gone) b->DestroyFixture(f);  // ends their contacts through the listener
    if (!_ownStatic) {
        _body = nullptr;
        if (Rigidbody2D* rb = PhysicsWorld::RigidbodyOf(b)) rb->ApplyMass();
    }
}

void Collider2D::Release() {
    ClearFixtures();
    if (_ownStatic && _body) {
        b2Body* b = _body;
        _body = nullptr;
        _ownStatic = false;
        PhysicsWorld::Of(b)->DestroyBody(b);
    }
}

// Uses ClearFixtures, not Release, so that a private static body survives. An inactive collider is
// left without fixtures.
void Collider2D::Rebuild() {
    ClearFixtures();
    if (IsActiveAndEnabled()) Build();
}

void Collider2D::OnActivate() { Build(); }
void Collider2D::OnDeactivate() { Release(); }
void Collider2D::OnDestroy() { Release(); }

void Collider2D::AddShape(b2Body* body, const b2Shape& shape) {
    b2FixtureDef fd;
    // CreateFixture clones the shape, so callers may pass one from their stack.
    fd.shape = &shape;
    // SetSharedMaterial repeats these defaults for a missing material; the two places have to
    // agree.
    fd.friction = sharedMaterial ? sharedMaterial->friction : 0.4f;
    fd.restitution = sharedMaterial ? sharedMaterial->bounciness : 0.0f;
    fd.isSensor = isTrigger;
    // Triggers weigh nothing, so they do not shift the centre of mass.
    fd.density = isTrigger ? 0.0f : std::max(density, 0.0f);
    fd.userData.pointer = reinterpret_cast<uintptr_t>(this);
    _fixtures.push_back(body->CreateFixture(&fd));
}

void Collider2D::SetSharedMaterial(const PhysicsMaterial* m) {
    sharedMaterial = m;
    if (!_body) return;
    for (b2Fixture* f : _fixtures) {
        f->SetFriction(m ? m->friction : 0.4f);
        f->SetRestitution(m ? m->bounciness : 0.0f);
    }
    // Contacts mix the two materials when they begin; existing ones are told.
    for (b2ContactEdge* ce = _body->GetContactList(); ce; ce = ce->next) {
        b2Contact* c = ce->contact;
        // The body's contact list covers its other colliders too, and this collider may be on
        // either side.
        if (ColliderOfFixture(c->GetFixtureA()) == this || ColliderOfFixture(c->GetFixtureB()) == this) {
            c->ResetFriction();
            c->ResetRestitution();
        }
    }
}

// Works from Outline and the object's transform, not from fixtures, so it also answers for a
// collider that is not built. A 2 by 2 box turned 45 degrees gives bounds about 2.83 wide and
// high.
Bounds Collider2D::WorldBounds() const {
    if (!ObjectPtr()) return {};
    const Object& o = GetObject();
    Vec3 s = o.LossyScale();
    // Asked for per piece per frame: the outline goes into a buffer that is kept.
    thread_local std::vector<Vec2> pts;
    float radius = 0;
    Outline({s.x, s.y}, pts, radius);
    if (pts.empty()) return {o.Position().xy(), {}};
    const Vec2 cosSin = o.RotationCosSin();
    const float cs = cosSin.x, sn = cosSin.y;
    Vec2 at = o.Position().xy();
    // Inverted infinities let the first point set both corners.
    Vec2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
    for (Vec2 p : pts) {
        Vec2 w{at.x + cs * p.x - sn * p.y, at.y + sn * p.x + cs * p.y};
        lo = {std::min(lo.x, w.x - radius), std::min(lo.y, w.y - radius)};
        hi = {std::max(hi.x, w.x + radius), std::max(hi.y, w.y + radius)};
    }
    return {(lo + hi) * 0.5f, hi - lo};
}

// Tests the fixtures where the body is, so an unbuilt collider contains no point.
bool Collider2D::OverlapPoint(Vec2 worldPoint) const {
    for (b2Fixture* f : _fixtures)
        if (f->TestPoint(ToB2(worldPoint))) return true;
    return false;
}

// ---- shapes ----

void BoxCollider2D::BuildShapes(b2Body* body, Vec2 scale) {
    // A mirrored scale must not give negative extents: size (2, 1) at scale (-3, 1) gives halves 3
    // and 0.5.
    float hx = std::fabs(size.x * scale.x) * 0.5f, hy = std::fabs(size.y * scale.y) * 0.5f;
    // Written as a negated test so that NaN extents are refused too.
    if (!(hx >= kMinExtent && hy >= kMinExtent) || !Finite(offset)) {
        Warn(*this, "is too small to collide");
        return;
    }
    b2PolygonShape shape;
    shape.SetAsBox(hx, hy, ToB2(Mul(offset, scale)), 0);
    AddShape(body, shape);
}

// The corners come as two opposite pairs, not in order around the box. That is enough for bounds
// but not for a polygon.
void BoxCollider2D::Outline(Vec2 scale, std::vector<Vec2>& pts, float& r) const {
    Vec2 c = Mul(offset, scale), h{std::fabs(size.x * scale.x) * 0.5f, std::fabs(size.y * scale.y) * 0.5f};
    pts = {c - h, c + h, {c.x - h.x, c.y + h.y}, {c.x + h.x, c.y - h.y}};
    r = 0;
}

void CircleCollider2D::BuildShapes(b2Body* body, Vec2 scale) {
    // A circle cannot become an ellipse, so the larger axis wins: radius 0.5 at scale (2, -3)
    // gives 1.5.
    float r = std::fabs(radius) * std::max(std::fabs(scale.x), std::fabs(scale.y));
    if (!(r >= kMinExtent) || !Finite(offset)) {
        Warn(*this, "is too small to collide");
        return;
    }
    b2CircleShape shape;
    shape.m_p = ToB2(Mul(offset, scale));
    shape.m_radius = r;
    AddShape(body, shape);
}

void CircleCollider2D::Outline(Vec2 scale, std::vector<Vec2>& pts, float& r) const {
    pts = {Mul(offset, scale)};
    r = std::fabs(radius) * std::max(std::fabs(scale.x), std::fabs(scale.y));
}

void PolygonCollider2D::BuildShapes(b2Body* body, Vec2 scale) {
    std::vector<Vec2> outline;
    float unused = 0;
    // A scale mirrored on one axis reverses the winding here; ConvexPieces turns it back.
    Outline(scale, outline, unused);
    for (Vec2 p : outline)
        if (!Finite(p)) {
            Warn(*this, "has a point that is not a number");
            return;
        }
    auto pieces = detail::ConvexPieces(std::move(outline));
    if (pieces.empty()) {
        Warn(*this, "has no area to collide with");
        return;
    }
    for (auto& piece : pieces) {
        // ConvexPieces returns no piece with more points than this array holds.
        b2Vec2 v[b2_maxPolygonVertices];
        for (size_t i = 0; i < piece.size(); ++i) v[i] = ToB2(piece[i]);
        b2PolygonShape shape;
        shape.Set(v, static_cast<int32>(piece.size()));
        AddShape(body, shape);
    }
}

// The offset is added before scaling: point (1, 0) with offset (1, 0) at scale 2 lands at x = 4.
void PolygonCollider2D::Outline(Vec2 scale, std::vector<Vec2>& pts, float& r) const {
    pts.clear();
    for (Vec2 p : points) pts.push_back(Mul(p + offset, scale));
    r = 0;
}

}  // namespace sf

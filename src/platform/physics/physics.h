#pragma once
// The physics bridge over Box2D 2.4. 1 world unit = 1 metre.
//
// Rigidbody2D <-> b2Body; BoxCollider2D / CircleCollider2D / PolygonCollider2D <-> fixtures
// on the body of the same object (a collider without a body gets a static body of its
// own), scaled by the object's world scale. Triggers are sensors. Contacts and trigger
// overlaps are recorded during a step and delivered after it, to the enabled components
// of active objects; bodies are never created or destroyed inside a Box2D callback, so
// hooks may create, destroy, enable and disable freely.
// Objects moved by code are teleported before the next step; bodies write their
// position and rotation back to their objects after each step.
//
// Ownership: the PhysicsWorld owns the b2World and every b2Body; components hold plain
// pointers into it that the world clears if it goes first. Nothing is locked during
// hooks, since no hook runs inside b2World::Step.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/data/resources.h"

class b2World;
class b2Body;
class b2Fixture;
class b2Shape;

namespace sf {

class Collider2D;
class Rigidbody2D;
class PhysicsWorld;

// Passed to OnContact / OnContactEnd of the components of both objects.
// OnContactEnd carries no point or normal, and the relative velocity of the two
// bodies' centres of mass at the time the contact ended.
struct Contact {
    Handle<Object> other;
    std::string otherTag;
    Handle<Collider2D> collider;       // ours
    Handle<Collider2D> otherCollider;  // theirs
    Vec2 relativeVelocity;             // other's velocity minus ours, at the contact point
    Vec2 point;                        // world contact point (first manifold point)
    Vec2 normal;                       // from us towards the other
};

// Passed to the OnOverlap hooks of the components of both objects.
struct Overlap {
    Handle<Object> other;
    std::string otherTag;
    Handle<Collider2D> collider;
    Handle<Collider2D> otherCollider;
};

struct RaycastHit {
    Handle<Collider2D> collider;
    Handle<Object> object;
    Vec2 point, normal;
    float fraction = 0;
    float distance = 0;
};

enum class BodyType { Dynamic = 0, Kinematic = 1, Static = 2 };
enum class ForceMode { Force = 0, Impulse = 1 };

// Fields are read when the body is made; change them at run time through the setters.
class Rigidbody2D : public Component {
    SF_COMPONENT(Rigidbody2D, Component)
public:
    ~Rigidbody2D() override;
    // ---- data fields ----
    BodyType bodyType = BodyType::Dynamic;
    float mass = 1;              // the body's total mass; fixture densities only share it out
    float gravityScale = 1;
    float linearDamping = 0;
    float angularDamping = 0.05f;
    bool fixedRotation = false;
    bool bullet = false;         // continuous collision against dynamic bodies too
    bool canSleep = true;

    // ---- run time ----
    Vec2 Velocity() const;
    void SetVelocity(Vec2 v);
    float AngularVelocity() const;  // degrees per second
    void SetAngularVelocity(float degPerSec);
    float GravityScale() const { return gravityScale; }
    void SetGravityScale(float s);
    // Damping changes do not wake a sleeping body.
    void SetLinearDamping(float d);
    void SetAngularDamping(float d);
    float Mass() const;
    void SetMass(float m);
    void SetBodyType(BodyType t);
    BodyType GetBodyType() const { return bodyType; }
    void SetBullet(bool b);
    void AddForce(Vec2 force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(float torque, ForceMode mode = ForceMode::Force);
    bool IsAwake() const;
    void WakeUp();
    void Sleep();
    Vec2 Position() const;  // the body's world position
    Vec2 PointVelocity(Vec2 worldPoint) const;
    // Null until the component is first woken in a live scene.
    b2Body* Body() const { return _body; }

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend class Collider2D;
    b2Body* EnsureBody();
    void ApplyMass();
    void ReleaseBody(bool rehomeColliders);
    b2Body* _body = nullptr;
};

class Collider2D : public Component {
    SF_COMPONENT(Collider2D, Component)
public:
    ~Collider2D() override;
    bool isTrigger = false;
    Vec2 offset{};                                    // object-local, scaled with the object
    const PhysicsMaterial* sharedMaterial = nullptr;  // none: friction 0.4, bounce 0
    float density = 1;  // relative share of the body's mass; triggers carry none

    // World-space bounds of the collider's shape (axis-aligned), from the object's
    // current transform.
    Bounds WorldBounds() const;
    void SetSharedMaterial(const PhysicsMaterial* m);
    const PhysicsMaterial* SharedMaterial() const { return sharedMaterial; }
    Rigidbody2D* AttachedBody() const;
    bool OverlapPoint(Vec2 worldPoint) const;
    // Rebuilds the fixtures (after a change of shape fields, isTrigger or density;
    // a change of the object's scale is picked up by itself).
    void Rebuild();
    // The body carrying this collider's fixtures (null while it has none).
    b2Body* Body() const { return _body; }
    const std::vector<b2Fixture*>& Fixtures() const { return _fixtures; }

    void OnActivate() override;
    void OnDeactivate() override;
    void OnDestroy() override;

protected:
    // Adds this collider's fixture(s) to `body` through AddShape, in body-local
    // coordinates: the body sits at the object's origin, `scale` is its world scale.
    virtual void BuildShapes(b2Body* body, Vec2 scale) = 0;
    // The shape's points in the same coordinates, grown by `radius` (for bounds).
    virtual void Outline(Vec2 scale, std::vector<Vec2>& points, float& radius) const = 0;
    void AddShape(b2Body* body, const b2Shape& shape);

private:
    friend class PhysicsWorld;
    friend class Rigidbody2D;
    void Build();
    void ClearFixtures();  // keeps a static body of our own
    void Release();        // fixtures and our own static body
    std::vector<b2Fixture*> _fixtures;
    b2Body* _body = nullptr;
    bool _ownStatic = false;  // _body is a static body made for this collider alone
    Vec2 _builtScale{1, 1};
};

class BoxCollider2D : public Collider2D {
    SF_COMPONENT(BoxCollider2D, Collider2D)
public:
    Vec2 size{1, 1};
protected:
    void BuildShapes(b2Body* body, Vec2 scale) override;
    void Outline(Vec2 scale, std::vector<Vec2>& points, float& radius) const override;
};

// Scaled by the larger of the object's two world scale factors.
class CircleCollider2D : public Collider2D {
    SF_COMPONENT(CircleCollider2D, Collider2D)
public:
    float radius = 0.5f;
protected:
    void BuildShapes(b2Body* body, Vec2 scale) override;
    void Outline(Vec2 scale, std::vector<Vec2>& points, float& radius) const override;
};

// A simple polygon outline (object-local, either winding). A convex outline becomes
// one fixture (split into a fan when it has more than 8 points); a concave one is
// cut into triangles.
class PolygonCollider2D : public Collider2D {
    SF_COMPONENT(PolygonCollider2D, Collider2D)
public:
    std::vector<Vec2> points;
protected:
    void BuildShapes(b2Body* body, Vec2 scale) override;
    void Outline(Vec2 scale, std::vector<Vec2>& points, float& radius) const override;
};

// Owns the b2World; one per engine.
class PhysicsWorld {
public:
    explicit PhysicsWorld(Vec2 gravity);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;
    b2World& World() { return *_world; }
    Vec2 Gravity() const;
    void SetGravity(Vec2 g);

    // One step: teleport code-moved bodies, b2World::Step, write back, then deliver
    // the recorded contacts and triggers (begins and ends in the order they happened,
    // then stay for every overlapping pair).
    void Step(float dt);
    // The first collider hit along the ray (nullopt when none); triggers are skipped
    // unless hitTriggers. A collider containing the origin is hit at fraction 0 (the
    // frontmost, smallest z, when several do); a zero direction only tests the origin.
    // A distance that is not finite means unlimited.
    std::optional<RaycastHit> Raycast(Vec2 origin, Vec2 direction, float distance, bool hitTriggers = false);
    // Colliders whose shape contains the point (no triggers unless asked).
    std::vector<Collider2D*> OverlapPoint(Vec2 p, bool includeTriggers = false);
    int BodyCount() const;
    uint64_t StepCount() const { return _steps; }
    int velocityIterations = 8;
    int positionIterations = 3;

    struct BodyRec;
    struct Listener;
    struct Pairs;

private:
    friend class Rigidbody2D;
    friend class Collider2D;
    static PhysicsWorld* Of(b2Body* body);
    static Rigidbody2D* RigidbodyOf(b2Body* body);  // null for a collider's own static body
    void Teleport(b2Body* body);
    b2Body* CreateBody(Object& owner, Rigidbody2D* rigidbody, bool enabled);
    void DestroyBody(b2Body* body);
    void Teleport(BodyRec& rec);
    void SyncFromObjects();
    void SyncToObjects();
    void Deliver();
    void Broken(BodyRec& rec, const char* what);
    std::unique_ptr<b2World> _world;
    std::unique_ptr<Pairs> _pairs;
    std::unique_ptr<Listener> _listener;
    std::vector<BodyRec*> _bodies;  // owned
    uint64_t _steps = 0;
    bool _stepping = false;
};

// Shortcuts on the engine's physics world.
namespace Physics {
std::optional<RaycastHit> Raycast(Vec2 origin, Vec2 direction, float distance, bool hitTriggers = false);
std::vector<Collider2D*> OverlapPoint(Vec2 p, bool includeTriggers = false);
}  // namespace Physics

}  // namespace sf

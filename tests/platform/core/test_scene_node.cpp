// The scene node's world placement is kept between questions: every change that
// moves a node (its own local values, an ancestor's, a new parent, either way of
// setting them) must show in the world values of the whole subtree below it.
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <string>
#include <vector>
#include "platform/core/engine.h"
#include "platform/core/scene.h"

using namespace sf;

namespace {

// Builds a four-node chain of turned, scaled and offset objects, changes one node or a parent
// link, and checks that the leaf's world values are the ones its present ancestry gives. The nodes
// are asked for their world values before the change, so an answer kept from then would show up
// afterwards. The expected values come from FreshCopy, which rebuilds the leaf's ancestry from
// local values in the same scene, and ExpectSame compares the two placements. The last test checks
// numbers worked out by hand instead.
struct Local {
    Vec3 position;
    float rotation;
    Vec3 scale;
};

// Root, two levels between, a leaf: each turned, scaled and off the origin.
constexpr Local kChain[] = {
    {{3, -1, 2}, 30, {2, 2, 1}},
    {{1, 0.5f, -1}, -75, {1, 0.5f, 2}},
    {{-2, 4, 0.5f}, 140, {1.5f, 1.5f, 1}},
    {{0.25f, -0.75f, 1}, 10, {1, 3, 0.5f}},
};

struct SceneNodeTest : ::testing::Test {
    // gtest builds a new fixture for each test, so objects made by one case are not in the scene
    // of the next.
    Engine engine;
    Scene& S() { return engine.ActiveScene(); }

    // Each new object becomes the parent of the next, so nodes[i] carries the values of kChain[i]:
    // 0 is the root and 3 the leaf. The cases below pick nodes by these numbers, so the order must
    // stay.
    std::vector<Object*> Chain(const std::string& prefix) {
        std::vector<Object*> nodes;
        Object* parent = nullptr;
        for (const Local& l : kChain) {
            Object& o = S().CreateObject(prefix + std::to_string(nodes.size()), parent);
            o.SetLocalPosition(l.position);
            o.SetLocalRotation(l.rotation);
            o.SetLocalScale(l.scale);
            nodes.push_back(&o);
            parent = &o;
        }
        return nodes;
    }

    // A copy of the node's present ancestry, made now and never asked before: what
    // the node's world values must be.
    Object& FreshCopy(const Object& node) {
        std::vector<const Object*> path;
        // Walking up and inserting at the front leaves the root first, so each copy can be made
        // under the copy of its parent.
        for (const Object* o = &node; o; o = o->Parent()) path.insert(path.begin(), o);
        Object* parent = nullptr;
        for (const Object* o : path) {
            Object& c = S().CreateObject("copy", parent);
            c.SetLocalPosition(o->LocalPosition());
            c.SetLocalRotation(o->LocalRotation());
            c.SetLocalScale(o->LocalScale());
            parent = &c;
        }
        // The path holds at least the node itself, so parent is not null here: it points to the
        // copy of the node asked about.
        return *parent;
    }
};

struct Placement {
    Vec3 position, scale, point;
    float rotation;
    Affine2 toWorld;
};

// Asks every world question, so whatever the node keeps is filled in.
Placement PlacementOf(const Object& o) {
    // The point lies off the node's own origin, so a turn or scale of the node shows in it even
    // when the node's position stays the same.
    return {o.Position(), o.LossyScale(), o.TransformPoint({1, 2, 3}), o.Rotation(), o.LocalToWorld()};
}

// EXPECT_EQ gives the rotation no rounding tolerance, so a kept value and a freshly worked out one
// have to come from the same arithmetic in the same order.
void ExpectSame(const Placement& got, const Placement& want) {
    EXPECT_EQ(got.position, want.position);
    EXPECT_EQ(got.scale, want.scale);
    EXPECT_EQ(got.point, want.point);
    EXPECT_EQ(got.rotation, want.rotation);
    EXPECT_EQ(got.toWorld.a, want.toWorld.a);
    EXPECT_EQ(got.toWorld.b, want.toWorld.b);
    EXPECT_EQ(got.toWorld.c, want.toWorld.c);
    EXPECT_EQ(got.toWorld.d, want.toWorld.d);
    EXPECT_EQ(got.toWorld.tx, want.toWorld.tx);
    EXPECT_EQ(got.toWorld.ty, want.toWorld.ty);
}

// The matrix is not compared: its translation is tx and ty, with no z, so a change in depth alone
// has to be seen in position or point.
bool Moved(const Placement& a, const Placement& b) {
    return !(a.position == b.position) || !(a.point == b.point) || a.rotation != b.rotation || !(a.scale == b.scale);
}

// ---- a change up the chain reaches the leaf ----

struct ChangeCase {
    const char* name;
    size_t node;  // index in kChain of the node changed
    std::function<void(Object&)> change;
};

class AncestorChangeTest : public SceneNodeTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(AncestorChangeTest, LeafWorldFollowsAtOnce) {
    std::vector<Object*> chain = Chain("n");
    Object& leaf = *chain.back();
    // Middle nodes asked too: a node in between that kept an old answer would hide the change.
    for (Object* o : chain) PlacementOf(*o);
    const Placement before = PlacementOf(leaf);

    // chain follows kChain's order, so the case's index picks the node it means.
    GetParam().change(*chain[GetParam().node]);

    // The leaf's first world question since the change, put before FreshCopy adds objects to the
    // scene.
    const Placement after = PlacementOf(leaf);
    EXPECT_TRUE(Moved(after, before));
    ExpectSame(after, PlacementOf(FreshCopy(leaf)));
    // Asked twice in a row, the same answer.
    ExpectSame(PlacementOf(leaf), after);
}

// Between them the cases change each of the four chain nodes, through local and world setters. In
// middle_depth_only the root's z scale is 1, so 5 more on node 1's local z puts the leaf 5 further
// in world z. The last argument turns the case name into the test name, so names must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Changes, AncestorChangeTest,
    ::testing::Values(
        ChangeCase{"root_local_position", 0, [](Object& o) { o.SetLocalPosition({-4, 7, 1}); }},
        ChangeCase{"root_world_rotation", 0, [](Object& o) { o.SetRotation(-120); }},
        ChangeCase{"middle_local_rotation", 1, [](Object& o) { o.SetLocalRotation(33); }},
        ChangeCase{"middle_world_position", 1, [](Object& o) { o.SetPosition({8, 8, 8}); }},
        ChangeCase{"middle_depth_only", 1, [](Object& o) { o.SetLocalPosition(o.LocalPosition() + Vec3{0, 0, 5}); }},
        ChangeCase{"parent_local_scale", 2, [](Object& o) { o.SetLocalScale({-1, 2, 3}); }},
        ChangeCase{"parent_translated", 2, [](Object& o) { o.Translate({0.5f, -0.5f, 0}); }},
        ChangeCase{"leaf_itself", 3, [](Object& o) { o.SetLocalRotation(-170); }}),
    [](const auto& param) { return std::string(param.param.name); });

// ---- a new parent, or a branch switched off and on ----

struct Nodes {
    std::vector<Object*> chain;
    Object* other;  // a second root, elsewhere
};

struct RelinkCase {
    const char* name;
    std::function<void(Nodes&)> act;
};

class RelinkTest : public SceneNodeTest, public ::testing::WithParamInterface<RelinkCase> {};

TEST_P(RelinkTest, LeafWorldFollowsItsPresentAncestry) {
    Nodes n{Chain("n"), &S().CreateObject("other")};
    // Offset, turned and scaled, so a branch hung here with its local values unchanged lands
    // somewhere other than under its old root.
    n.other->SetLocalPosition({-9, 5, 0});
    n.other->SetLocalRotation(45);
    n.other->SetLocalScale({0.5f, 0.5f, 1});
    Object& leaf = *n.chain.back();
    for (Object* o : n.chain) PlacementOf(*o);
    PlacementOf(*n.other);

    GetParam().act(n);

    // FreshCopy follows Parent() as it stands now, so after a relink the expected values come from
    // the new ancestors and leave the old ones out.
    ExpectSame(PlacementOf(leaf), PlacementOf(FreshCopy(leaf)));
}

INSTANTIATE_TEST_SUITE_P(
    Relinks, RelinkTest,
    ::testing::Values(
        RelinkCase{"middle_moved_under_another_root",
                   [](Nodes& n) { n.chain[1]->SetParent(n.other, false); }},
        RelinkCase{"middle_moved_then_old_root_moves",
                   [](Nodes& n) {
                       n.chain[1]->SetParent(n.other, false);
                       // Node 1 no longer hangs below node 0, so this move must not reach the
                       // leaf.
                       n.chain[0]->SetLocalPosition({50, 50, 0});
                   }},
        RelinkCase{"middle_moved_keeping_its_place_then_new_root_moves",
                   [](Nodes& n) {
                       n.chain[1]->SetParent(n.other, true);
                       // Turning the new root after the relink shows that its changes now reach
                       // the branch.
                       n.other->SetLocalRotation(-10);
                   }},
        RelinkCase{"leaf_made_a_root", [](Nodes& n) { n.chain[3]->SetParent(nullptr, false); }},
        RelinkCase{"leaf_under_a_root_that_then_turns",
                   [](Nodes& n) {
                       n.chain[3]->SetParent(n.chain[0], false);
                       // The leaf now hangs straight under the root, past both middle nodes, and
                       // must follow this turn.
                       n.chain[0]->SetRotation(90);
                   }},
        RelinkCase{"branch_off_root_moved_branch_on",
                   [](Nodes& n) {
                       n.chain[1]->SetActive(false);
                       n.chain[0]->SetLocalPosition({-6, -6, 0});
                       // One change above the inactive node and one below it: both must show in
                       // the leaf once the branch is on again.
                       n.chain[2]->SetLocalScale({3, 3, 3});
                       n.chain[1]->SetActive(true);
                   }},
        RelinkCase{"root_off_moved_on",
                   [](Nodes& n) {
                       n.chain[0]->SetActive(false);
                       n.chain[0]->SetLocalRotation(200);
                       n.chain[0]->SetActive(true);
                   }}),
    [](const auto& param) { return std::string(param.param.name); });

// ---- known values ----

TEST_F(SceneNodeTest, WorldValuesUnderATurnedScaledParent) {
    Object& parent = S().CreateObject("p");
    parent.SetLocalPosition({2, 1, 4});
    parent.SetLocalRotation(90);
    parent.SetLocalScale({2, 2, 3});
    Object& child = S().CreateObject("c", &parent);
    child.SetLocalPosition({1, 0, 1});
    child.SetLocalRotation(-30);
    // The child's (1, 0) is scaled by 2 to (2, 0), turned 90 degrees to (0, 2) and moved by (2, 1)
    // to (2, 3). Depth is scaled but not turned: 4 + 3 * 1 = 7. The rotations add up: 90 - 30 =
    // 60, whose cosine is x and sine is y.
    EXPECT_NEAR(child.Position().x, 2.0f, 1e-5f);
    EXPECT_NEAR(child.Position().y, 3.0f, 1e-5f);
    EXPECT_NEAR(child.Position().z, 7.0f, 1e-5f);
    EXPECT_NEAR(child.Rotation(), 60.0f, 1e-4f);
    EXPECT_NEAR(child.RotationCosSin().x, 0.5f, 1e-5f);
    EXPECT_NEAR(child.RotationCosSin().y, std::sqrt(3.0f) / 2, 1e-5f);

    parent.SetLocalRotation(180);
    // The same (2, 0) turned 180 degrees is (-2, 0), and moved by (2, 1) it is (0, 1). The child
    // has answered once already, so values kept from the 90 degree turn would fail here.
    EXPECT_NEAR(child.Position().x, 0.0f, 1e-5f);
    EXPECT_NEAR(child.Position().y, 1.0f, 1e-5f);
    EXPECT_NEAR(child.Rotation(), 150.0f, 1e-4f);
    EXPECT_NEAR(child.RotationCosSin().x, -std::sqrt(3.0f) / 2, 1e-5f);
    EXPECT_NEAR(child.RotationCosSin().y, 0.5f, 1e-5f);
}

}  // namespace

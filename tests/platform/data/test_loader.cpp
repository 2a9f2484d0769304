// Object trees from JSON: field loading of every kind, template copies with their
// references remapped, template entries with overrides, scene files, and bad data
// reported with its file and place.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>
#include "platform/core/clone.h"
#include "platform/core/engine.h"
#include "platform/data/loader.h"
#include "platform/data/resources.h"
#include "platform/core/scene.h"
#include "support/temp_dir.h"

using namespace sf;
namespace fs = std::filesystem;

namespace {

// Loads templates and scenes from fixture files and checks the resulting objects, then does the
// same with broken files and checks the errors. DataProbe and DataLink are test components whose
// registered fields cover the kinds of value a file can hold, with handles pointing both ways
// between them. Resources keeps loaded templates in a scene of their own; Instantiate and the
// scene loader make live objects from them in the engine's scene. DataProbe counts its OnCreate
// calls and records the target it saw, which shows whether and when objects were woken. The
// fixture resets the resources and that count before each test.
const fs::path kData = fs::path(SLINGFALL_TEST_FIXTURES) / "data";

// A plain record, not a component: its static Fields names the members, so it can be read as a
// single field or as a list element.
struct Tuning {
    float speed = 0;
    int hits = 0;
    static void Fields(RecordFields<Tuning>& f) { f.Field("speed", &Tuning::speed).Field("hits", &Tuning::hits); }
};

// Files give this as its integer value, so 2 loads as Angry; a number that is not an integer is an
// error.
enum class Mood { Calm = 0, Cross = 1, Angry = 2 };

// DataLink and DataProbe hold handles to each other, so one of them has to be declared ahead.
class DataProbe;

class DataLink : public Component {
    SF_COMPONENT(DataLink, Component)
public:
    Handle<Object> back;
    Handle<DataProbe> probe;
    int value = 0;
};

class DataProbe : public Component {
    SF_COMPONENT(DataProbe, Component)
public:
    int count = 0;
    unsigned uses = 0;
    float weight = 0;
    double precise = 0;
    bool flag = false;
    std::string label;
    Vec2 offset;
    Vec3 anchor;
    Color tint;
    Mood mood = Mood::Calm;
    std::vector<int> list;
    std::vector<Vec2> points;
    Tuning tuning;
    std::vector<Tuning> steps;
    Handle<Object> target;
    Handle<DataLink> link;
    std::vector<Handle<Object>> targets;
    Handle<Object> prefab;
    const Sprite* sprite = nullptr;
    const AudioClip* clip = nullptr;
    const PhysicsMaterial* material = nullptr;

    // Shared by all probes, DataExtra ones included since they inherit OnCreate, so it must be set
    // back to 0 between tests.
    static inline int creates = 0;
    // Not registered as a field, so files cannot set it; OnCreate fills it with what target led to
    // at that moment.
    Object* targetAtCreate = nullptr;
    void OnCreate() override {
        ++creates;
        targetAtCreate = target.Get();
    }
};

// A component derived from another: a search for DataProbe finds this one too, which the variant
// test relies on.
class DataExtra : public DataProbe {
    SF_COMPONENT(DataExtra, DataProbe)
public:
    int extra = 0;
};

SF_DEFINE_COMPONENT(DataLink) {
    type.Field("back", &DataLink::back);
    type.Field("probe", &DataLink::probe);
    type.Field("value", &DataLink::value);
}

// These texts are the keys used in files. A key that is not registered for the component is
// refused as an unknown field, so a new member has to be added here before a file can set it.
SF_DEFINE_COMPONENT(DataProbe) {
    type.Field("count", &DataProbe::count);
    type.Field("uses", &DataProbe::uses);
    type.Field("weight", &DataProbe::weight);
    type.Field("precise", &DataProbe::precise);
    type.Field("flag", &DataProbe::flag);
    type.Field("label", &DataProbe::label);
    type.Field("offset", &DataProbe::offset);
    type.Field("anchor", &DataProbe::anchor);
    type.Field("tint", &DataProbe::tint);
    type.Field("mood", &DataProbe::mood);
    type.Field("list", &DataProbe::list);
    type.Field("points", &DataProbe::points);
    type.Field("tuning", &DataProbe::tuning);
    type.Field("steps", &DataProbe::steps);
    type.Field("target", &DataProbe::target);
    type.Field("link", &DataProbe::link);
    type.Field("targets", &DataProbe::targets);
    type.Field("prefab", &DataProbe::prefab);
    type.Field("sprite", &DataProbe::sprite);
    type.Field("clip", &DataProbe::clip);
    type.Field("material", &DataProbe::material);
}

SF_DEFINE_COMPONENT(DataExtra) { type.Field("extra", &DataExtra::extra); }

class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Resources::SetRoot(kData / "assets");
        // Drops what an earlier test loaded, so each test reads its templates from its own root.
        Resources::Clear();
        DataProbe::creates = 0;
    }
    void TearDown() override { Resources::Clear(); }
};

// Sum of the scene's objects, inactive ones included.
size_t CountObjects(const Scene& s) {
    size_t n = 0;
    s.Walk([&](Object&) { ++n; });
    return n;
}

TEST_F(LoaderTest, TemplateReadsEveryFieldKind) {
    // A template is named by its path under the assets folder, without the .json ending.
    Object* tree = Resources::LoadTemplate("Prefabs/Tree");
    ASSERT_NE(tree, nullptr);
    // The tree lands in the template scene, apart from any engine's active scene.
    EXPECT_EQ(tree->GetScene(), &Resources::TemplateScene());
    EXPECT_EQ(tree->Name(), "Tree");
    EXPECT_EQ(tree->Tag(), "Plant");
    EXPECT_EQ(tree->LocalPosition(), Vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(tree->LocalRotation(), 30);
    EXPECT_EQ(tree->LocalScale(), Vec3(2, 3, 1));  // a 2D scale keeps z = 1

    auto* p = tree->GetComponent<DataProbe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->count, -7);
    EXPECT_EQ(p->uses, 3u);
    EXPECT_FLOAT_EQ(p->weight, 1.5f);
    EXPECT_DOUBLE_EQ(p->precise, 0.25);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->label, "root");
    EXPECT_EQ(p->offset, Vec2(1, -1));
    EXPECT_EQ(p->anchor, Vec3(0, 1, 2));
    EXPECT_FLOAT_EQ(p->tint.r, 1);
    // Hex colour digits are divided by 255, so 80, which is 128, gives about 0.502 and not 0.5.
    EXPECT_NEAR(p->tint.g, 128 / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(p->tint.b, 0);
    EXPECT_NEAR(p->tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(p->mood, Mood::Angry);
    EXPECT_EQ(p->list, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(p->points.size(), 2u);
    EXPECT_EQ(p->points[1], Vec2(1, 1));
    EXPECT_FLOAT_EQ(p->tuning.speed, 4.5f);
    EXPECT_EQ(p->tuning.hits, 2);
    ASSERT_EQ(p->steps.size(), 2u);
    EXPECT_FLOAT_EQ(p->steps[0].speed, 1);
    EXPECT_EQ(p->steps[1].hits, 5);

    Object* branch = tree->FindChild("Branch");
    Object* leaf = tree->FindChild("Branch/Leaf");
    ASSERT_NE(branch, nullptr);
    ASSERT_NE(leaf, nullptr);
    // The reference leads to Leaf although that object is inactive, as checked further down.
    EXPECT_EQ(p->target.Get(), leaf);
    EXPECT_EQ(p->link.Get(), branch->GetComponent<DataLink>());
    ASSERT_EQ(p->targets.size(), 3u);
    EXPECT_EQ(p->targets[0].Get(), tree);
    EXPECT_EQ(p->targets[1].Get(), branch);
    // A list entry that points at nothing keeps its slot, so the list still has three entries.
    EXPECT_FALSE(p->targets[2].Alive());
    // Loading Seed again by path must return the very object the field refers to, not a second
    // copy.
    EXPECT_EQ(p->prefab.Get(), Resources::LoadTemplate("Prefabs/Seed"));
    EXPECT_EQ(p->prefab->Name(), "Seed");  // a root without a name takes the file's
    ASSERT_NE(p->sprite, nullptr);
    EXPECT_EQ(p->sprite->width, 64);
    ASSERT_NE(p->clip, nullptr);
    EXPECT_DOUBLE_EQ(p->clip->length, 0.5);
    ASSERT_NE(p->material, nullptr);
    EXPECT_FLOAT_EQ(p->material->bounciness, 0.8f);

    // The disabled DataLink on the root, and the one on Branch pointing back up.
    auto links = tree->GetComponents<DataLink>();
    // Branch has a DataLink as well, so a count of one shows that the search stays on the object
    // itself and does not leave out a disabled component.
    ASSERT_EQ(links.size(), 1u);
    EXPECT_FALSE(links[0]->Enabled());
    EXPECT_EQ(links[0]->value, 9);
    auto* bl = branch->GetComponent<DataLink>();
    EXPECT_EQ(bl->back.Get(), tree);
    EXPECT_EQ(bl->probe.Get(), p);
    EXPECT_FALSE(leaf->ActiveSelf());
    EXPECT_EQ(leaf->Tag(), "Leaf");

    // Templates live in a scene that never runs.
    EXPECT_EQ(DataProbe::creates, 0);
    // Loaded once, by path.
    EXPECT_EQ(Resources::LoadTemplate("Prefabs//Tree"), tree);
}

TEST_F(LoaderTest, CopyOfTemplatePointsInsideItselfAndKeepsOuterReferences) {
    Engine engine;
    Resources::SetRoot(kData / "assets");
    Object* tree = Resources::LoadTemplate("Prefabs/Tree");
    ASSERT_NE(tree, nullptr);
    // Counted before copying, so the check after Instantiate can show that the copy added nothing
    // to the template scene.
    const size_t templateObjects = Resources::TemplateScene().ObjectCount();

    Object& copy = Instantiate(*tree);
    // The copy goes to the engine's active scene, not to the scene its original lives in.
    EXPECT_EQ(copy.GetScene(), &engine.ActiveScene());
    EXPECT_EQ(Resources::TemplateScene().ObjectCount(), templateObjects);
    EXPECT_EQ(copy.Name(), "Tree");
    EXPECT_EQ(copy.Tag(), "Plant");
    EXPECT_EQ(copy.LocalPosition(), Vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(copy.LocalRotation(), 30);
    EXPECT_EQ(copy.LocalScale(), Vec3(2, 3, 1));

    ASSERT_EQ(copy.ChildCount(), 2u);
    Object* branch = copy.Child(0);
    EXPECT_EQ(branch->Name(), "Branch");
    EXPECT_EQ(copy.Child(1)->Name(), "Stump");
    EXPECT_EQ(branch->LocalPosition(), Vec3(0, 1, 0));
    ASSERT_EQ(branch->ChildCount(), 1u);
    Object* leaf = branch->Child(0);
    EXPECT_FALSE(leaf->ActiveSelf());
    EXPECT_EQ(leaf->Tag(), "Leaf");

    auto* p = copy.GetComponent<DataProbe>();
    auto* tp = tree->GetComponent<DataProbe>();
    ASSERT_NE(p, nullptr);
    // A separate component, so the comparisons with tp below are about equal values and not about
    // one object seen twice.
    EXPECT_NE(p, tp);
    // Plain values come across.
    EXPECT_EQ(p->count, -7);
    EXPECT_EQ(p->label, "root");
    EXPECT_EQ(p->tint, tp->tint);
    EXPECT_EQ(p->list, tp->list);
    EXPECT_EQ(p->steps[1].hits, 5);
    // Sprites and clips are shared: the copy holds the same pointers as the template.
    EXPECT_EQ(p->sprite, tp->sprite);
    EXPECT_EQ(p->clip, tp->clip);
    // References inside the tree lead into the copy.
    EXPECT_EQ(p->target.Get(), leaf);
    EXPECT_EQ(p->link.Get(), branch->GetComponent<DataLink>());
    EXPECT_EQ(p->targets[0].Get(), &copy);
    EXPECT_EQ(p->targets[1].Get(), branch);
    EXPECT_FALSE(p->targets[2].Alive());
    auto* bl = branch->GetComponent<DataLink>();
    // The root of the tree is remapped like the objects below it, so the link back up leads to the
    // copy and not to the template.
    EXPECT_EQ(bl->back.Get(), &copy);
    EXPECT_EQ(bl->probe.Get(), p);
    // A reference out of the tree (another template) is kept.
    EXPECT_EQ(p->prefab.Get(), Resources::LoadTemplate("Prefabs/Seed"));

    auto links = copy.GetComponents<DataLink>();
    ASSERT_EQ(links.size(), 1u);
    EXPECT_FALSE(links[0]->Enabled());
    EXPECT_EQ(links[0]->value, 9);

    // The copy is woken once built, with its references already in place.
    EXPECT_EQ(DataProbe::creates, 1);
    // Had the probe been woken before its references were remapped, it would not have seen the
    // copy's own leaf here.
    EXPECT_EQ(p->targetAtCreate, leaf);
}

TEST_F(LoaderTest, CopyOfSceneObjectKeepsReferencesLeavingTheTree) {
    Engine engine;
    Scene& scene = engine.ActiveScene();
    // The references are set between BeginBuild and EndBuild, so the tree is complete when the
    // build ends.
    scene.BeginBuild();
    Object& outside = scene.CreateObject("Outside");
    Object& a = scene.CreateObject("A");
    Object& inner = scene.CreateObject("Inner", &a);
    Object& deeper = scene.CreateObject("Deeper", &inner);
    auto& probe = a.AddComponent<DataProbe>();
    auto& innerLink = deeper.AddComponent<DataLink>();
    probe.target = Handle<Object>(&outside);
    probe.link = Handle<DataLink>(&innerLink);
    // One target inside A's tree and one outside it, so a single list checks both rules: the first
    // must be remapped and the second kept.
    probe.targets = {Handle<Object>(&deeper), Handle<Object>(&outside)};
    innerLink.probe = Handle<DataProbe>(&probe);
    innerLink.back = Handle<Object>(&a);
    innerLink.SetEnabled(false);
    scene.EndBuild(nullptr);

    Object& copy = Instantiate(a);
    // The path starts below the copy, so its own name is not part of it.
    Object* cdeeper = copy.FindChild("Inner/Deeper");
    ASSERT_NE(cdeeper, nullptr);
    auto* cp = copy.GetComponent<DataProbe>();
    auto* cl = cdeeper->GetComponent<DataLink>();
    ASSERT_NE(cp, nullptr);
    ASSERT_NE(cl, nullptr);
    // Outside has no counterpart in the copied tree, so the handle still leads to the original
    // object.
    EXPECT_EQ(cp->target.Get(), &outside);
    EXPECT_EQ(cp->link.Get(), cl);
    EXPECT_EQ(cp->targets[0].Get(), cdeeper);
    EXPECT_EQ(cp->targets[1].Get(), &outside);
    EXPECT_EQ(cl->probe.Get(), cp);
    EXPECT_EQ(cl->back.Get(), &copy);
    EXPECT_FALSE(cl->Enabled());
    // The original is untouched.
    EXPECT_EQ(probe.link.Get(), &innerLink);
    // The remapping must write to the copy's handles only; the original's link still leads up to
    // A.
    EXPECT_EQ(innerLink.back.Get(), &a);
}

TEST_F(LoaderTest, TemplateEntryOverridesTheCopyAndAddsMissingComponents) {
    Object* variant = Resources::LoadTemplate("Prefabs/Variant");
    Object* tree = Resources::LoadTemplate("Prefabs/Tree");
    ASSERT_NE(variant, nullptr);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(variant->Name(), "BigTree");
    EXPECT_EQ(variant->Tag(), "Plant");
    // The position is the variant's own, while the tag and the rotation of 30 are carried over
    // from Tree.
    EXPECT_EQ(variant->LocalPosition(), Vec3(5, 0, 0));
    EXPECT_FLOAT_EQ(variant->LocalRotation(), 30);

    auto probes = variant->GetComponents<DataProbe>();
    ASSERT_EQ(probes.size(), 2u);  // the copied one, and the DataExtra added after it
    DataProbe* p = probes[0];
    // A DataExtra is also a DataProbe, so the exact type is checked: the DataExtra entry must add
    // a component and not change the copied probe.
    EXPECT_EQ(p->Type().Name(), "DataProbe");
    EXPECT_EQ(p->count, 99);       // overridden
    EXPECT_EQ(p->label, "root");   // kept from the template
    Object* stump = variant->FindChild("Stump");
    ASSERT_NE(stump, nullptr);
    EXPECT_EQ(p->target.Get(), stump);  // the override's reference, inside this file's tree
    // This link was not overridden, so it leads to the variant's own Branch and not to the one in
    // Tree.
    EXPECT_EQ(p->link.Get(), variant->FindChild("Branch")->GetComponent<DataLink>());
    auto* extra = dynamic_cast<DataExtra*>(probes[1]);
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->extra, 3);

    // Tree brings Branch and Stump; the variant's own child is put after them.
    ASSERT_EQ(variant->ChildCount(), 3u);
    EXPECT_EQ(variant->Child(2)->Name(), "Twig");
    // The template it came from is unchanged.
    EXPECT_EQ(tree->GetComponent<DataProbe>()->count, -7);
    // Still two children: Twig was added to the variant's copy and not to the shared template.
    EXPECT_EQ(tree->ChildCount(), 2u);
}

TEST_F(LoaderTest, SceneFileLinksObjectsAcrossRootsBeforeWakingThem) {
    Engine engine;
    Resources::SetRoot(kData / "assets");
    Scene& scene = engine.ActiveScene();
    // Unlike a template path, a scene path includes its folder and the .json ending.
    Loader::LoadSceneFile("Scenes/Level.json", scene);

    // An ASSERT, because the lines below index the list and a short one would be read past its
    // end. Roots keep the order of the file.
    ASSERT_EQ(scene.Roots().size(), 3u);
    Object* holder = scene.Roots()[0];
    Object* planted = scene.Roots()[1];
    Object* ground = scene.Roots()[2];
    EXPECT_EQ(planted->Name(), "Planted");
    EXPECT_EQ(planted->LocalPosition(), Vec3(-4, 0, 0));
    EXPECT_EQ(ground->Tag(), "Floor");

    auto* p = planted->GetComponent<DataProbe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->target.Get(), holder->Child(0));  // the first of the two "Slot"s
    // Ground comes after Planted in the file, so the reference can only be resolved once the later
    // root exists.
    EXPECT_EQ(p->link.Get(), ground->GetComponent<DataLink>());
    // Not overridden: still inside the planted copy.
    EXPECT_EQ(p->targets[1].Get(), planted->FindChild("Branch"));
    auto* gl = ground->GetComponent<DataLink>();
    // A reference from the scene file can lead into a template's copy: Branch comes from Tree, not
    // from an entry of the scene itself.
    EXPECT_EQ(gl->back.Get(), planted->FindChild("Branch"));
    EXPECT_EQ(gl->probe.Get(), p);

    EXPECT_EQ(DataProbe::creates, 1);
    // The probe saw its final target in OnCreate, so waking came after the links between roots
    // were made.
    EXPECT_EQ(p->targetAtCreate, holder->Child(0));
}

TEST(ColorField, ReadsChannelListsAndHexText) {
    struct Case {
        const char* json;
        // Left empty in the error cases, where it is not looked at.
        Color expected;
        const char* error;  // part of the message, or null when it loads
    };
    // Three channels leave alpha at 1, and a fourth sets it. Hex text needs six or eight digits:
    // in #00FF0033 the last pair is 51, and 51 / 255 gives an alpha of 0.2. A number in quotes is
    // not converted to a channel value but refused.
    const Case cases[] = {
        {R"([0.5, 0.25, 1])", {0.5f, 0.25f, 1, 1}, nullptr},
        {R"([0, 0, 0, 0.5])", {0, 0, 0, 0.5f}, nullptr},
        {R"("#ff0000")", {1, 0, 0, 1}, nullptr},
        {R"("#00FF0033")", {0, 1, 0, 0x33 / 255.0f}, nullptr},
        {R"([1, 0])", {}, "expected [r, g, b]"},
        {R"([1, 0, 0, 1, 1])", {}, "expected [r, g, b]"},
        {R"([1.5, 0, 0])", {}, "outside 0..1"},
        {R"([1, "0", 0])", {}, "expected a number, found a string"},
        {R"("#f00")", {}, "\"#rrggbb\""},
        {R"("#12345g")", {}, "\"#rrggbb\""},
        {R"("red")", {}, "\"#rrggbb\""},
        {R"(7)", {}, "found a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        LoadContext ctx;
        // The error takes its file name from the context and its place from the path passed to
        // Load, so both can be checked without a real file.
        ctx.file = "Test.json";
        Color out;
        if (!c.error) {
            FieldTraits<Color>::Load(out, Json::parse(c.json), ctx, "/tint");
            EXPECT_NEAR(out.r, c.expected.r, 1e-6);
            EXPECT_NEAR(out.g, c.expected.g, 1e-6);
            EXPECT_NEAR(out.b, c.expected.b, 1e-6);
            EXPECT_NEAR(out.a, c.expected.a, 1e-6);
            continue;
        }
        try {
            FieldTraits<Color>::Load(out, Json::parse(c.json), ctx, "/tint");
            // Reached only when a value that should be refused was read.
            ADD_FAILURE() << "loaded";
        } catch (const DataError& e) {
            EXPECT_EQ(e.File(), "Test.json");
            // rfind with position 0 tests for a prefix, so an error may point at the field itself
            // or at an element inside it.
            EXPECT_EQ(e.Place().rfind("/tint", 0), 0u) << e.Place();
            EXPECT_NE(e.Message().find(c.error), std::string::npos) << e.Message();
        }
    }
}

// A copy of the bad-data fixtures with a link that leads out of the assets folder.
class BadAssets {
public:
    BadAssets() : _temp("slingfall-bad"), _dir(_temp.Path()) {
        fs::create_directories(_dir / "outside");
        // The destination does not exist yet, so the contents of bad land directly in assets, and
        // the Prefabs and Scenes folders sit where the loader looks for them.
        fs::copy(kData / "bad", _dir / "assets", fs::copy_options::recursive);
        // The stream is a temporary, so the file is written and closed at the end of this
        // statement.
        std::ofstream(_dir / "outside" / "Secret.json") << R"({"object": {"name": "Secret"}})";
        // A relative link target counts from the folder holding the link, so this leads to the
        // outside folder next to assets.
        fs::create_directory_symlink("../outside", _dir / "assets" / "Linked");
        // Objects nested 100,000 deep: a loader that recurses without a limit overflows its stack.
        std::ofstream deep(_dir / "assets" / "Scenes" / "Deep.json");
        deep << "{\"scene\": {\"objects\": [";
        // Opens one object and its list of children per round; the second loop closes them in the
        // same number, so the text is valid JSON and only its depth is wrong.
        for (int i = 0; i < 100000; ++i) deep << "{\"children\": [";
        deep << "{}";
        for (int i = 0; i < 100000; ++i) deep << "]}";
        deep << "]}}";
    }
    fs::path Root() const { return _dir / "assets"; }

private:
    // Must stay above _dir: members are initialised in the order they are declared, and _dir is
    // made from this one's path.
    support::TempDir _temp;
    fs::path _dir;
};

TEST_F(LoaderTest, BadDataNamesTheFileAndThePlace) {
    struct Case {
        const char* what;
        const char* load;  // template path, or a scene file under Scenes/
        const char* file;
        // Mostly a path into the JSON with list positions counted from 0. Malformed text has no
        // such path and gives a byte position instead, and a file of the wrong shape gives "/".
        std::string place;
        std::vector<std::string> message;  // parts the message must hold
    };
    std::string deepPlace = "/scene/objects/0";
    // Sixty-four steps down from the first scene object; the case adds "/children", the list in
    // which the limit is reported.
    for (int i = 0; i < 64; ++i) deepPlace += "/children/0";
    // When the fault lies in a second file, File and Place still name the file that was asked for
    // and the entry that led there, and the message carries the inner file and its place. CycleA,
    // for example, is reported at its own template entry, with CycleB's place and the whole chain
    // of names in the message.
    const Case cases[] = {
        {"malformed JSON", "Prefabs/Bad/Malformed", "Prefabs/Bad/Malformed.json", "byte 24", {"syntax error", "line 1, column 25"}},
        {"unknown component", "Prefabs/Bad/UnknownComponent", "Prefabs/Bad/UnknownComponent.json",
         "/object/children/1/components/0/type", {"unknown component type 'NoSuchThing'"}},
        {"unknown field", "Prefabs/Bad/UnknownField", "Prefabs/Bad/UnknownField.json", "/object/components/0/colour",
         {"unknown field 'colour' of DataProbe"}},
        {"unknown entry key", "Prefabs/Bad/UnknownKey", "Prefabs/Bad/UnknownKey.json", "/object/children/0/colour",
         {"unknown key 'colour'"}},
        {"wrong value type", "Prefabs/Bad/WrongType", "Prefabs/Bad/WrongType.json", "/object/components/0/count",
         {"expected a number, found a string"}},
        {"wrong type inside a list", "Prefabs/Bad/WrongElement", "Prefabs/Bad/WrongElement.json",
         "/object/components/1/points/1/0", {"expected a number, found a boolean"}},
        {"unknown field of a record", "Prefabs/Bad/WrongRecordField", "Prefabs/Bad/WrongRecordField.json",
         "/object/components/0/steps/1/sped", {"unknown field 'sped'"}},
        {"bad colour", "Prefabs/Bad/BadColour", "Prefabs/Bad/BadColour.json", "/object/components/0/tint", {"#12345g"}},
        {"missing sprite", "Prefabs/Bad/MissingSprite", "Prefabs/Bad/MissingSprite.json", "/object/components/0/sprite",
         {"no resource 'Sprites/Nope'"}},
        {"missing clip", "Prefabs/Bad/MissingClip", "Prefabs/Bad/MissingClip.json", "/object/components/0/clip",
         {"no resource 'Sounds/Nope'"}},
        {"missing material", "Prefabs/Bad/MissingMaterial", "Prefabs/Bad/MissingMaterial.json",
         "/object/components/0/material", {"no resource 'Materials/Nope'"}},
        {"missing template in a field", "Prefabs/Bad/MissingTemplateField", "Prefabs/Bad/MissingTemplateField.json",
         "/object/components/0/prefab/template", {"no template 'Prefabs/Nope'"}},
        {"missing template of an entry", "Prefabs/Bad/MissingTemplateEntry", "Prefabs/Bad/MissingTemplateEntry.json",
         "/object/children/0/template", {"no template 'Prefabs/Nope'"}},
        {"reference to a missing object", "Prefabs/Bad/MissingRef", "Prefabs/Bad/MissingRef.json",
         "/object/components/0/target/ref", {"no object 'Arm/Hand'"}},
        {"reference to an object without the component", "Prefabs/Bad/RefWithoutComponent",
         "Prefabs/Bad/RefWithoutComponent.json", "/object/components/0/link", {"object 'Arm' has no DataLink"}},
        {"path with ..", "Prefabs/Bad/DotDot", "Prefabs/Bad/DotDot.json", "/object/components/0/sprite",
         {"'Sprites/../../outside/Secret'", "'..' is refused"}},
        {"absolute path", "Prefabs/Bad/Absolute", "Prefabs/Bad/Absolute.json", "/object/components/0/clip",
         {"'/etc/passwd'", "absolute paths are refused"}},
        {"link out of assets", "Prefabs/Bad/LinkOut", "Prefabs/Bad/LinkOut.json", "/object/children/1/template",
         {"'Linked/Secret'", "leaves the assets folder through a link"}},
        {"template cycle", "Prefabs/Bad/CycleA", "Prefabs/Bad/CycleA.json", "/object/children/0/template",
         {"Prefabs/Bad/CycleB.json: /object/children/0/children/0/template",
          "template cycle: Prefabs/Bad/CycleA -> Prefabs/Bad/CycleB -> Prefabs/Bad/CycleA"}},
        {"template naming itself", "Prefabs/Bad/SelfRef", "Prefabs/Bad/SelfRef.json",
         "/object/components/0/prefab/template", {"template cycle: Prefabs/Bad/SelfRef -> Prefabs/Bad/SelfRef"}},
        {"broken sprite file", "Prefabs/Bad/BrokenSprite", "Prefabs/Bad/BrokenSprite.json",
         "/object/components/0/sprite", {"Sprites/Broken.svg: byte 40:", "width '50%' is not a length"}},
        {"broken template inside a template", "Prefabs/Bad/UsesBroken", "Prefabs/Bad/UsesBroken.json",
         "/object/children/1/template", {"Prefabs/Bad/WrongType.json: /object/components/0/count: expected a number"}},
        {"scene reference to a missing object", "Scenes/BadRef.json", "Scenes/BadRef.json",
         "/scene/objects/1/components/0/target/ref", {"no object 'Sky'"}},
        {"scene with a late error", "Scenes/BadLate.json", "Scenes/BadLate.json",
         "/scene/objects/1/children/0/components/0/mood", {"expected an integer, found a number"}},
        {"template file loaded as a scene", "Scenes/NotAScene.json", "Scenes/NotAScene.json", "/",
         {"expected {\"scene\""}},
        {"objects nested 100,000 deep", "Scenes/Deep.json", "Scenes/Deep.json", deepPlace + "/children",
         {"objects nested more than 64 deep"}},
    };

    BadAssets bad;
    Engine engine;
    Resources::SetRoot(bad.Root());
    Object* good = Resources::LoadTemplate("Prefabs/Good");
    // A sound template loaded before the failures gives a cached entry that they must leave alone.
    ASSERT_NE(good, nullptr);
    // Taken after Good is loaded, so its objects belong to the number that each failed load has to
    // return to.
    const size_t templateObjects = Resources::TemplateScene().ObjectCount();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string load = c.load;
        // Scene files and templates are loaded through different calls; the folder name at the
        // start of the path decides which.
        const bool scene = load.rfind("Scenes/", 0) == 0;
        // Loads once, checks the error and returns its full text, so that two tries can be
        // compared. It returns a string, and gtest's ASSERT macros need a void function, so the
        // checks inside are EXPECT.
        auto attempt = [&]() -> std::string {
            try {
                if (scene) Loader::LoadSceneFile(load, engine.ActiveScene());
                else Resources::LoadTemplate(load);
            } catch (const DataError& e) {
                // A failed check does not stop the others, so one run shows every part of the
                // error that differs.
                EXPECT_EQ(e.File(), c.file);
                EXPECT_EQ(e.Place(), c.place);
                for (const std::string& part : c.message)
                    EXPECT_NE(e.Message().find(part), std::string::npos) << e.what();
                return e.what();
            } catch (const std::exception& e) {
                // Any other standard exception is caught apart and reported as a failure of this
                // case, so the cases after it still run.
                ADD_FAILURE() << "not a DataError: " << e.what();
                return {};
            }
            ADD_FAILURE() << "loaded";
            return {};
        };
        const std::string first = attempt();
        // Nothing half-built stays: no template is cached, no object kept or woken,
        // and the same load fails the same way again.
        engine.FlushDestroyed();
        // A template that failed half way must leave none of its objects behind, nor any of a
        // second template it was loading.
        EXPECT_EQ(Resources::TemplateScene().ObjectCount(), templateObjects);
        EXPECT_TRUE(engine.ActiveScene().Roots().empty());
        // The walk counts inactive objects too, so one left switched off would also be found.
        EXPECT_EQ(CountObjects(engine.ActiveScene()), 0u);
        // The count is not reset between cases, so 0 means that no probe has been woken by any
        // failed load so far.
        EXPECT_EQ(DataProbe::creates, 0);
        // A half-built template left in the cache would make this second try succeed, and a mark
        // left by the first try could change the message.
        EXPECT_EQ(attempt(), first);
    }
    // The same pointer as before: the failed loads neither dropped nor replaced the cached
    // template.
    EXPECT_EQ(Resources::LoadTemplate("Prefabs/Good"), good);
    EXPECT_EQ(good->GetComponent<DataProbe>()->label, "good");
}

}  // namespace

// The scene tree: lifecycle calls, deferred destroy, weak references, single instances,
// scene loads.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine.h"
#include "platform/object.h"
#include "platform/singleton.h"
#include "platform/ui.h"

using namespace engine;

namespace {

// One log shared by the recording components and every test here: each call appends its tag and
// name in the order the engine makes it. Tests compare the whole vector, so a missing, extra or
// misplaced call fails. Many tests clear it after a first Tick, so that Awake and Start calls from
// the set-up do not mix with the frame under test.
std::vector<std::string> g_calls;

class Recorder : public Component {
public:
    std::string tag;
    explicit Recorder(std::string t = "r") : tag(std::move(t)) {}
    void Awake() override { g_calls.push_back(tag + ".Awake"); }
    void Start() override { g_calls.push_back(tag + ".Start"); }
    void Update() override { g_calls.push_back(tag + ".Update"); }
    void OnDestroy() override { g_calls.push_back(tag + ".OnDestroy"); }
};

// A component without an Update of its own.
class RecorderlessWidget : public Component {};

// Records its Update, then does something to the trees.
class Actor : public Component {
public:
    std::string tag;
    std::function<void()> act;
    explicit Actor(std::string t = "act") : tag(std::move(t)) {}
    // Writes its own entry before running act, so calls that act sets off, such as the Awake of a
    // new component, stand after "act.Update" in the log. An empty act makes it a plain recorder.
    void Update() override {
        g_calls.push_back(tag + ".Update");
        if (act) act();
    }
};

// Claims in Awake, which AddComponent runs at once on an active object. A second Keeper therefore
// makes its claim while a scene is still being built, before any Tick.
class Keeper : public SingleInstance<Keeper> {
public:
    bool claimed = false;
    void Awake() override { claimed = ClaimInstance(); }
};

// GoogleTest builds a new fixture, and with it a new Engine, for each test. The engine is a member
// so that it exists before the test body calls Object::Create, which takes no engine yet places
// objects in its trees. g_calls is global and outlives the fixture, hence the clear in SetUp.
struct ObjectsTest : ::testing::Test {
    void SetUp() override { g_calls.clear(); }
    Engine engine;
};

}  // namespace

TEST_F(ObjectsTest, LifecycleRunsAwakeAtOnceStartBeforeFirstUpdateAndDestroyAtFrameEnd) {
    Object* o = Object::Create("A");
    o->AddComponent<Recorder>("a");
    // No Tick has run yet, so Awake must have happened inside AddComponent.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake"}));
    engine.Tick(0.016);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.Start", "a.Update"}));

    // The weak reference is what may be asked after the next Tick; the plain pointer o dangles
    // once the object is gone.
    Ref<Object> ref(o);
    o->Destroy();
    EXPECT_TRUE(ref) << "destroy is deferred to the end of the frame";
    g_calls.clear();
    engine.Tick(0.016);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.OnDestroy"})) << "a marked object gets no Update";
    EXPECT_FALSE(ref);
}

TEST_F(ObjectsTest, InactiveObjectsWaitForAwakeAndGetNoUpdate) {
    Object* parent = Object::Create("P");
    parent->SetActive(false);
    // The child itself is active; only its parent is hidden. Awake must depend on the whole chain
    // above an object, not on its own switch alone.
    Object* child = Object::Create("C", parent);
    child->AddComponent<Recorder>("c");
    engine.Tick(0.016);
    EXPECT_TRUE(g_calls.empty());
    parent->SetActive(true);
    engine.Tick(0.016);
    // The log is read only after the Tick, so this fixes the order of the three calls but not
    // whether Awake already ran inside SetActive.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.Awake", "c.Start", "c.Update"}));
}

// The frame walks only the branches that hold something with an Update: moving, adding and
// destroying such components deep in a tree keeps every one of them called, once.
TEST_F(ObjectsTest, UpdatesReachComponentsDeepInTreesThatMoveAndShrink) {
    Object* left = Object::Create("L");
    Object* right = Object::Create("R");
    Object* deep = Object::Create("D", Object::Create("M", left));
    Object* leaf = Object::Create("Leaf", deep);
    // The recorder sits four levels down, at L/M/D/Leaf, so its Update is reached only if each
    // object above it knows that its branch holds one. The Tick below uses up x.Start before the
    // log is cleared.
    leaf->AddComponent<Recorder>("x");
    Object::Create("Plain", right)->AddComponent<RecorderlessWidget>();
    engine.Tick(0.016);
    g_calls.clear();
    // Moves D with everything under it: L and M must stop counting x, and R must start to.
    deep->SetParent(right);
    engine.Tick(0.016);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"x.Update"})) << "moved with its branch";
    auto* y = Object::Create("Y", left)->AddComponent<Recorder>("y");
    engine.Tick(0.016);
    g_calls.clear();
    engine.Tick(0.016);
    // y was created after x but comes first, because the walk follows the tree: L stands before R
    // under the scene root.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"y.Update", "x.Update"}));
    // Two ways of losing an Update: y goes as a component and its object Y stays, while leaf goes
    // as a whole object. D is then left without any, and Z below has to make its branch count
    // again.
    y->Destroy();
    leaf->Destroy();
    engine.Tick(0.016);
    g_calls.clear();
    Object::Create("Z", deep)->AddComponent<Recorder>("z");
    engine.Tick(0.016);
    g_calls.clear();
    engine.Tick(0.016);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"z.Update"})) << "the branch lost one and gained another";
}

// The frame keeps a list of what to update while the trees keep their shape. An Update that
// changes them mid-frame must still leave every other component updated as the trees now
// stand: hidden or destroyed ones not at all, one shown or added after it in the same frame,
// and none twice.
TEST_F(ObjectsTest, AnUpdateThatChangesTheTreesLeavesTheRestOfTheFrameAsTheTreesNowStand) {
    Object* first = Object::Create("First");
    auto* actor = first->AddComponent<Actor>("act");
    Object* hidden = Object::Create("Hidden");
    hidden->AddComponent<Recorder>("h");
    Object* doomed = Object::Create("Doomed");
    auto* d = doomed->AddComponent<Recorder>("d");
    Object* later = Object::Create("Later");
    later->AddComponent<Recorder>("l");
    Object* shown = Object::Create("Shown");
    shown->AddComponent<Recorder>("s");
    engine.Tick(0.016);
    // Shown has already had its Start in the Tick above. The frame that follows with it hidden
    // lets the engine settle on a list without it, so showing it mid-frame really is a change to
    // that list.
    shown->SetActive(false);
    engine.Tick(0.016);
    g_calls.clear();

    // The lambdas capture the test's locals by reference, which works because they run only inside
    // Tick calls made from this body.
    actor->act = [&] {
        hidden->SetActive(false);
        d->Destroy();
        shown->SetActive(true);
        first->SetAsLastSibling();  // behind everything: must not run a second time
    };
    engine.Tick(0.016);
    // Order at the start is First, Hidden, Doomed, Later, Shown. h and d lose their Updates
    // although they were due in this frame, s gains one without a second Start, and d.OnDestroy
    // waits until the Updates are over.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"act.Update", "l.Update", "s.Update", "d.OnDestroy"}));

    g_calls.clear();
    actor->act = [&] { Object::Create("New", later)->AddComponent<Recorder>("n"); };
    engine.Tick(0.016);
    // First now stands last, so act runs after l and s. New is created under Later, a place the
    // frame has already passed: it gets Awake at once, but its Start and Update wait for the next
    // frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"l.Update", "s.Update", "act.Update", "n.Awake"}));
    g_calls.clear();
    actor->act = [&] { shown->AddComponent<Recorder>("s2"); };  // to an object already there
    engine.Tick(0.016);
    // n.Start comes ahead of every Update, even that of l, which precedes n in the tree: pending
    // Starts run first, then the Updates. s2 joins an object already passed and so gets only its
    // Awake here.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"n.Start", "l.Update", "n.Update", "s.Update", "act.Update", "s2.Awake"}));
    g_calls.clear();
    actor->act = nullptr;
    engine.Tick(0.016);
    // s2 follows s because both sit on Shown and s was added first.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"s2.Start", "l.Update", "n.Update", "s.Update", "s2.Update", "act.Update"}));

    // The last in the list shows one lying after it.
    Object* tail = Object::Create("Tail");
    tail->AddComponent<Recorder>("t");
    engine.Tick(0.016);
    tail->SetActive(false);
    engine.Tick(0.016);
    g_calls.clear();
    // Actor is the last one updated at this point, so a frame that stopped at the end of its old
    // list would miss t. Having started earlier, t gets an Update and no second Start.
    actor->act = [&] { tail->SetActive(true); };
    engine.Tick(0.016);
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"l.Update", "n.Update", "s.Update", "s2.Update", "act.Update", "t.Update"}));
}

// What the drawing walk relies on to skip a branch: each object's count of drawing components
// over its subtree, kept through adds, moves and destroys, is what counting afresh gives.
std::uint32_t CountDrawers(const Object& o) {
    std::uint32_t n = 0;
    for (const auto& c : o.components()) {
        // These kinds have to match the ones the engine counts in treeDrawers; a new drawing
        // component needs adding here too. Components count whether or not they are enabled or
        // their object is shown.
        if (Component::As<Image>(c.get()) || Component::As<Label>(c.get()) || Component::As<SpriteTint>(c.get()) ||
            Component::As<ParticleEffect>(c.get())) {
            ++n;
        }
    }
    for (const auto& child : o.children()) n += CountDrawers(*child);
    return n;
}

// Compares at every object rather than just at the root, so a wrong count halfway down is found
// and reported by the object's name. Each level counts its subtree afresh, which is fine for trees
// this small.
void ExpectDrawerCounts(const Object& o, const std::string& when) {
    EXPECT_EQ(o.treeDrawers(), CountDrawers(o)) << o.name() << " " << when;
    for (const auto& child : o.children()) ExpectDrawerCounts(*child, when);
}

TEST_F(ObjectsTest, DrawerCountsFollowAddsMovesAndDestroys) {
    Object* left = Object::Create("L");
    Object* right = Object::Create("R");
    Object* deep = Object::Create("D", Object::Create("M", left));
    deep->AddComponent<RectTransform>();
    deep->AddComponent<Image>();
    Object::Create("Text", deep)->AddComponent<Label>();
    right->AddComponent<RecorderlessWidget>();
    Object* burst = Object::Create("Burst", right);
    burst->AddComponent<ParticleEffect>();
    // Looks at both roots each time, because a branch moved between them must leave one total and
    // enter the other.
    const auto check = [&](const std::string& when) {
        ExpectDrawerCounts(engine.sceneRoot(), when);
        ExpectDrawerCounts(engine.persistentRoot(), when);
    };
    check("built");
    EXPECT_EQ(left->treeDrawers(), 2u);
    EXPECT_EQ(right->treeDrawers(), 1u);
    // D takes its Image and the Label below it along: left drops from 2 to 0, and right rises from
    // 1 to 3.
    deep->SetParent(burst);
    check("moved");
    EXPECT_EQ(left->treeDrawers(), 0u) << "a branch with nothing to draw";
    // Removal is deferred, so the count is checked only after the Tick.
    deep->GetComponent<Image>()->Destroy();
    engine.Tick(0.016);
    check("a component destroyed");
    // A mere reorder must leave the counts alone. The tint then gives left one drawer again, which
    // is the single one remaining in the scene at the end.
    burst->SetSiblingIndex(0);
    Object::Create("Tint", left)->AddComponent<SpriteTint>();
    burst->DontDestroyOnLoad();
    check("to the persistent tree");
    burst->Destroy();
    engine.Tick(0.016);
    check("an object destroyed");
    EXPECT_EQ(engine.sceneRoot().treeDrawers(), 1u);
}

TEST_F(ObjectsTest, EveryDrawnChangeMarksItsObjectAndWhatIsAboveButNotItsSiblings) {
    // Top / Mid / {Leaf, Sibling}; Leaf carries one widget of each drawn kind.
    Object* top = Object::Create("Top");
    Object* mid = Object::Create("Mid", top);
    Object* leaf = Object::Create("Leaf", mid);
    Object* sibling = Object::Create("Sibling", mid);
    Object* other = Object::Create("Other");
    auto* rect = leaf->AddComponent<RectTransform>();
    auto* image = leaf->AddComponent<Image>();
    auto* label = leaf->AddComponent<Label>();
    auto* group = leaf->AddComponent<FadeGroup>();
    auto* button = leaf->AddComponent<Button>();
    auto* tint = leaf->AddComponent<SpriteTint>();
    auto* burst = leaf->AddComponent<ParticleEffect>();
    Object* child = Object::Create("Child", leaf);
    // The rows run in order on the same objects and build on each other. The child added as "New"
    // matters to the reorder row: after moving away and back, child stands behind New, so making
    // it first is a real change. A row that wrote the value already set would mark nothing and
    // fail.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"anchorMin", [&] { rect->anchorMin = {0, 0}; }},
        {"anchorMax", [&] { rect->anchorMax = {1, 1}; }},
        {"pivot", [&] { rect->pivot.SetX(0); }},
        {"anchoredPosition", [&] { rect->anchoredPosition.SetY(12); }},
        {"sizeDelta", [&] { rect->sizeDelta = Vec2{101, 100}; }},
        {"sprite", [&] { image->sprite = "cash"; }},
        {"color", [&] { image->color = Color{1, 0, 0, 1}; }},
        {"fillMethod", [&] { image->fillMethod = FillMethod::Vertical; }},
        {"fillAmount", [&] { image->fillAmount = 0.5f; }},
        {"preserveAspect", [&] { image->preserveAspect = true; }},
        {"flipHorizontal", [&] { image->flipHorizontal = true; }},
        {"text", [&] { label->SetText("12"); }},
        {"font size", [&] { label->SetFontSize(20); }},
        {"label colour", [&] { label->SetColor(Color{0, 1, 0, 1}); }},
        {"alpha", [&] { group->alpha = 0.5f; }},
        {"group interactable", [&] { group->interactable = false; }},
        {"button interactable", [&] { button->interactable = false; }},
        {"pressedLook", [&] { button->pressedLook = true; }},
        {"tint sprite", [&] { tint->sprite = "cloud"; }},
        {"tint colour", [&] { tint->color = Color{0, 0, 1, 1}; }},
        {"a burst", [&] { burst->Play(); }},
        {"a component switched off", [&] { image->SetEnabled(false); }},
        {"a component added", [&] { leaf->AddComponent<RecorderlessWidget>(); }},
        {"a component destroyed", [&] { tint->Destroy(); }},
        {"hidden", [&] { leaf->SetActive(false); }},
        {"shown", [&] { leaf->SetActive(true); }},
        {"a child added", [&] { Object::Create("New", leaf); }},
        {"a child moved away", [&] { child->SetParent(other); }},
        {"a child moved in", [&] { child->SetParent(leaf); }},
        {"a child reordered", [&] { child->SetAsFirstSibling(); }},
        {"a child destroyed", [&] { child->Destroy(); }},
    };
    for (const auto& [what, change] : changes) {
        // Starting a new walk for each row gives a fresh stamp to compare with, so marks left by
        // the previous row no longer count. An object is unmarked while its own stamp is not above
        // this one.
        const std::uint64_t drawn = Object::BeginDrawWalk();
        const auto unmarked = [&](const Object* o) { return o->drawChangedAt() <= drawn; };
        // Checked before the change, since otherwise a stale mark could pass for the effect of
        // this row.
        ASSERT_TRUE(unmarked(leaf) && unmarked(mid) && unmarked(top)) << what;
        change();
        // No Tick runs in this loop, so even the deferred Destroy rows must mark at the moment of
        // the call.
        EXPECT_FALSE(unmarked(leaf)) << what;
        EXPECT_FALSE(unmarked(mid) || unmarked(top)) << what << ": the objects above";
        EXPECT_TRUE(unmarked(sibling)) << what << ": a sibling";
    }
    // Setting what a widget already shows marks nothing.
    const std::uint64_t drawn = Object::BeginDrawWalk();
    // These values repeat what the table above left behind: y is 12, the text "12", leaf shown,
    // image switched off. Changing such a row means changing its counterpart here.
    rect->anchoredPosition.SetY(12);
    image->sprite = "cash";
    image->fillAmount = 0.5f;
    label->SetText("12");
    label->SetFontSize(20);
    group->alpha = 0.5f;
    leaf->SetActive(true);
    image->SetEnabled(false);
    EXPECT_LE(leaf->drawChangedAt(), drawn);
}

TEST_F(ObjectsTest, ChildrenKeepTheirOrderAndPathsFindThem) {
    Object* list = Object::Create("List");
    Object* a = Object::Create("a", list);
    Object* b = Object::Create("b", list);
    // The order goes from a, b to a, c, b; moving a to the end then gives c, b, a.
    Object* c = Object::Create("c", list, 1);  // between a and b
    EXPECT_EQ(c->siblingIndex(), 1);
    a->SetAsLastSibling();
    EXPECT_EQ(list->child(0), c);
    EXPECT_EQ(list->child(1), b);
    EXPECT_EQ(list->child(2), a);
    Object* deep = Object::Create("deep", b);
    EXPECT_EQ(engine.Find("List/b/deep"), deep);
    EXPECT_EQ(deep->Path(), "List/b/deep");
    // One missing step in the middle makes the whole path fail, though List exists and b holds a
    // "deep". Paths start below the scene root and do not name it.
    EXPECT_EQ(engine.Find("List/x/deep"), nullptr);
    deep->SetParent(a, 0);
    EXPECT_EQ(engine.Find("List/a/deep"), deep);
}

TEST_F(ObjectsTest, ReferencesToComponentsEmptyWhenTheirObjectGoes) {
    Object* o = Object::Create("A");
    Ref<Recorder> r(o->AddComponent<Recorder>());
    // Destroying an unrelated object first shows that r is emptied by the loss of its own object,
    // not by any destroy.
    Object::Create("Other")->Destroy();
    engine.Tick(0.016);
    ASSERT_TRUE(r);
    o->Destroy();
    engine.Tick(0.016);
    EXPECT_EQ(r.get(), nullptr);
}

TEST_F(ObjectsTest, SecondSingleInstanceDestroysItsOwnObjectAndSurvivesSceneLoads) {
    engine.RegisterScene("one", [] {
        Object::Create("Keeper")->AddComponent<Keeper>();
        Object::Create("Scenery");
    });
    engine.RegisterScene("two", [] { Object::Create("Keeper")->AddComponent<Keeper>(); });
    engine.LoadScene("one");
    Keeper* first = Keeper::instance;
    // No Tick has run, so LoadScene must have built the scene and run Awake before returning.
    ASSERT_NE(first, nullptr);
    engine.LoadScene("two");
    // The duplicate's object is destroyed at the end of a frame, so it can only be counted as gone
    // after this Tick.
    engine.Tick(0.016);
    EXPECT_EQ(Keeper::instance, first);
    EXPECT_EQ(engine.Find("Scenery"), nullptr);
    // Both calls collect into one vector, so a second Keeper is found whichever tree it ended up
    // in.
    std::vector<Keeper*> keepers;
    engine.persistentRoot().GetComponentsInChildren(keepers, true);
    engine.sceneRoot().GetComponentsInChildren(keepers, true);
    EXPECT_EQ(keepers.size(), 1u) << "the duplicate's object is gone";
}

TEST_F(ObjectsTest, BackgroundLoadReportsProgressUpToNinetyPercentThenBuilds) {
    bool built = false;
    engine.RegisterScene("main", [&] { built = true; });
    auto load = engine.LoadSceneAsync("main");
    float last = 0;
    // Each Tick moves the load on. The cap of ten ends the test if it never finishes, and the
    // checks inside hold only for turns in which it is not done yet.
    for (int i = 0; i < 10 && !load->isDone; ++i) {
        EXPECT_FALSE(built);
        EXPECT_LE(load->progress, 0.9f);
        EXPECT_GE(load->progress, last);
        last = load->progress;
        engine.Tick(0.016);
    }
    EXPECT_TRUE(built);
    EXPECT_TRUE(load->isDone);
    // last is the progress read before the finishing Tick, so 0.9 must have been visible for at
    // least one turn before the scene is built.
    EXPECT_FLOAT_EQ(last, 0.9f);
}

TEST_F(ObjectsTest, AnObjectHiddenBeforeItsFirstFrameStartsWhenShown) {
    Object* row = Object::Create("Row");
    row->AddComponent<Recorder>("row");
    row->SetActive(false);  // as the floor list hides the rows of other buildings
    engine.Tick(0.016);
    engine.Tick(0.016);
    // Awake ran in AddComponent, before the row was hidden. Start stays pending over any number of
    // hidden frames, here two, and must neither be lost nor bring a second Awake when the row is
    // shown.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"row.Awake"}));
    row->SetActive(true);
    engine.Tick(0.016);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"row.Awake", "row.Start", "row.Update"}));
}

// Drawing only what changed: random sequences of changes drawn both ways, with the damage
// of each frame (pictures of what lies under changing commands and behind backdrops
// included) and as a full redraw, must give the same pixels; a frame without changes draws
// nothing; a small change draws a small area, and one behind something opaque none; a
// popup's backdrop holds what lies behind it still.
#include <gtest/gtest.h>

#include <random>

#include "platform/harness.h"
#include "platform/object.h"
#include "platform/ui.h"
#include "tests/desktop/offscreen.h"

namespace engine {
namespace {

using desktop_test::Offscreen;

// Gives the new object a RectTransform at once, placed by its top-left corner and size. ChangeOne
// counts on that: it uses the RectTransform of whichever widget it picks without a null check, so
// widgets must be made through here.
Object* Box(Object* parent, const std::string& name, float x, float y, float w, float h) {
    Object* o = Object::Create(name, parent);
    o->AddComponent<RectTransform>()->PlaceTopLeft(x, y, w, h);
    return o;
}

// AddWidget and ChangeOne index this with Pick(0, 5), so those two ranges have to follow when a
// name is added or removed.
const char* const kSprites[] = {"progress_fill", "popup_panel", "button_primary", "floor_shop", "cash", "row_wall"};

// A screen of random widgets that a seeded sequence of changes keeps altering.
class Scene {
public:
    // The generator is seeded once and drives both the building and the later changes, so a
    // failing seed can be run again. It starts with 48 widgets: 14 under the root, three in each
    // of the ten rows and four in the popup. The view, the rows, the popup and its backdrop are
    // not among them, so ChangeOne never picks those for moving or destroying.
    explicit Scene(unsigned seed) : rng_(seed) {
        root_ = Object::Create("Root");
        for (int i = 0; i < 14; ++i) AddWidget(root_);
        Object* view = Box(root_, "View", 0, 700, 1080, 600);
        scroll_ = view->AddComponent<ScrollView>();
        Object* viewport = Box(view, "Viewport", 40, 0, 1000, 600);
        scroll_->viewport = viewport->GetComponent<RectTransform>();
        Object* content = Object::Create("Content", viewport);
        auto* rect = content->AddComponent<RectTransform>();
        rect->StretchWidth(0, 0);
        scroll_->content = rect;
        content->AddComponent<VerticalLayout>()->spacing = 10;
        for (int i = 0; i < 10; ++i) {
            Object* row = Box(content, "Row", 0, 0, 1000, 150);
            row->AddComponent<Image>()->sprite = "row_wall";
            for (int j = 0; j < 3; ++j) AddWidget(row);
        }
        Object* popup = Box(root_, "Popup", 0, 0, 1080, 1920);
        popupGroup_ = popup->AddComponent<FadeGroup>();
        Object* dim = Box(popup, "Backdrop", 0, 0, 1080, 1920);
        // Translucent over the full 1080 by 1920, so what lies behind the popup shows through and
        // has to be right in the pixels too.
        dim->AddComponent<Image>()->color = {0, 0, 0, 0.55f};
        for (int i = 0; i < 4; ++i) AddWidget(popup);
        // Starts closed; case 11 of ChangeOne is what opens it, so the tree is first drawn without
        // a backdrop.
        popup->SetActive(false);
    }

    // One to three random changes.
    void Change() {
        const int n = Pick(1, 3);
        for (int i = 0; i < n; ++i) ChangeOne();
    }

private:
    // Both ends are included: Pick(0, 2) gives 0, 1 or 2, and lo must not be above hi.
    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    float Unit() { return std::uniform_real_distribution<float>(0, 1)(rng_); }
    // One colour in three gets a random alpha and the rest are opaque, so that both hiding and
    // blending occur. The braces evaluate left to right, which keeps the order of the random draws
    // fixed.
    Color AnyColour() { return {Unit(), Unit(), Unit(), Pick(0, 2) == 0 ? Unit() : 1.0f}; }

    void AddWidget(Object* parent) {
        // Positions reach 900 by 1700 and sizes 530 by 430, whatever the parent. A widget can
        // therefore hang over the edge of the screen, at up to 900 + 530 = 1430 across, or lie far
        // outside the 150-high row that holds it.
        Object* o = Box(parent, "W" + std::to_string(widgets_.size()), Unit() * 900, Unit() * 1700, 30 + Unit() * 500,
                        30 + Unit() * 400);
        switch (Pick(0, 4)) {
            case 0: o->AddComponent<Image>()->color = AnyColour(); break;
            case 1: {
                auto* image = o->AddComponent<Image>();
                image->sprite = kSprites[Pick(0, 5)];
                image->color = Pick(0, 1) ? Color{1, 1, 1, 1} : AnyColour();
                image->fillMethod = static_cast<FillMethod>(Pick(0, 2));
                image->fillAmount = Unit();
                image->preserveAspect = Pick(0, 1) == 1;
                break;
            }
            case 2: {
                auto* label = o->AddComponent<Label>();
                label->SetText(Pick(0, 1) ? "Profit $" + std::to_string(Pick(1, 99999)) : "A long line of text that wraps");
                label->SetFontSize(static_cast<float>(Pick(20, 90)));
                label->SetColor(AnyColour());
                break;
            }
            case 3: {
                o->AddComponent<Image>()->sprite = "button_primary";
                o->AddComponent<Button>()->interactable = Pick(0, 3) != 0;
                // This child is not put into widgets_, so it is never picked itself and changes
                // only along with its button.
                auto* label = Object::Create("Text", o)->AddComponent<Label>();
                label->SetText("Buy");
                break;
            }
            // Takes the remaining value, 4: a group whose alpha covers a child image, with a
            // particle effect that case 8 of ChangeOne plays.
            default: {
                o->AddComponent<FadeGroup>()->alpha = Unit();
                Box(o, "Inner", 10, 10, 100, 100)->AddComponent<Image>()->color = AnyColour();
                auto* effect = o->AddComponent<ParticleEffect>();
                effect->count = 6;
                break;
            }
        }
        widgets_.push_back(o);
    }

    // Needs at least one widget, as an empty list would ask Pick for the range 0 to -1.
    Object* AnyWidget() {
        return widgets_[static_cast<std::size_t>(Pick(0, static_cast<int>(widgets_.size()) - 1))];
    }

    // Makes one of 19 equally likely picks on a random widget. Several cases look for a component
    // and do nothing when the widget lacks it, such as a new text on a plain image, so a call may
    // leave the scene as it was.
    void ChangeOne() {
        Object* w = AnyWidget();
        auto* rect = w->GetComponent<RectTransform>();
        switch (Pick(0, 18)) {
            case 0: rect->anchoredPosition.SetX(rect->anchoredPosition->x + static_cast<float>(Pick(-40, 40))); break;
            case 1: rect->anchoredPosition.SetY(rect->anchoredPosition->y + static_cast<float>(Pick(-40, 40))); break;
            case 2: rect->sizeDelta.SetX(20 + Unit() * 600); break;
            case 3:
                if (auto* image = w->GetComponent<Image>()) {
                    image->color = AnyColour();
                } else if (auto* label = w->GetComponent<Label>()) {
                    label->SetColor(AnyColour());
                }
                break;
            case 4:
                if (auto* image = w->GetComponent<Image>()) image->fillAmount = Unit();
                break;
            case 5:
                if (auto* label = w->GetComponent<Label>()) label->SetText("$" + std::to_string(Pick(0, 1000000)));
                break;
            case 6: w->SetActive(!w->activeSelf()); break;
            case 7: w->SetAsLastSibling(); break;
            case 8:
                if (auto* group = w->GetComponent<FadeGroup>()) group->alpha = Unit();
                if (auto* effect = w->GetComponent<ParticleEffect>()) effect->Play();
                break;
            case 9:
                if (auto* button = w->GetComponent<Button>()) {
                    button->pressedLook = !button->pressedLook;
                    if (Pick(0, 1)) button->interactable = !button->interactable;
                }
                break;
            case 10: scroll_->ScrollBy(static_cast<float>(Pick(-300, 300))); break;
            case 11: {
                // A closed popup is opened. An open one is closed one time in three, and otherwise
                // gets full alpha or a random one, so a backdrop is met appearing, leaving, steady
                // and fading.
                Object& popup = popupGroup_->object();
                if (!popup.activeSelf()) {
                    popup.SetActive(true);
                } else if (Pick(0, 2) == 0) {
                    popup.SetActive(false);
                } else {
                    popupGroup_->alpha = Pick(0, 1) ? 1.0f : Unit();
                }
                break;
            }
            case 12:
                if (widgets_.size() > 8) {
                    w->Destroy();  // with any widgets inside it: they are gone after this frame
                    // The list holds plain pointers, so the doomed ones must leave it now: another
                    // change of the same frame could pick them, and after the frame they would
                    // dangle. Testing destroyPending instead of comparing with w also drops the
                    // widgets nested inside w.
                    std::erase_if(widgets_, [](Object* o) { return o->destroyPending(); });
                }
                break;
            case 13: {
                // Moved with everything inside it, under the root or another widget not inside it.
                Object* to = Pick(0, 2) == 0 ? root_ : AnyWidget();
                // Climbs from the chosen parent to the top. Meeting w on the way, or at the first
                // step when w itself was chosen, means the move would close a loop in the tree, so
                // the root is taken instead. With w = W2 and W5 inside it, choosing W5 climbs W5,
                // W2 and ends at the root.
                for (Object* up = to; up != nullptr; up = up->parent()) {
                    if (up == w) to = root_;
                }
                w->SetParent(to);
                break;
            }
            case 15:
                if (auto* image = w->GetComponent<Image>()) {
                    if (Pick(0, 1)) image->sprite = kSprites[Pick(0, 5)];
                    image->flipHorizontal = Pick(0, 1) == 1;
                    image->preserveAspect = Pick(0, 1) == 1;
                } else if (auto* label = w->GetComponent<Label>()) {
                    label->SetFontSize(static_cast<float>(Pick(20, 90)));
                }
                break;
            case 16: {
                // A widget's component switched off or on, or one of them destroyed alone.
                const auto& components = w->components();
                Component* c = components[static_cast<std::size_t>(Pick(0, static_cast<int>(components.size()) - 1))].get();
                // The RectTransform may be switched off but is never destroyed, because every
                // later call of ChangeOne uses it. It also keeps the component list from running
                // empty, which the Pick above relies on.
                if (Pick(0, 5) == 0 && c != rect) {
                    c->Destroy();
                } else {
                    c->SetEnabled(!c->enabled());
                }
                break;
            }
            case 17:
                // The lower anchors fall in 0 to 0.5 and the upper ones in 0.5 to 1, so the
                // minimum never passes the maximum on either axis.
                rect->anchorMin = {Unit() * 0.5f, Unit() * 0.5f};
                rect->anchorMax = {0.5f + Unit() * 0.5f, 0.5f + Unit() * 0.5f};
                rect->pivot = {Unit(), Unit()};
                break;
            case 18:
                if (auto* group = w->GetComponent<FadeGroup>()) group->interactable = !group->interactable;
                break;
            // Also takes 14, which has no case of its own. Half of the new widgets go under the
            // root and the others beside w, which can put them into a row, the popup or another
            // widget.
            default: AddWidget(Pick(0, 1) ? root_ : w->parent() ? w->parent() : root_); break;
        }
    }

    std::mt19937 rng_;
    Object* root_ = nullptr;
    ScrollView* scroll_ = nullptr;
    FadeGroup* popupGroup_ = nullptr;
    // Not owning. Widgets enter in AddWidget and leave in case 12 of ChangeOne, in the same step
    // that destroys them.
    std::vector<Object*> widgets_;
};

TEST(DamageTracking, RandomChangesDrawTheSamePixelsAsFullRedraws) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        Harness harness;
        Offscreen tracked(360, 720), whole(360, 720);
        // The reference: it draws everything on every frame, so its pixels do not depend on what
        // was tracked before.
        whole.canvas().SetAlwaysFull(true);
        Scene scene(seed);
        for (int frame = 0; frame < 120; ++frame) {
            // Frames 3, 7, 11 and so on make no change, 30 of the 120.
            if (frame % 4 != 3) scene.Change();  // and now and then a frame without changes
            // One step serves both drawings. Stepping again between them would let the two
            // canvases see different states of the scene.
            harness.Step();
            tracked.Draw(harness.engine());
            whole.Draw(harness.engine());
            const auto at = tracked.FirstDifference(whole);
            // Stops at the first wrong pixel, since later frames are drawn on top of this one and
            // would only repeat the error. The seed and frame in the message are enough to find it
            // again.
            ASSERT_FALSE(at.has_value()) << "seed " << seed << ", frame " << frame << ": pixel " << at->first << ","
                                         << at->second;
        }
        // Equal pixels alone would also come from a canvas that redrew everything each time. These
        // counters show that the shortcuts were really taken in each seed's run.
        EXPECT_GT(tracked.counters().framesUnchanged, 0u) << "seed " << seed;
        EXPECT_GT(tracked.counters().underlaysMade, 0u) << "seed " << seed;
        EXPECT_GT(tracked.counters().backdropsMade, 0u) << "seed " << seed;
        EXPECT_LT(tracked.counters().pixelsDrawn, whole.counters().pixelsDrawn) << "seed " << seed;
        // Unchanged subtrees were copied from the last frame rather than walked again.
        EXPECT_GT(tracked.counters().subtreesKept, 0u) << "seed " << seed;
        EXPECT_LT(tracked.counters().objectsWalked, whole.counters().objectsWalked) << "seed " << seed;
    }
}

class DamageCounts : public ::testing::Test {
protected:
    // Rows start every 200 units and are 180 high, which leaves gaps of 20 where the background
    // shows: row 0 covers 0 to 180, row 1 covers 200 to 380. Tests below place their movers by
    // these numbers. The closing Frame() takes the first full drawing, so that a test counts only
    // its own changes.
    void SetUp() override {
        root = Object::Create("Root");
        Box(root, "Background", 0, 0, 1080, 1920)->AddComponent<Image>()->color = {0.3f, 0.5f, 0.7f, 1};
        for (int i = 0; i < 8; ++i) {
            Object* row = Box(root, "Row", 0, 200.0f * i, 1080, 180);
            row->AddComponent<Image>()->sprite = "row_wall";
            bars.push_back(Box(row, "Bar", 300, 120, 600, 40)->AddComponent<Image>());
            bars.back()->sprite = "progress_fill";
            bars.back()->fillMethod = FillMethod::Horizontal;
            bars.back()->fillAmount = 0.5f;
        }
        Frame();
    }
    // Output pixels drawn by one more frame.
    std::uint64_t Frame() {
        // The counter keeps growing over the canvas's life, so one frame's share is the difference
        // across the draw.
        const std::uint64_t before = screen.counters().pixelsDrawn;
        harness.Step();
        screen.Draw(harness.engine());
        return screen.counters().pixelsDrawn - before;
    }
    // The size of the default Offscreen, half the 1080 by 1920 layout each way: 300 by 200 canvas
    // units cover 150 by 100 output pixels.
    std::uint64_t screenPixels() const { return 540u * 960u; }

    Harness harness;
    Offscreen screen;
    Object* root = nullptr;
    std::vector<Image*> bars;
};

TEST_F(DamageCounts, ADriftingCloudWalksItsOwnBranchAndKeepsTheRowsAsTheyWere) {
    Image* cloud = Box(root, "Cloud", 100, 300, 300, 150)->AddComponent<Image>();
    cloud->sprite = "cloud";
    auto* rect = cloud->object().GetComponent<RectTransform>();
    Offscreen whole;
    whole.canvas().SetAlwaysFull(true);
    // Takes in the cloud's arrival, so the loop measures its drift alone.
    Frame();
    for (int frame = 0; frame < 40; ++frame) {
        rect->anchoredPosition.SetX(rect->anchoredPosition->x + 0.7f);
        if (frame == 20) bars[3]->fillAmount = 0.8f;
        // Read before Frame(). The full redraw that follows has counters of its own and does not
        // disturb this one.
        const std::uint64_t walked = screen.counters().objectsWalked;
        Frame();
        whole.Draw(harness.engine());
        // The root and the cloud; on the bar's frame its row and the bar too.
        EXPECT_EQ(screen.counters().objectsWalked - walked, frame == 20 ? 4u : 2u) << "frame " << frame;
        const auto at = screen.FirstDifference(whole);
        ASSERT_FALSE(at.has_value()) << "frame " << frame << ": pixel " << at->first << "," << at->second;
    }
}

TEST_F(DamageCounts, AFrameWithoutChangesDrawsNothing) {
    // A copy, as the counters move on with the next frame.
    const RenderCounters before = screen.counters();
    EXPECT_EQ(Frame(), 0u);
    EXPECT_EQ(screen.counters().framesDrawn, before.framesDrawn);
    EXPECT_EQ(screen.counters().framesUnchanged, before.framesUnchanged + 1);
}

TEST_F(DamageCounts, AMovingBarCostsItsBarNotTheScreen) {
    bars[3]->fillAmount = 0.6f;
    const std::uint64_t one = Frame();
    EXPECT_GT(one, 0u);
    // The bound is 518400 / 40 = 12960 pixels. A whole bar of 600 by 40 units is 300 by 20 = 6000
    // pixels, so it fits even if all of the bar is redrawn. Eight of them make 48000, against
    // 129600 below.
    EXPECT_LT(one, screenPixels() / 40) << "one bar is a small part of the screen";
    for (Image* bar : bars) bar->fillAmount = 0.7f;
    EXPECT_LT(Frame(), screenPixels() / 4) << "every row's bar, still far from the whole screen";
}

TEST_F(DamageCounts, AMoverUnderSomethingOpaqueCostsNothingUntilItShows) {
    Object* cloud = Box(root, "Cloud", 100, 40, 300, 100);
    // The sibling order is the drawing order, and without this the cloud would come last and lie
    // over the rows.
    cloud->SetSiblingIndex(1);  // over the background, under the rows
    cloud->AddComponent<Image>()->sprite = "cash";
    Frame();
    auto* rect = cloud->GetComponent<RectTransform>();
    // From 100 to 150 across, while it stays at 40 to 140 down, inside the first row's 0 to 180.
    rect->anchoredPosition.SetX(rect->anchoredPosition->x + 50);
    EXPECT_EQ(Frame(), 0u) << "wholly behind the first row";
    // Now 150 to 250 down, so it crosses the gap from 180 to 200.
    rect->anchoredPosition.SetY(rect->anchoredPosition->y + 110);  // into the gap between the first two rows
    EXPECT_GT(Frame(), 0u);
    // A new canvas has no earlier frame to build on, so its first drawing is a full one to compare
    // with.
    Offscreen fresh;
    fresh.Draw(harness.engine());
    EXPECT_FALSE(screen.FirstDifference(fresh).has_value());
}

TEST_F(DamageCounts, AMoverBehindSeveralOpaqueThingsCostsOnlyWhatShowsBetweenThem) {
    // A cloud behind the first two rows and the strip that joins them, then sliding down
    // until its lower edge shows in the gap under the second row.
    Object* cloud = Box(root, "Cloud", 100, 60, 300, 200);
    cloud->SetSiblingIndex(1);
    cloud->AddComponent<Image>()->sprite = "cash";
    // Fills the gap between the first two rows. The cloud spans 60 to 260 down, so no single row
    // hides it: only row 0, the strip and row 1 together, covering 0 to 380, do.
    Box(root, "Strip", 0, 180, 1080, 20)->AddComponent<Image>()->color = {0.2f, 0.2f, 0.3f, 1};
    Frame();
    auto* rect = cloud->GetComponent<RectTransform>();
    for (int step = 0; step < 3; ++step) {
        rect->anchoredPosition.SetX(rect->anchoredPosition->x + 55);
        EXPECT_EQ(Frame(), 0u) << "hidden after step " << step;
    }
    // Its bottom 10, 20 (the whole gap) and 30 canvas units below the second row.
    const std::uint64_t cloudPixels = 150u * 100u;
    const float top = rect->anchoredPosition->y;
    // The top was 60, so the cloud ends at 390, 400 and 410, and the second row ends at 380. At
    // most 300 by 20 units show, or 150 by 10 = 1500 pixels, well under the limit of 7500.
    for (float y : {top + 130, top + 140, top + 150}) {
        rect->anchoredPosition.SetY(y);
        const std::uint64_t drawn = Frame();
        EXPECT_GT(drawn, 0u) << "at y " << y;
        EXPECT_LT(drawn, cloudPixels / 2) << "at y " << y;
        Offscreen fresh;
        fresh.Draw(harness.engine());
        const auto at = screen.FirstDifference(fresh);
        ASSERT_FALSE(at.has_value()) << "at y " << y << ": pixel " << at->first << "," << at->second;
    }
}

TEST_F(DamageCounts, AMoverOverStillRowsFindsWhatLiesUnderItDrawnAheadAndMatchesFullRedraws) {
    // A drone sliding across the rows, now and then up a little, over a bar that changes
    // beside its path, under a sign that stays above it and past a hand that bobs beside it.
    Object* drone = Box(root, "Drone", -200, 330, 240, 120);
    drone->AddComponent<Image>()->sprite = "cash";
    Box(root, "Sign", 500, 300, 200, 80)->AddComponent<Image>()->sprite = "button_primary";
    Object* hand = Box(root, "Hand", 300, 500, 80, 80);
    hand->AddComponent<Image>()->sprite = "cash";
    auto* handRect = hand->GetComponent<RectTransform>();
    Offscreen whole;
    whole.canvas().SetAlwaysFull(true);
    Frame();
    whole.Draw(harness.engine());
    auto* rect = drone->GetComponent<RectTransform>();
    const std::uint64_t made = screen.counters().underlaysMade;
    int frames = 0;
    // From -200 to 1060 in steps of 2.7 takes about 467 frames, entering from beyond the left
    // edge.
    for (; rect->anchoredPosition->x < 1060; ++frames) {
        rect->anchoredPosition.SetX(rect->anchoredPosition->x + 2.7f);
        if (frames % 50 == 49) rect->anchoredPosition.SetY(rect->anchoredPosition->y - 7);
        // Changes on every frame, apart from the drone's path, and stays below a full bar: about
        // 0.77 at the end.
        bars[4]->fillAmount = 0.3f + 0.001f * static_cast<float>(frames);
        if (frames % 3 == 0) {
            // Among multiples of three, even and odd alternate, so the hand goes 2 back at frame
            // 0, 2 forward at frame 3, and so on without wandering off.
            const float step = frames % 2 ? 2.0f : -2.0f;
            handRect->anchoredPosition.SetX(handRect->anchoredPosition->x + step);
            handRect->anchoredPosition.SetY(handRect->anchoredPosition->y + step);
        }
        EXPECT_GT(Frame(), 0u);
        whole.Draw(harness.engine());
        const auto at = screen.FirstDifference(whole);
        ASSERT_FALSE(at.has_value()) << "frame " << frames << ": pixel " << at->first << "," << at->second;
    }
    // With about 467 frames, fewer than 58 pictures may be made. One made anew for each step of
    // the drone would break this by far.
    EXPECT_LT(screen.counters().underlaysMade - made, static_cast<std::uint64_t>(frames) / 8)
        << "what lies under the drone is drawn for many of its steps at once";
}

TEST_F(DamageCounts, ABobbingTagWhoseTextStepsOnOtherFramesKeepsWhatLiesUnderItAndMatchesFullRedraws) {
    // A price tag over a row's dark piece of furniture, its text a little lower inside it: as
    // the tag bobs, the tag and its text each step a pixel on frames of their own.
    auto* piece = Box(root, "Piece", 380, 400, 190, 120)->AddComponent<Image>();
    piece->sprite = "floor_shop";
    piece->color = {0, 0, 0, 1};
    Object* tag = Box(root, "Tag", 400, 420, 146, 52);
    tag->AddComponent<Image>()->sprite = "button_primary";
    // One unit is half an output pixel. With the tag at 420, or pixel 210, its text starts at 423,
    // or 211.5, so the two do not reach the next whole pixel on the same frame.
    auto* text = Box(tag, "Text", 6, 3, 134, 46)->AddComponent<Label>();
    text->SetText("$1.25Mi");
    auto* rect = tag->GetComponent<RectTransform>();
    Offscreen whole;
    whole.canvas().SetAlwaysFull(true);
    Frame();
    whole.Draw(harness.engine());
    const RenderCounters before = screen.counters();
    int frames = 0;
    for (int cycle = 0; cycle < 3; ++cycle) {
        for (float dy : {0.0f, -1.0f, -2.0f, -3.0f, -4.0f, -5.0f, -6.0f, -7.0f, -8.0f, -7.0f, -6.0f, -5.0f, -4.0f,
                         -3.0f, -2.0f, -1.0f}) {
            rect->anchoredPosition.SetY(420 + dy);
            // Some steps move nothing by a whole pixel, and the very first one sets the position
            // the tag already has. Those are not counted, so the share at the end is taken of
            // drawn frames only.
            if (Frame() == 0) continue;
            ++frames;
            whole.Draw(harness.engine());
            const auto at = screen.FirstDifference(whole);
            ASSERT_FALSE(at.has_value()) << "cycle " << cycle << ", dy " << dy << ": pixel " << at->first << ","
                                         << at->second;
        }
    }
    // Used, not made: more than three in four of the drawn frames must have started from a kept
    // picture.
    EXPECT_GT(screen.counters().underlaysUsed - before.underlaysUsed, static_cast<std::uint64_t>(frames) * 3 / 4)
        << "the row under the tag is drawn once for most of its steps";
}

TEST_F(DamageCounts, ABackdropHoldsWhatLiesBehindStillAndLooksLikeAFullRedraw) {
    Object* popup = Box(root, "Popup", 0, 0, 1080, 1920);
    Box(popup, "Backdrop", 0, 0, 1080, 1920)->AddComponent<Image>()->color = {0, 0, 0, 0.55f};
    Box(popup, "Panel", 140, 500, 800, 700)->AddComponent<Image>()->sprite = "popup_panel";
    Frame();
    Frame();  // the backdrop has stayed the same for a frame: its picture is made
    EXPECT_EQ(screen.counters().backdropsMade, 1u);
    {
        // Compared before the bar below changes, while the kept picture and the scene still agree.
        Offscreen fresh;  // draws the whole tree once, with no picture
        fresh.Draw(harness.engine());
        EXPECT_FALSE(screen.FirstDifference(fresh).has_value());
    }
    bars[2]->fillAmount = 0.9f;
    EXPECT_EQ(Frame(), 0u) << "behind the backdrop nothing is drawn";
    // Added last under the root, so it lies over the first popup, and it too needs two frames
    // before its picture is made.
    Object* second = Box(root, "Second", 0, 0, 1080, 1920);
    Box(second, "Backdrop", 0, 0, 1080, 1920)->AddComponent<Image>()->color = {0, 0, 0, 0.55f};
    Frame();
    Frame();
    EXPECT_EQ(screen.counters().backdropsMade, 2u) << "a second popup puts its picture on the first";
    second->Destroy();
    Frame();
    // The count standing still is the proof: the first picture was kept while the second was in
    // use.
    EXPECT_EQ(screen.counters().backdropsMade, 2u) << "closing it goes back to the first one's picture";
    popup->Destroy();
    // With no backdrop left the kept picture no longer serves, and the exact pixel count shows
    // that nothing of it is reused.
    EXPECT_EQ(Frame(), screenPixels()) << "the last popup closed: the whole screen is drawn again";
    Offscreen fresh;
    fresh.Draw(harness.engine());
    EXPECT_FALSE(screen.FirstDifference(fresh).has_value()) << "and shows the bar that moved meanwhile";
}

}  // namespace
}  // namespace engine

// Drawing of the widget trees on an offscreen software renderer: what shows where, and
// what the text cache makes again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/display_options.h"
#include "platform/harness.h"
#include "platform/object.h"
#include "platform/ui.h"
#include "tests/desktop/offscreen.h"

namespace engine {
namespace {

using desktop_test::Offscreen;

// Positions are in units of the 1080 x 1920 canvas, measured from the parent's top left corner.
// Later components rely on the RectTransform added here, so the other helpers build on this one. A
// null parent makes a top-level object.
Object* Box(Object* parent, const char* name, float x, float y, float w, float h) {
    Object* o = Object::Create(name, parent);
    o->AddComponent<RectTransform>()->PlaceTopLeft(x, y, w, h);
    return o;
}

// With no sprite set, the image is a plain rectangle of its colour. The Image is returned so that
// a test can alter it; its object is reached through object().
Image* Flat(Object* parent, const char* name, float x, float y, float w, float h, Color c) {
    auto* image = Box(parent, name, x, y, w, h)->AddComponent<Image>();
    image->color = c;
    return image;
}

// The box is as wide as the canvas, so under a parent at x = 0 the centred text sits around x =
// 540. y counts from the parent's top.
Label* Text(Object* parent, const char* name, const std::string& text, float y) {
    auto* label = Box(parent, name, 0, y, 1080, 80)->AddComponent<Label>();
    label->SetText(text);
    return label;
}

using Counts = std::pair<std::uint64_t, std::uint64_t>;  // text rasterisations, texture uploads

// Full red with no green or blue: the red channel tells it from the cleared canvas, the green
// channel from white.
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kWhite{1, 1, 1, 1};

// ---- text cache -------------------------------------------------------------------------

class TextCacheCounts : public ::testing::Test {
protected:
    // All ten labels lie within the canvas (the last ends at y = 980), so this first draw makes
    // every texture. Each test therefore starts with a filled cache and counters that already
    // stand at ten.
    void SetUp() override {
        Object* root = Object::Create("Root");
        for (int i = 0; i < 10; ++i) labels.push_back(Text(root, "Label", "Amount " + std::to_string(i), 100.0f * i));
        screen.Draw(harness.engine());
    }
    // Text rasterisations and texture uploads of one more frame.
    Counts DrawFrame() {
        // This has to be a copy. counters() returns a reference to the renderer's running totals,
        // so a reference would move along with the draw and every difference would be zero.
        const RenderCounters before = screen.counters();
        screen.Draw(harness.engine());
        return {screen.counters().textRasterisations - before.textRasterisations,
                screen.counters().textureUploads - before.textureUploads};
    }

    // The labels are owned by the object tree, not by this vector. A test that destroys one must
    // not use its entry afterwards.
    Harness harness;
    Offscreen screen;
    std::vector<Label*> labels;
};

// Setting a label to the text it already has must not count as a change, since screens may do so
// on every frame.
TEST_F(TextCacheCounts, ASteadyFrameMakesNothing) {
    EXPECT_EQ(screen.counters().textRasterisations, 10u);
    for (int frame = 0; frame < 5; ++frame) {
        for (Label* label : labels) label->SetText(label->text());  // the same text again
        EXPECT_EQ(DrawFrame(), Counts(0, 0)) << "frame " << frame;
    }
}

// The counts must follow the number of changed labels, not the number on screen: with three
// changed, the other seven keep their textures.
TEST_F(TextCacheCounts, KChangedLabelsMakeKTextures) {
    for (int k : {1, 3, 10}) {
        // k is part of the text so that each round's strings are new. Without it, label 0 would
        // get the same text in the second round as in the first, and only two of the three would
        // count as changed.
        for (int i = 0; i < k; ++i) labels[i]->SetText("Changed " + std::to_string(k) + "/" + std::to_string(i));
        EXPECT_EQ(DrawFrame(), Counts(k, k)) << k << " changed";
    }
}

// The changes pile up on one label, with a frame drawn after each, so every count of one belongs
// to the property just set. Each value must differ from what the label had before, or nothing
// would be remade.
TEST_F(TextCacheCounts, EveryPropertyOfTheTextCountsAsAChange) {
    struct Case {
        const char* what;
        void (*change)(Label&);
    };
    for (const Case& c : std::initializer_list<Case>{
             {"text", [](Label& l) { l.SetText("other"); }},
             {"colour", [](Label& l) { l.SetColor({0, 0.5f, 0, 1}); }},
             {"size", [](Label& l) { l.SetFontSize(52); }},
             {"bold", [](Label& l) { l.SetBold(true); }},
             {"alignment", [](Label& l) { l.SetAlignment(TextAlign::Left); }},
         }) {
        c.change(*labels[0]);
        EXPECT_EQ(DrawFrame().first, 1u) << c.what;
    }
}

// The group sits on the root above all ten labels. Its alpha has to be applied when the textures
// are drawn; if it were part of what identifies a texture, every step of a fade would rasterise
// ten texts again.
TEST_F(TextCacheCounts, FadingAGroupReusesTheTextures) {
    auto* group = harness.Find("Root")->AddComponent<FadeGroup>();
    for (float alpha : {0.8f, 0.5f, 0.2f, 1.0f}) {
        group->alpha = alpha;
        EXPECT_EQ(DrawFrame().first, 0u) << alpha;
    }
}

TEST_F(TextCacheCounts, APulsingLabelMakesEachSizeOnceAndShowsItsCurrentText) {
    // A counter that swells and shrinks back on every payout, its amount changing now and then.
    Label* counter = labels[0];
    // Seven steps but six different sizes, as 60 both opens and closes the pulse. That is why the
    // first pulse adds six textures and not seven.
    const float sizes[] = {60, 64, 68, 72, 66, 62, 60};
    // Made by the end of each pulse: six sizes, none again, the new amount at each size.
    const std::uint64_t madeBy[] = {6, 6, 12, 12};
    // Leaves out the textures made in SetUp, so the totals below count the pulses alone.
    const std::uint64_t start = screen.counters().textRasterisations;
    for (int pulse = 0; pulse < 4; ++pulse) {
        // The new amount comes at the start of the third pulse, so all six sizes have to be made
        // again: 6 + 6 = 12. The fourth pulse repeats text and sizes and adds nothing.
        if (pulse == 2) counter->SetText("Amount 1,000");
        for (float size : sizes) {
            counter->SetFontSize(size);
            DrawFrame();
            // A new output has an empty cache and must make everything from the labels' present
            // state. Comparing with it pixel by pixel catches a kept texture of the wrong size or
            // with the old amount, which the counts alone would miss. It has its own counters, so
            // the totals of screen stay untouched.
            Offscreen fresh;
            fresh.Draw(harness.engine());
            const auto at = screen.FirstDifference(fresh);
            // The message is only evaluated when the assertion fails, which is when a position
            // exists, so reading through the optional is valid there.
            ASSERT_FALSE(at.has_value()) << "pulse " << pulse << ", size " << size << ": pixel " << at->first << ","
                                         << at->second;
        }
        EXPECT_EQ(screen.counters().textRasterisations - start, madeBy[pulse]) << "pulse " << pulse;
    }
}

// The new label has the same text and place as the destroyed one, and may even land at the same
// memory address. Neither may lead the cache to the old texture.
TEST_F(TextCacheCounts, ADestroyedLabelsTextureIsNotReusedByANewOne) {
    labels[0]->object().Destroy();
    harness.Step();
    Label* fresh = Text(harness.Find("Root"), "Fresh", "Amount 0", 0);
    EXPECT_EQ(DrawFrame().first, 1u) << "a new label always gets its own texture";
    EXPECT_EQ(fresh->text(), "Amount 0");
}

TEST(TextCacheScroll, RowsOutOfSightAreNotRasterisedUntilScrolledIn) {
    Harness harness;
    Offscreen screen;
    Object* view = Box(nullptr, "View", 0, 0, 1080, 400);
    auto* scroll = view->AddComponent<ScrollView>();
    Object* viewport = Box(view, "Viewport", 0, 0, 1080, 400);
    Object* content = Object::Create("Content", viewport);
    auto* rect = content->AddComponent<RectTransform>();
    // The content takes the viewport's full width; its rows are placed by the layout.
    rect->StretchWidth(0, 0);
    auto* layout = content->AddComponent<VerticalLayout>();
    scroll->viewport = viewport->GetComponent<RectTransform>();
    scroll->content = rect;
    for (int i = 0; i < 20; ++i) {
        Object* row = Box(content, "Row", 0, 0, 1080, 100);
        Text(row, "Value", "Row " + std::to_string(i), 10);
    }
    // The rows were all created at y = 0. Applying the layout after the last one is added stacks
    // them, 100 units each, so that rows 0 to 3 fill the 400-unit viewport.
    layout->Apply();
    harness.Step();
    screen.Draw(harness.engine());
    EXPECT_EQ(screen.counters().textRasterisations, 4u) << "only the four rows in the viewport";
    // Scrolling by 200 brings rows 2 to 5 into view. Rows 2 and 3 are already cached, so only 4
    // and 5 are new and the total goes from four to six.
    scroll->ScrollBy(200);
    harness.Step();
    screen.Draw(harness.engine());
    EXPECT_EQ(screen.counters().textRasterisations, 6u) << "two more rows came into sight";
}

// ---- what is drawn where ------------------------------------------------------------------

class Drawing : public ::testing::Test {
protected:
    // Members are built in the order declared, and root is created in the engine that harness sets
    // up, so harness has to stay ahead of it.
    Harness harness;
    Offscreen screen;
    Object* root = Object::Create("Root");

    // Advances the engine, draws one frame and reads one pixel. Further points of the same frame
    // are read with screen.AtCanvas, which draws nothing; after changing the tree, call this
    // again. The output is half size, so canvas point (200, 200) is pixel (100, 100).
    desktop_test::Rgba DrawAndRead(float x, float y) {
        harness.Step();
        screen.Draw(harness.engine());
        return screen.AtCanvas(x, y);
    }
};

TEST_F(Drawing, FlatImagesFillTheirRectangleOnly) {
    Flat(root, "Red", 100, 100, 200, 200, kRed);
    EXPECT_EQ(DrawAndRead(200, 200).r, 255);
    EXPECT_EQ(screen.AtCanvas(50, 50).r, 0) << "outside: the cleared canvas";
    EXPECT_EQ(screen.AtCanvas(310, 200).r, 0);
}

// A horizontal fill keeps the left part: a quarter of 400 ends at x = 100. A vertical fill grows
// from the bottom: the image spans y 200 to 600, so a quarter covers 500 to 600.
TEST_F(Drawing, HorizontalAndVerticalFillCutTheImage) {
    Image* across = Flat(root, "Across", 0, 0, 400, 100, kWhite);
    across->fillMethod = FillMethod::Horizontal;
    across->fillAmount = 0.25f;
    Image* up = Flat(root, "Up", 0, 200, 100, 400, kWhite);
    up->fillMethod = FillMethod::Vertical;
    up->fillAmount = 0.25f;
    EXPECT_EQ(DrawAndRead(50, 50).r, 255);
    EXPECT_EQ(screen.AtCanvas(150, 50).r, 0) << "beyond a quarter of the width";
    EXPECT_EQ(screen.AtCanvas(50, 550).r, 255) << "the bottom quarter";
    EXPECT_EQ(screen.AtCanvas(50, 450).r, 0);
}

// Half of 800 ends at x = 400, between the two points read. The first check only asks for a
// clearly visible green, because a sprite brings its own shades.
TEST_F(Drawing, SpritesAreCutByTheirFillToo) {
    Image* bar = Flat(root, "Bar", 0, 0, 800, 100, kWhite);
    bar->sprite = "progress_fill";
    bar->fillMethod = FillMethod::Horizontal;
    bar->fillAmount = 0.5f;
    EXPECT_GT(DrawAndRead(200, 50).g, 100);
    EXPECT_EQ(screen.AtCanvas(600, 50).g, 0);
}

// White at 0.5 x 0.5 = 0.25 over a canvas without red gives 255 x 0.25, or about 64. Using only
// the nearest group would give about 128.
TEST_F(Drawing, FadeGroupsMultiplyTheirAlphaDownTheTree) {
    Object* outer = Box(root, "Outer", 0, 0, 1080, 1920);
    outer->AddComponent<FadeGroup>()->alpha = 0.5f;
    Object* inner = Box(outer, "Inner", 0, 0, 1080, 1920);
    inner->AddComponent<FadeGroup>()->alpha = 0.5f;
    Flat(inner, "White", 0, 0, 400, 400, kWhite);
    EXPECT_NEAR(DrawAndRead(200, 200).r, 64, 2);
}

// Both points lie within the red rectangle, which runs from y = 300 to 700; only the first is also
// above the viewport's lower edge at 400.
TEST_F(Drawing, ScrollViewsClipTheirContentToTheViewport) {
    Object* view = Box(root, "View", 0, 0, 1080, 400);
    auto* scroll = view->AddComponent<ScrollView>();
    Object* viewport = Box(view, "Viewport", 0, 0, 1080, 400);
    scroll->viewport = viewport->GetComponent<RectTransform>();
    Flat(viewport, "Tall", 0, 300, 1080, 400, kRed);  // half inside the viewport
    EXPECT_EQ(DrawAndRead(500, 350).r, 255);
    EXPECT_EQ(screen.AtCanvas(500, 500).r, 0);
}

// The child lies beside its parent, from x = 500, and is itself still active. Its absence can only
// come from the inactive parent.
TEST_F(Drawing, InactiveObjectsAndTheirChildrenAreNotDrawn) {
    Image* parent = Flat(root, "Hidden", 0, 0, 400, 400, kRed);
    Flat(&parent->object(), "Child", 500, 0, 400, 400, kRed);
    parent->object().SetActive(false);
    EXPECT_EQ(DrawAndRead(200, 200).r, 0);
    EXPECT_EQ(screen.AtCanvas(700, 200).r, 0);
}

// The three faces start out the same white, so any difference in shade comes from the button's
// state. The order matters as well as the limits: pressed must stay brighter than not
// interactable.
TEST_F(Drawing, ButtonsLookDimmedWhenNotInteractableAndDarkerWhenPressed) {
    Image* normal = Flat(root, "Normal", 0, 0, 300, 300, kWhite);
    normal->object().AddComponent<Button>();
    Image* dimmed = Flat(root, "Dimmed", 400, 0, 300, 300, kWhite);
    dimmed->object().AddComponent<Button>()->interactable = false;
    Image* pressed = Flat(root, "Pressed", 0, 400, 300, 300, kWhite);
    pressed->object().AddComponent<Button>()->pressedLook = true;
    const int normalShade = DrawAndRead(150, 150).r;
    const int dimmedShade = screen.AtCanvas(550, 150).r;
    const int pressedShade = screen.AtCanvas(150, 550).r;
    EXPECT_EQ(normalShade, 255);
    EXPECT_LT(dimmedShade, 160);
    EXPECT_LT(pressedShade, 230);
    EXPECT_GT(pressedShade, dimmedShade);
    // The face starts at y = 400, so this point is in its topmost pixel row. It shows the cleared
    // canvas because the whole pressed face is drawn lower.
    EXPECT_EQ(screen.AtCanvas(150, 401).r, 0) << "a pressed button sinks a little";
}

// The same tree is drawn three times with only interactable changed, so the mark's visibility must
// be worked out anew for each frame. The point (50, 50) lies inside the mark, which covers 20 to
// 80 both ways.
TEST_F(Drawing, AMarkOfNotYetShowsOnlyWhileItsButtonCannotBePressed) {
    Image* face = Flat(root, "Buy", 0, 0, 400, 200, kWhite);
    auto* button = face->object().AddComponent<Button>();
    Image* lock = Flat(&face->object(), "Lock", 20, 20, 60, 60, kRed);
    lock->object().AddComponent<DisabledMark>();
    EXPECT_EQ(DrawAndRead(50, 50).g, 255) << "affordable: the white face, no mark";
    button->interactable = false;
    const auto marked = DrawAndRead(50, 50);
    EXPECT_GT(marked.r, 100);
    EXPECT_LT(marked.g, 20) << "the mark is drawn (dimmed with its button)";
    button->interactable = true;
    EXPECT_EQ(DrawAndRead(50, 50).g, 255) << "and goes again";
}

// The contrast ratio of the lightest and the darkest pixel in a canvas rectangle of the
// picture: a text's letters against what is around them.
double ContrastIn(const Offscreen& screen, Rect r) {
    // Relative luminance as WCAG defines it: each sRGB channel is made linear, then weighted by
    // how bright it looks. Black gives 0 and white 1.
    auto luminance = [](const desktop_test::Rgba& p) {
        auto linear = [](int v) {
            const double c = v / 255.0;
            return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(p.r) + 0.7152 * linear(p.g) + 0.0722 * linear(p.b);
    };
    // Each starts at the far end of the range, so the first pixel read replaces both. The
    // rectangle must not be empty, or these starting values would produce a meaningless ratio.
    double lo = 1, hi = 0;
    // Two canvas units are one pixel of the half-size output, so each pixel is read once.
    for (float y = r.y; y < r.y + r.h; y += 2) {
        for (float x = r.x; x < r.x + r.w; x += 2) {
            const double l = luminance(screen.AtCanvas(x, y));
            lo = std::min(lo, l);
            hi = std::max(hi, l);
        }
    }
    // Runs from 1 for a uniform area up to 1.05 / 0.05 = 21 for black against white.
    return (hi + 0.05) / (lo + 0.05);
}

TEST_F(Drawing, HighContrastSetsEveryTextOnAPlateOfAtLeastFourAndAHalfToOne) {
    // The looks that measure too low in the default colours: white on a green button, grey
    // on cream, and a mid grey on a mid grey.
    struct Case {
        const char* name;
        Color text, under;
    };
    const Case cases[] = {{"WhiteOnGreen", {1, 1, 1, 1}, {0.24f, 0.70f, 0.45f, 1}},
                          {"GreyOnCream", {0.45f, 0.45f, 0.47f, 1}, {1.0f, 0.965f, 0.9f, 1}},
                          {"GreyOnGrey", {0.55f, 0.55f, 0.55f, 1}, {0.45f, 0.45f, 0.45f, 1}},
                          {"GoldOnWhite", {1.0f, 0.8f, 0.2f, 1}, {1, 1, 1, 1}}};
    float y = 100;
    std::vector<Rect> areas;
    for (const Case& c : cases) {
        Image* under = Flat(root, c.name, 100, y, 880, 200, c.under);
        // The label spans x 240 to 840 on the canvas, centred on 540. The measured area, 390 to
        // 690, has the same centre and so falls on the letters.
        auto* label = Box(&under->object(), "Text", 140, 50, 600, 100)->AddComponent<Label>();
        label->SetText("Sample 123");
        label->SetColor(c.text);
        label->SetFontSize(60);
        areas.push_back({390, y + 60, 300, 80});  // inside the letters' line, in the middle
        y += 300;
    }
    // The option is global to the process, so the test sets its starting value itself instead of
    // relying on what ran before.
    DisplayOptions::SetHighContrast(false);
    harness.Step();
    screen.Draw(harness.engine());
    // White against this green comes to about 2.7. The check shows that the default look really
    // falls short, so that the pass below is owed to the option.
    EXPECT_LT(ContrastIn(screen, areas[0]), 3.0) << "white on green, as it looks by default";
    // Nothing in the tree changes between the two frames. Labels already cached in their default
    // look must still get their plates.
    DisplayOptions::SetHighContrast(true);
    harness.Step();
    screen.Draw(harness.engine());
    // EXPECT carries on after a failure, so every case is reported and the option is still
    // switched off at the end for the tests that follow.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_GE(ContrastIn(screen, areas[i]), 4.5) << cases[i].name;
    }
    DisplayOptions::SetHighContrast(false);
}

TEST_F(Drawing, LabelsDrawTheirTextInTheirColour) {
    auto* label = Text(root, "Title", "HHHH", 500);
    label->SetColor(kRed);
    label->SetFontSize(120);
    harness.Step();
    screen.Draw(harness.engine());
    int red = 0;
    // y = 540 is the middle of the label's box, which runs from 500 to 580. The line is sampled at
    // 120 points, two output pixels apart.
    for (float x = 300; x < 780; x += 4) red += screen.AtCanvas(x, 540).r > 200 ? 1 : 0;
    EXPECT_GT(red, 10) << "the letters' strokes cross the middle line";
    EXPECT_EQ(screen.AtCanvas(100, 540).r, 0) << "centred: nothing at the far left";
}

TEST_F(Drawing, TextLongerThanItsRectangleIsDrawnSmallerInsideIt) {
    // A 300-wide box between two flat neighbours; the word is far wider at this size.
    Object* box = Box(root, "Narrow", 390, 500, 300, 80);
    auto* label = box->AddComponent<Label>();
    label->SetText("HHHHHHHHHHHHHHHH");
    label->SetColor(kRed);
    label->SetFontSize(72);
    // With wrapping off the text cannot break into lines, so shrinking is the only way left for it
    // to fit the width.
    label->SetWrap(false);
    harness.Step();
    screen.Draw(harness.engine());
    int inside = 0, outside = 0;
    for (float x = 100; x < 980; x += 4) {
        // The next line picks one of the two counters by position and adds to it, so each sample
        // is counted once, inside or outside the box.
        const bool red = screen.AtCanvas(x, 540).r > 200;
        ((x >= 390 && x < 690) ? inside : outside) += red ? 1 : 0;
    }
    EXPECT_GT(inside, 5);
    EXPECT_EQ(outside, 0) << "nothing spills out of the rectangle";
}

TEST_F(Drawing, ATintedSpriteLooksLikeItsColourModulatedCopyAndFollowsItsTint) {
    // Drawn from a copy tinted once; SDL's colour-modulated copy of the plain sprite is the
    // reference, which it may miss by a level or two where the edges are antialiased.
    const Color wall{0.5f, 0.6f, 0.7f, 1};
    // The opaque backdrop makes the sprite's soft edges visible: there the result mixes tint and
    // wall, which is where the two ways of drawing could differ.
    Flat(root, "Wall", 0, 0, 1080, 1920, wall);
    Image* piece = Flat(root, "Piece", 100, 200, 400, 300, kWhite);
    piece->sprite = "floor_gym";
    const SDL_Rect dst{50, 100, 200, 150};  // the piece's pixels at this output's scale
    // The third tint repeats the first, with another in between, to show that a tinted copy
    // outlives a change of tint.
    const Color tints[] = {{0, 0, 0, 1}, {0.4f, 0.8f, 0.2f, 1}, {0, 0, 0, 1}};
    for (int step = 0; step < 3; ++step) {
        const Color tint = tints[step];
        // The reference: the wall, then the plain sprite copied with the tint as its colour mod.
        Offscreen modulated;
        // Both outputs draw the same tree, so the piece is made white for the reference, and gets
        // its tint only once the reference is finished.
        piece->color = kWhite;
        harness.Step();
        modulated.Draw(harness.engine());
        const engine::SpriteTexture* plain = modulated.canvas().sprites().Get("floor_gym", dst.w, dst.h, 0.5f);
        ASSERT_NE(plain, nullptr);
        // Drawing a frame may leave a clip rectangle set, which would cut off the fill and the
        // copy below.
        SDL_RenderSetClipRect(modulated.renderer(), nullptr);
        // Pixel (0, 0) lies outside the piece and so holds the wall's colour as it was really
        // drawn, rounding included. Painting over the white piece with it keeps white from showing
        // through the edges of the tinted copy.
        const auto bare = modulated.At(0, 0);
        SDL_SetRenderDrawColor(modulated.renderer(), Uint8(bare.r), Uint8(bare.g), Uint8(bare.b), 255);
        SDL_RenderFillRect(modulated.renderer(), &dst);
        SDL_SetTextureColorMod(plain->texture, Uint8(tint.r * 255), Uint8(tint.g * 255), Uint8(tint.b * 255));
        SDL_SetTextureBlendMode(plain->texture, SDL_BLENDMODE_BLEND);
        SDL_RenderCopy(modulated.renderer(), plain->texture, nullptr, &dst);

        piece->color = tint;
        harness.Step();
        // Read just before the draw, so that the last step can show that this frame added no
        // sprite.
        const std::uint64_t made = screen.counters().spriteRasterisations;
        screen.Draw(harness.engine());
        if (step == 2) {
            EXPECT_EQ(screen.counters().spriteRasterisations, made) << "a tint shown before is kept";
        }
        Offscreen fresh;
        fresh.Draw(harness.engine());
        const auto at = screen.FirstDifference(fresh);
        ASSERT_FALSE(at.has_value()) << "step " << step << ": a stale tint at " << at->first << "," << at->second;

        // A small worst difference alone would also hold if neither picture showed the piece.
        // Counting the pixels that differ from the wall rules that out: more than 7,500 of the
        // 30,000 must.
        int worst = 0, tinted = 0;
        for (int y = dst.y; y < dst.y + dst.h; ++y) {
            for (int x = dst.x; x < dst.x + dst.w; ++x) {
                const auto p = screen.At(x, y), q = modulated.At(x, y);
                worst = std::max({worst, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
                tinted += p.r != bare.r ? 1 : 0;
            }
        }
        EXPECT_LE(worst, 2) << "step " << step;
        EXPECT_GT(tinted, dst.w * dst.h / 4) << "step " << step << ": the piece is drawn";
    }
}

// The first frame may make what the burst needs. From then on the particles must be drawn from
// those bitmaps, however they move or fade during the 20 frames.
TEST_F(Drawing, AParticleBurstLeavesNoNewBitmapsWhilePlaying) {
    auto* burst = Box(root, "Burst", 440, 860, 200, 200)->AddComponent<ParticleEffect>();
    burst->Play();
    harness.Step();
    screen.Draw(harness.engine());
    const std::uint64_t first = screen.counters().spriteRasterisations;
    for (int i = 0; i < 20; ++i) {
        harness.Step();
        screen.Draw(harness.engine());
    }
    EXPECT_EQ(screen.counters().spriteRasterisations, first);
}

TEST_F(Drawing, AScreenOfNewPicturesLooksAsIfTheyCameAFewAtATime) {
    // All at once, the frame gathers its pictures and has them drawn on other threads; one
    // at a time, each is made as it is met. Both must give the same pixels.
    const char* sprites[] = {"button_primary", "floor_bar", "cash", "cloud", "bird", "buy_row", "button_gold",
                             "floor_gym", "badge_dot", "floor_lab", "button_round", "floor_office"};
    std::vector<Object*> pieces;
    float y = 20;
    for (const char* name : sprites) {
        // The width grows with y, from 505 to 917.5, so each sprite is wanted at a size of its
        // own. The last box ends at y = 1800, still on the canvas.
        Object* box = Box(root, name, 40, y, 500 + y / 4, 130);
        box->AddComponent<Image>()->sprite = name;
        Label* label = Text(box, "Label", std::string(name) + " " + std::to_string(y), 20);
        label->SetColor(kWhite);
        // Everything is built up front but hidden, so that each output can meet the same pieces at
        // its own pace.
        box->SetActive(false);
        pieces.push_back(box);
        y += 150;
    }
    Offscreen slowly, later;
    harness.Step();
    later.Draw(harness.engine());  // an empty screen on show
    // The pieces stay active once shown, so each of the twelve frames adds one new sprite and one
    // new text to those already cached.
    for (Object* piece : pieces) {
        piece->SetActive(true);
        harness.Step();
        slowly.Draw(harness.engine());
    }
    // This is the first draw of screen, so it has no earlier picture to keep and must show all
    // twelve pieces at once.
    screen.Draw(harness.engine());
    // Equal counts show that gathering the pictures neither makes one twice nor leaves one out.
    EXPECT_EQ(screen.counters().spriteRasterisations, slowly.counters().spriteRasterisations);
    EXPECT_EQ(screen.counters().textRasterisations, slowly.counters().textRasterisations);
    const auto differs = screen.FirstDifference(slowly);
    EXPECT_FALSE(differs.has_value()) << "first difference at " << differs->first << ", " << differs->second;

    // An output that shows something keeps it for the frame that makes the pictures, then
    // draws them all.
    EXPECT_FALSE(later.canvas().Draw(harness.engine().sceneRoot(), harness.engine().persistentRoot()));
    // The engine is not stepped between the two calls, so the second draws the very tree the first
    // one prepared. The result tells whether the frame was drawn or the old picture kept.
    EXPECT_TRUE(later.canvas().Draw(harness.engine().sceneRoot(), harness.engine().persistentRoot()));
    const auto differsLater = later.FirstDifference(slowly);
    EXPECT_FALSE(differsLater.has_value()) << differsLater->first << ", " << differsLater->second;
}

TEST_F(Drawing, ScreensfulOfNewSizesOnEveryFrameAreStillDrawnEveryOtherFrame) {
    // Enough growing pictures for each frame to count as a new screen's first, and a few more
    // alone: the many keep the output's picture one frame at most, the few never.
    std::vector<RectTransform*> growing;
    // Six to a row in four rows. i / 6 is a whole-number division, so the row changes only after
    // every sixth box.
    for (int i = 0; i < 24; ++i) {
        Object* box = Box(root, "Grower", 40 + 40.0f * (i % 6), 40 + 300.0f * (i / 6), 200, 150);
        box->AddComponent<Image>()->sprite = i % 2 ? "floor_bar" : "button_primary";
        growing.push_back(box->GetComponent<RectTransform>());
    }
    harness.Step();
    // Puts a picture on show, without which there would be nothing to keep while new ones are
    // made.
    screen.Draw(harness.engine());
    // Each frame's sizes are new: the widths step further than the boxes spread them.
    auto drawnOf = [&](std::size_t count, float base) {
        // Counts how many of eight frames were really drawn while the first count boxes change
        // size. In the first call frame 1 uses widths 260 to 283 and frame 2 uses 320 to 343, so
        // no width from one frame serves the next.
        int drawn = 0;
        for (int frame = 1; frame <= 8; ++frame) {
            for (std::size_t i = 0; i < count; ++i) {
                growing[i]->PlaceTopLeft(40 + 40.0f * (i % 6), 40 + 300.0f * (i / 6), base + 60.0f * frame + i, 150);
            }
            harness.Step();
            if (screen.canvas().Draw(harness.engine().sceneRoot(), harness.engine().persistentRoot())) ++drawn;
        }
        return drawn;
    };
    // With all 24 growing, kept and drawn frames alternate, giving four of eight. With three
    // growing, the other 21 hold their last size, and every frame is drawn.
    EXPECT_EQ(drawnOf(growing.size(), 200), 4);
    EXPECT_EQ(drawnOf(3, 100), 8);
}

}  // namespace
}  // namespace engine

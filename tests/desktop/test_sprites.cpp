// The art set and its loading: every sprite draws, sizes are exact, nine-slicing keeps the
// corners, and bad input is logged instead of failing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/file_io.h"
#include "platform/harness.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/sdl/sprite_cache.h"
#include "platform/ui.h"
#include "tests/desktop/offscreen.h"

namespace engine {
namespace {

using desktop_test::Offscreen;

// The names without their extension, as Image::sprite takes them: button_primary.svg gives
// button_primary. They are sorted because a directory iterator promises no order, and a fixed one
// keeps runs comparable.
std::vector<std::string> ArtNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Paths::ContentDirectory() / "art")) {
        if (entry.path().extension() == ".svg") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ArtSet, EverySpriteDrawsSomethingAtSmallAndLargeSizes) {
    Harness harness;
    Offscreen screen(1080, 1920);
    const auto names = ArtNames();
    // Without a lower bound, an empty or wrong art folder would let the loop below pass without
    // checking a thing.
    ASSERT_GE(names.size(), 30u);
    for (const std::string& name : names) {
        const SDL_FPoint natural = screen.canvas().sprites().NaturalSize(name);
        ASSERT_GT(natural.x, 0) << name;
        for (float k : {0.25f, 1.0f}) {
            Object* o = Object::Create(name);
            o->AddComponent<RectTransform>()->PlaceTopLeft(0, 0, natural.x * k, natural.y * k);
            o->AddComponent<Image>()->sprite = name;
            harness.Step();
            screen.Draw(harness.engine());
            int opaque = 0;
            for (float x = 0; x < natural.x * k; x += 2) {
                // Looks at every second point in both directions and counts those with some red or
                // green. The comparison adds 0 or 1, so the sum is a number of points and not of
                // brightness.
                for (float y = 0; y < natural.y * k; y += 2) opaque += screen.AtCanvas(x, y).r + screen.AtCanvas(x, y).g > 0;
            }
            EXPECT_GT(opaque, 0) << name << " at " << k;
            // Removed before the next round, so its pixels cannot be counted for another sprite.
            o->Destroy();
        }
    }
    EXPECT_FALSE(harness.log().Contains("art:")) << "no sprite was refused";
}

TEST(ArtSet, EverySlicedSpriteExistsAndItsBordersFit) {
    const auto text = ReadWholeFile(Paths::ContentDirectory() / "art" / "slices.txt");
    ASSERT_TRUE(text);
    LogCapture log;
    const auto slices = ParseSlices(*text, "slices.txt");
    // The slice file that comes with the art has to parse without a single warning.
    EXPECT_TRUE(log.lines().empty());
    Harness harness;
    Offscreen screen;
    for (const auto& [name, s] : slices) {
        const SDL_FPoint size = screen.canvas().sprites().NaturalSize(name);
        // Strictly less, so that a middle part is left to stretch between the two borders.
        EXPECT_LT(s.left + s.right, size.x) << name;
        EXPECT_LT(s.top + s.bottom, size.y) << name;
    }
}

TEST(SpriteSlices, BadLinesAreNamedAndSkipped) {
    LogCapture log;
    const auto slices = ParseSlices(
        "# comment\n"
        "button 40 40 40 40\n"
        "short 1 2 3\n"
        "negative 1 -2 3 4\n"
        "extra 1 2 3 4 5\n"
        "\n"
        "bar 24 0 24 0   # trailing comment\n",
        "slices.txt");
    // Only button and bar remain. The comment and the empty line are dropped silently, the three
    // malformed lines with a warning.
    EXPECT_EQ(slices.size(), 2u);
    EXPECT_EQ(slices.at("bar").right, 24);
    for (const char* where : {"slices.txt:3", "slices.txt:4", "slices.txt:5"}) {
        EXPECT_TRUE(log.Contains(where, LogLevel::Warning)) << where;
    }
}

TEST(SpriteSizing, SvgIsRewrittenToTheExactSizeEvenWhenStretched) {
    const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="50"><rect/></svg>)";
    const std::string sized = SvgAtSize(svg, 300, 40);
    // 100 by 50 to 300 by 40 changes the proportions. Without preserveAspectRatio="none" an SVG
    // renderer would fit the drawing inside the box and leave the rest empty.
    EXPECT_NE(sized.find(R"(width="300" height="40" preserveAspectRatio="none")"), std::string::npos) << sized;
    EXPECT_NE(sized.find(R"(viewBox="0 0 100 50")"), std::string::npos) << "the old size becomes the view box";
    EXPECT_EQ(sized.find(R"(width="100")"), std::string::npos);
    EXPECT_NE(sized.find("<rect/></svg>"), std::string::npos);
    // Text without an svg element gives an empty string, which callers have to treat as a failure.
    EXPECT_TRUE(SvgAtSize("<html></html>", 10, 10).empty());
}

TEST(SpriteSizing, NineSlicedCornersKeepTheirSizeWhenTheButtonWidens) {
    Harness harness;
    Offscreen screen(1080, 1920);  // one pixel per canvas unit
    auto draw = [&](float width) {
        Object* o = Object::Create("Button");
        o->AddComponent<RectTransform>()->PlaceTopLeft(0, 0, width, 140);
        o->AddComponent<Image>()->sprite = "button_primary";
        harness.Step();
        screen.Draw(harness.engine());
        // The picture is already on the offscreen surface, so it can still be read after this. The
        // extra step clears the object away before the next width is drawn.
        o->Destroy();
        harness.Step();
    };
    std::vector<int> narrow, wide;
    draw(360);
    // The first 40 pixels of row 20, which cross the rounded corner. If the whole sprite were
    // stretched, the curve at width 900 would be 2.5 times as wide as at 360 and the values would
    // differ.
    for (int x = 0; x < 40; ++x) narrow.push_back(screen.At(x, 20).g);
    draw(900);
    for (int x = 0; x < 40; ++x) wide.push_back(screen.At(x, 20).g);
    EXPECT_EQ(narrow, wide) << "the rounded left corner is the same at both widths";
}

TEST(SpriteSizing, AMissingSpriteIsLoggedOnceAndSkipped) {
    Harness harness;
    Offscreen screen;
    Object* o = Object::Create("Ghost");
    o->AddComponent<RectTransform>()->PlaceTopLeft(0, 0, 100, 100);
    o->AddComponent<Image>()->sprite = "no_such_sprite";
    // Three frames ask for the same sprite, so the failure has to be remembered after the first.
    for (int i = 0; i < 3; ++i) {
        harness.Step();
        screen.Draw(harness.engine());
    }
    int warnings = 0;
    for (const LogLine& line : harness.log().lines()) warnings += line.text.find("no_such_sprite") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

TEST(SpriteSizing, ABrokenSvgIsRefusedWithItsFileNamed) {
    const auto dir = std::filesystem::temp_directory_path() / ("storeys-art-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Two different failures: a file that is no SVG at all, and a valid one that gives no size to
    // scale from.
    WriteFileAtomically(dir / "broken.svg", "this is not a drawing");
    WriteFileAtomically(dir / "sizeless.svg", R"(<svg xmlns="http://www.w3.org/2000/svg"><rect/></svg>)");
    {
        LogCapture log;
        RenderCounters counters;
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
        {
            // The inner scope ends the cache before the renderer is destroyed, because SDL
            // textures belong to their renderer. The renderer in turn goes before the surface it
            // draws on.
            SpriteCache cache(renderer, dir, counters);
            EXPECT_EQ(cache.Get("broken", 32, 32, 1), nullptr);
            EXPECT_EQ(cache.Get("sizeless", 32, 32, 1), nullptr);
        }
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        EXPECT_TRUE(log.Contains("broken.svg is not an SVG drawing", LogLevel::Warning));
        EXPECT_TRUE(log.Contains("sizeless.svg has no width and height", LogLevel::Warning));
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine

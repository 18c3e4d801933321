// Placement of the portrait canvas in windows of any shape, and the pacing of frames.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/sdl/canvas_fit.h"
#include "platform/sdl/frame_pacer.h"

namespace engine {
namespace {

TEST(CanvasFit, ScalesToTheTighterSideAndCentres) {
    struct Case {
        int w, h;
        float scale, offsetX, offsetY;
    };
    for (const Case& c : std::initializer_list<Case>{
             {540, 960, 0.5f, 0, 0},       // the default window: exact half size
             {1080, 1920, 1, 0, 0},
             {1000, 960, 0.5f, 230, 0},    // too wide: bars left and right
             {540, 1200, 0.5f, 0, 120},    // too tall: bars above and below
             {2160, 3840, 2, 0, 0},        // high-DPI output
         }) {
        const CanvasFit fit = CanvasFit::For(c.w, c.h);
        EXPECT_FLOAT_EQ(fit.scale, c.scale) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(fit.offsetX, c.offsetX) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(fit.offsetY, c.offsetY) << c.w << "x" << c.h;
    }
}

TEST(CanvasFit, NeighbouringRectanglesMeetWithoutGapsAtOddScales) {
    const CanvasFit fit = CanvasFit::For(613, 1000);  // scale 0.52083...
    for (float y = 150; y < 1690; y += 330) {
        const PixelRect upper = fit.ToPixels({0, y, 1080, 330});
        const PixelRect lower = fit.ToPixels({0, y + 330, 1080, 330});
        EXPECT_EQ(upper.y + upper.h, lower.y) << y;
    }
}

TEST(CanvasFit, RoundingGivesWhatTheLibraryGives) {
    for (float v : {0.0f, -0.0f, 0.5f, -0.5f, 1.5f, -1.5f, 2.5f, 0.49999997f, -0.49999997f, 8388607.5f,
                    8388609.0f, 16777217.0f, 1e9f, -1e9f, 2147483520.0f, -2147483648.0f, 1e20f}) {
        EXPECT_EQ(RoundToInt(v), static_cast<int>(std::lround(v))) << v;
    }
    // Steps of 1/1024 across the drawn range (halves among them) and the floats either side.
    for (int k = -3000 * 1024; k <= 3000 * 1024; ++k) {
        const float v = static_cast<float>(k) / 1024;
        for (float w : {v, std::nextafter(v, -1e9f), std::nextafter(v, 1e9f)}) {
            ASSERT_EQ(RoundToInt(w), static_cast<int>(std::lround(w))) << w;
        }
    }
}

TEST(CanvasFit, PointerPositionsMapBackToCanvasUnits) {
    const CanvasFit fit = CanvasFit::For(1000, 960);
    const PixelRect r = fit.ToPixels({100, 200, 10, 10});
    const Vec2 back = fit.ToCanvas(static_cast<float>(r.x), static_cast<float>(r.y));
    EXPECT_NEAR(back.x, 100, 1);
    EXPECT_NEAR(back.y, 200, 1);
    EXPECT_LT(fit.ToCanvas(10, 10).x, 0) << "a click in the left bar lies outside the canvas";
}

TEST(FramePacer, DeadlinesStayOnTheFrameGridDespiteOversleeping) {
    FramePacer pacer;
    double now = 0;
    for (int frame = 1; frame <= 600; ++frame) {
        now += 0.004;                                 // the frame's work
        now += pacer.Next(now, 60) + 0.0007;          // each sleep overshoots a little
    }
    // The grid starts where the first frame's work ended (0.004 s); 600 frames later only
    // the last overshoot shows, not 600 of them (that would be 0.42 s).
    EXPECT_NEAR(now, 0.004 + 10.0 + 0.0007, 1e-9);
}

TEST(FramePacer, AfterAStallStartsAfreshInsteadOfRushing) {
    FramePacer pacer;
    double now = 0;
    pacer.Next(now, 60);
    now = 2.0;  // a two-second hang
    EXPECT_DOUBLE_EQ(pacer.Next(now, 60), 0);
    EXPECT_NEAR(pacer.Next(now + 0.001, 60), 1.0 / 60 - 0.001, 1e-9) << "the next frame waits a whole period again";
}

TEST(FramePacer, NoTargetRateMeansNoWait) {
    FramePacer pacer;
    EXPECT_EQ(pacer.Next(1.0, -1), 0);
    EXPECT_EQ(pacer.Next(1.0, 0), 0);
}

}  // namespace
}  // namespace engine

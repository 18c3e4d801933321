// The widget gallery scene: its rows and popup work, and drawing it frame after frame makes
// textures only for labels that changed.
#include <gtest/gtest.h>

#include "apps/storeys/gallery.h"
#include "platform/harness.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "tests/desktop/offscreen.h"

namespace engine {
namespace {

class Gallery : public ::testing::Test {
protected:
    // The scene is loaded by its name, so it has to be registered first. The step then runs its
    // first frame before a test looks at it.
    Gallery() {
        gallery::RegisterGalleryScene();
        harness.engine().LoadScene(gallery::kSceneName);
        harness.Step();
    }
    // Gathers the labels afresh from the scene root at each call. The drawing test compares two
    // such lists by index, which needs the same labels in the same order in both.
    std::vector<Label*> Labels() {
        std::vector<Label*> labels;
        harness.engine().sceneRoot().GetComponentsInChildren(labels);
        return labels;
    }
    Harness harness;
};

TEST_F(Gallery, HasAHundredFloorRowsWhoseNumbersMoveEveryFrame) {
    Object* content = harness.Find("Gallery/Tower/Viewport/Content");
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->childCount(), gallery::kFloorRows + 3u) << "roof, buy row, floors, ground";
    const std::string before = harness.Text("Gallery/Tower/Viewport/Content/Floor1/Earned");
    // One frame is enough for the number to move. The drawing test below leans on this to have
    // changed labels in its frames.
    harness.Step();
    EXPECT_NE(harness.Text("Gallery/Tower/Viewport/Content/Floor1/Earned"), before);
}

TEST_F(Gallery, ThePopupFadesInAndOut) {
    auto* group = harness.Find("Gallery/Popup")->GetComponent<FadeGroup>();
    EXPECT_FALSE(harness.Press("Gallery/Popup/Panel/Later")) << "hidden: takes no presses";
    ASSERT_TRUE(harness.Press("Gallery/BottomBar/Managers"));
    harness.StepSeconds(0.1f);
    // Caught on the way: a popup that opened at once would already be at 1, and one that had not
    // begun would be at 0.
    EXPECT_GT(group->alpha, 0.2f);
    EXPECT_LT(group->alpha, 0.8f);
    harness.StepSeconds(0.2f);
    EXPECT_TRUE(group->fullyOpen());
    ASSERT_TRUE(harness.Press("Gallery/Popup/Panel/Later"));
    harness.StepSeconds(0.3f);
    EXPECT_EQ(group->alpha, 0);
    // Alpha 0 alone would leave an unseen popup that still takes the presses meant for what lies
    // under it.
    EXPECT_FALSE(group->blocksRaycasts);
}

TEST_F(Gallery, DrawingMakesTexturesOnlyForTheLabelsThatChanged) {
    desktop_test::Offscreen screen;
    // The first frames make the textures of all the labels in sight, which would drown the count
    // of those that changed.
    for (int i = 0; i < 3; ++i) {
        harness.Step();
        screen.Draw(harness.engine());
    }
    for (int frame = 0; frame < 30; ++frame) {
        std::vector<std::uint64_t> versions;
        for (Label* l : Labels()) versions.push_back(l->version());
        harness.Step();
        std::uint64_t changed = 0;
        const auto labels = Labels();
        // The comparison gives 0 or 1, so the sum is the number of labels whose version moved
        // during the step.
        for (std::size_t i = 0; i < labels.size(); ++i) changed += labels[i]->version() != versions[i];
        const std::uint64_t before = screen.counters().textRasterisations;
        screen.Draw(harness.engine());
        const std::uint64_t made = screen.counters().textRasterisations - before;
        // At most and not equal: labels change in rows out of sight too, and those are not
        // rasterised.
        EXPECT_LE(made, changed) << "frame " << frame;
        EXPECT_LT(made, 20u) << "only the rows in sight are set again";
    }
    Time::SetTimeScale(0);  // nothing moves: a steady frame
    // Drawn once with time standing still, so that any change left over is dealt with before the
    // counters are noted. The frame after it must then add nothing.
    harness.Step();
    screen.Draw(harness.engine());
    const RenderCounters steady = screen.counters();
    harness.Step();
    screen.Draw(harness.engine());
    EXPECT_EQ(screen.counters().textRasterisations, steady.textRasterisations);
    EXPECT_EQ(screen.counters().textureUploads, steady.textureUploads);
}

}  // namespace
}  // namespace engine

// The renderer choice's look at the machine: whether a GPU could draw for OpenGL, told from
// the device files alone, and the devices' fingerprint that a remembered choice is kept for.
#include "platform/sdl/renderer_choice.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Builds a small device folder and asks WhyNoGpu and GpuFingerprint about it, so the answers
// depend on the files a test makes and not on the machine it runs on. WhyNoGpu also takes its
// environment lookup as an argument and returns a reason, which is empty when a GPU could draw.
// SetUp and Make both start from an emptied folder, and TearDown removes it. The rasteriser names
// are checked without any folder.
class RendererChoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's folder.
        dev = fs::temp_directory_path() / ("storeys-dev-" + std::to_string(::getpid()));
        fs::remove_all(dev);
        fs::create_directories(dev);
    }
    void TearDown() override { fs::remove_all(dev); }
    void Make(const std::vector<std::string>& files) {
        fs::remove_all(dev);
        fs::create_directories(dev);
        for (const std::string& f : files) {
            fs::create_directories((dev / f).parent_path());
            // The entries are plain one-byte files, so the code under test has to judge by path
            // and not ask for a real device node.
            std::ofstream(dev / f).put('x');
        }
    }
    fs::path dev;
};

TEST_F(RendererChoiceTest, AGpuIsSeenOnlyThroughADeviceThatDrawsAndMesaCanBeToldOtherwise) {
    struct Case {
        std::vector<std::string> files;
        const char* software;  // LIBGL_ALWAYS_SOFTWARE, or null
        bool gpu;
    };
    const std::vector<Case> cases = {
        {{}, nullptr, false},
        {{"dri/by-path/pci-0000"}, nullptr, false},  // a folder of links is no device
        {{"null", "fb0"}, nullptr, false},
        {{"dri/card0"}, nullptr, true},
        {{"dri/renderD128"}, nullptr, true},
        {{"nvidiactl"}, nullptr, true},
        {{"dri/card0", "dri/renderD128"}, "1", false},
        {{"dri/card0"}, "true", false},
        {{"dri/card0"}, "0", true},
        {{"dri/card0"}, "", true},
    };
    for (const Case& c : cases) {
        Make(c.files);
        // The lookup answers for one variable and gives null, meaning unset, for the rest, so the
        // caller's own environment cannot change a case.
        const std::string why = WhyNoGpu(dev, [&](const char* name) {
            return std::string(name) == "LIBGL_ALWAYS_SOFTWARE" ? c.software : nullptr;
        });
        const std::string files = c.files.empty() ? "nothing" : c.files.front();
        EXPECT_EQ(why.empty(), c.gpu) << files << ", LIBGL_ALWAYS_SOFTWARE=" << (c.software ? c.software : "unset")
                                      << ": " << why;
        // The reason must name the dri folder when missing devices are the cause. Where the
        // variable forces software, its wording is left open.
        if (!c.gpu && c.software == nullptr) {
            EXPECT_NE(why.find((dev / "dri").string()), std::string::npos) << why;
        }
    }
}

TEST_F(RendererChoiceTest, TheFingerprintFollowsTheGpuDevicesAndTheVideoDriverOnly) {
    Make({"dri/card0", "null"});
    const int x11 = GpuFingerprint(dev, "x11");
    EXPECT_GE(x11, 0);
    EXPECT_EQ(GpuFingerprint(dev, "x11"), x11);
    EXPECT_NE(GpuFingerprint(dev, "wayland"), x11);
    // Make deletes and recreates card0 too, so an equal fingerprint cannot rest on file times.
    Make({"dri/card0", "null", "tty0"});
    EXPECT_EQ(GpuFingerprint(dev, "x11"), x11) << "other devices do not count";
    Make({"dri/card0", "dri/renderD128"});
    EXPECT_NE(GpuFingerprint(dev, "x11"), x11) << "a render node came";
    Make({});
    EXPECT_NE(GpuFingerprint(dev, "x11"), x11);
}

TEST(RendererChoice, SoftwareRasterisersAreKnownByTheirOpenGlNames) {
    for (const char* name : {"llvmpipe (LLVM 15.0.6, 256 bits) (Mesa)", "Softpipe", "Mesa X11 swrast",
                             "Software Rasterizer (Mesa Project)"}) {
        EXPECT_TRUE(NamesSoftwareRasteriser(name)) << name;
    }
    // The empty name at the end counts as not software.
    for (const char* name : {"Mesa Intel(R) UHD Graphics 620 (KBL GT2) (Intel)", "AMD Radeon RX 6600 (radeonsi)",
                             "NVIDIA GeForce GTX 1080/PCIe/SSE2 (NVIDIA Corporation)", ""}) {
        EXPECT_FALSE(NamesSoftwareRasteriser(name)) << name;
    }
}

}  // namespace
}  // namespace engine

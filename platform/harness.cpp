// The test harness.
#include "platform/harness.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/file_io.h"
#include "platform/main_thread.h"
#include "platform/paths.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/ui.h"

namespace engine {
namespace {

// Wraps one engine in process-wide state (current clock, data directory, preferences, random seed,
// main-thread queue) and undoes most of it at the end, so that harnesses can follow each other in
// one process. The constructor points those globals at the harness's own members before it creates
// the engine; the destructor drops the engine first and then detaches them. In between, PressKey
// and Tap only write into the engine's input frame and need a later Step to take effect, whereas
// Press acts on the button at once.
std::filesystem::path MakeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "storeys-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return std::filesystem::temp_directory_path() / "storeys-test";
    return pattern;
}

}  // namespace

Harness::Harness() : Harness(Options{}) {}

Harness::Harness(Options options)
    : dataDir_(options.dataDir.empty() ? MakeTempDir() : options.dataDir), ownsDataDir_(options.dataDir.empty()) {
    // Needed for a caller's directory that does not exist yet; one that mkdtemp already made is
    // left as it is.
    std::filesystem::create_directories(dataDir_);
    // A refused start earlier in this process held the writes; each harness starts afresh.
    ResumeFileWrites();
    clock_.SetUtcOffsetSeconds(options.utcOffsetSeconds);
    if (options.clockUtcTicks != 0) clock_.SetUtcTicks(options.clockUtcTicks);
    Clock::SetCurrent(&clock_);
    Paths::SetDataDirectory(dataDir_);
    PlayerPrefs::ResetForTests();
    Random::Seed(options.seed);
    MainThreadQueue::Clear();
    // Last, so that whatever the engine reads while starting already comes from this harness.
    engine_ = std::make_unique<Engine>();
}

Harness::~Harness() {
    engine_.reset();
    MainThreadQueue::Clear();
    PlayerPrefs::ResetForTests();
    // The current clock points at the member clock_, which is about to go.
    Clock::SetCurrent(nullptr);
    Paths::SetDataDirectory({});
    if (ownsDataDir_) {
        std::error_code ec;
        // The error_code form keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(dataDir_, ec);
    }
}

void Harness::Step(int frames, float frameSeconds) {
    for (int i = 0; i < frames; ++i) engine_->Tick(frameSeconds);
}

void Harness::StepSeconds(float seconds, float frameSeconds) {
    // The small subtraction absorbs float rounding: a quotient of 60.00001 gives 60 frames instead
    // of 61, while 60.5 still gives 61.
    const int frames = static_cast<int>(std::ceil(seconds / frameSeconds - 1e-4f));
    Step(frames < 1 ? 1 : frames, frameSeconds);
}

bool Harness::Press(std::string_view path) {
    Object* o = Find(path);
    auto* button = o ? o->GetComponent<Button>() : nullptr;
    if (button == nullptr) {
        Log::Warning("harness: no button at '" + std::string(path) + "'");
        return false;
    }
    if (!button->Press()) {
        Log::Warning("harness: button '" + std::string(path) + "' is not interactable");
        return false;
    }
    return true;
}

// Keys add up until the next step: two calls before one Step go down in the same frame.
void Harness::PressKey(Key key) { engine_->input().keysDown.push_back(key); }

void Harness::Tap(Vec2 point) {
    InputFrame& input = engine_->input();
    input.pointer = point;
    input.pointerDown = true;
    input.pointerUp = true;
}

Object* Harness::Find(std::string_view path) const { return engine_->Find(path); }

std::string Harness::Text(std::string_view path) const {
    Object* o = Find(path);
    if (o == nullptr) return {};
    const Label* label = o->GetComponent<Label>();
    if (label == nullptr) label = o->GetComponentInChildren<Label>(true);
    // An empty label, no label and no object all give the same empty string; Find tells them
    // apart.
    return label ? label->text() : std::string{};
}

bool Harness::IsActive(std::string_view path) const {
    Object* o = Find(path);
    return o != nullptr && o->activeInHierarchy();
}

}  // namespace engine

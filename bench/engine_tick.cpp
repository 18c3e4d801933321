// One engine frame with 2,000 objects and 500 running routines (headless).
#include <benchmark/benchmark.h>

#include "platform/engine.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace {

class Spinner : public engine::Component {
public:
    float angle = 0;
    void Update() override { angle += 1; }
};

// Never finishes: each resume adds one and suspends again. The pointer is kept across frames, so
// the counter must outlive the last tick.
engine::Routine Wait(float* counter) {
    for (;;) {
        *counter += 1;
        co_await engine::NextFrame{};
    }
}

void BM_TickWith2000ObjectsAnd500Routines(benchmark::State& state) {
    engine::Engine e;
    float counter = 0;
    engine::Object* root = engine::Object::Create("Root");
    root->AddComponent<engine::RectTransform>()->Stretch();
    root->AddComponent<engine::VerticalLayout>();
    for (int i = 0; i < 2000; ++i) {
        // The first 200 go under the root, the rest nine to each of those: object 205 lands under
        // child 5.
        engine::Object* o = engine::Object::Create("o" + std::to_string(i), i < 200 ? root : root->child(i % 200));
        o->AddComponent<engine::RectTransform>()->sizeDelta.SetY(10);
        auto* spinner = o->AddComponent<Spinner>();
        // Every fourth object, so 2000 / 4 = 500 routines.
        if (i % 4 == 0) spinner->StartRoutine(Wait(&counter));
    }
    // An untimed tick first, keeping one-time first-frame work out of the loop.
    e.Tick(1.0 / 60);
    for (auto _ : state) {
        e.Tick(1.0 / 60);
    }
    benchmark::DoNotOptimize(counter);
}
BENCHMARK(BM_TickWith2000ObjectsAnd500Routines)->Unit(benchmark::kMicrosecond);

}  // namespace

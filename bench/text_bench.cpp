// Text: laying out a mixed-colour line (what every text mesh costs each
// frame), and shaping and drawing a run afresh (a text seen for the first time
// or at a new size).
#include <benchmark/benchmark.h>

#include "engine/Components.h"
#include "engine/TextMeasure.h"

namespace {
void Fill(engine::TextMesh& m, const char* font, const char* text) {
    m.font = font;
    m.text = text;
    m.fontSize = 30;
    m.characterSize = 0.5f;
}
}  // namespace

static void BM_LayoutMixedLine(benchmark::State& state) {
    engine::TextMeasure::Reset();
    engine::TextMesh m;
    Fill(m, state.range(0) ? "Ko" : "De",
                                    state.range(0) ? "아이템을 더 쉽게 찾으려면\n<color=#F2DA00FF>[냄새 감지]</color>를 올려요"
                                                   : "<color=#72C9FAFF>Dieser Maulwurf</color> ist dein "
                                                     "<color=#F2DA00FF>neuer Freund</color>.");
    for (auto _ : state) benchmark::DoNotOptimize(engine::TextMeasure::Layout(m).width);
    engine::TextMeasure::Reset();
}
BENCHMARK(BM_LayoutMixedLine)->Arg(0)->Arg(1);

static void BM_DrawRunAfresh(benchmark::State& state) {
    engine::TextMeasure::Reset();
    engine::FontFile ff;
    if (!engine::TextMeasure::Resolve(state.range(0) ? "Ko" : "De", ff)) {
        state.SkipWithError("no font");
        return;
    }
    const std::u32string run = engine::TextMeasure::Decode(state.range(0) ? "아이템을 더 쉽게 찾으려면" : "Dieser Maulwurf ist dein");
    engine::TextBitmap bm;
    float em = 16.0f;
    for (auto _ : state) {
        engine::TextShaper::Draw(ff, run, em, 0.25f, bm);
        benchmark::DoNotOptimize(bm.alpha.data());
        em = em < 24.0f ? em + 1.0f / 64.0f : 16.0f;  // a new size each time, as a text scales in
    }
    engine::TextMeasure::Reset();
}
BENCHMARK(BM_DrawRunAfresh)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/machine.h"
#include "resources/palette.h"
#include "resources/palette_merge.h"

namespace hollomer {
namespace {

void BM_MergePalettes(benchmark::State& state) {
    std::vector<uint8_t> a(64000, 0), b(64000, 0), out(64000);
    for (int i = 0; i < 64000; ++i) {
        a[i] = static_cast<uint8_t>((i / 320) % 16);
        b[i] = static_cast<uint8_t>((i % 320) % 16);
    }
    Palette pa{}, pb{}, oa{}, ob{};
    for (auto _ : state) {
        merge_palettes(256, 64000, a, pa, b, pb, out, oa, ob);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_MergePalettes);

}  // namespace
}  // namespace hollomer

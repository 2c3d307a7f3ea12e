// What a key press costs the host in looking up its code, and what a layout change costs in
// working out every key's code again (setxkbmap, a switch of keyboards).
#include <benchmark/benchmark.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <vector>

#include "qt/keys/LayoutTable.h"

namespace {

xkb_keymap* compile(const char* layouts) {
    static xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const xkb_rule_names names{"evdev", "pc105", layouts, "", nullptr};
    return xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
}

// 10^5 presses of the keys the game knows and their neighbours, in both layouts of a German and
// US keyboard.
void BM_KeyPressLookUp(benchmark::State& state) {
    xkb_keymap* keymap = compile("de,us");
    const qt::LayoutTable table(keymap);
    const std::vector<std::uint32_t> keycodes{32, 33, 27, 29, 35, 59, 60, 61, 19, 83, 85, 125};
    for (auto _ : state) {
        int sum = 0;
        for (int i = 0; i < 100000; ++i)
            sum += table.code(keycodes[i % keycodes.size()], i & 1, 0xffb4);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 100000);
    xkb_keymap_unref(keymap);
}
BENCHMARK(BM_KeyPressLookUp);

void BM_LayoutChange(benchmark::State& state) {
    xkb_keymap* keymap = compile("de,us");
    for (auto _ : state) benchmark::DoNotOptimize(qt::LayoutTable(keymap));
    xkb_keymap_unref(keymap);
}
BENCHMARK(BM_LayoutChange);

}  // namespace

BENCHMARK_MAIN();

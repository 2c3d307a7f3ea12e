// Direction handler runs per second, headless, on edition 2's start field. Every run is a move,
// its edge tests and a full brick pass over the 168 bricks.

#include <benchmark/benchmark.h>

#include "core/PlayField.h"
#include "edition2/Program.h"

namespace {

// Edition 2 as it starts: Form1 loaded and shown, Speed 50, the full yellow wall.
struct StartField {
    tk::Application app;
    edition2::Program program{app};
    edition2::Form1& f = program.form1;

    StartField() { app.start(f.form); }

    bool wallIntact() const {
        for (int i = 0; i < f.Alien.count(); ++i)
            if (!f.Alien(i).isVisible() || f.Alien(i).backColor() != tk::colour::yellow)
                return false;
        return true;
    }
};

// Up and left from the start position, 20 ticks across the open field under the wall, then back:
// every pass tests all 168 bricks and meets none.
void upAndLeftOnOpenField(benchmark::State& state) {
    StartField s;
    core::PlayField& field = s.f.field;
    int tick = 0;
    for (auto _ : state) {
        core::leftHandler(field);
        core::upHandler(field);
        if (++tick == 20) {
            tick = 0;
            s.f.Ball.setLeft(5400);
            s.f.Ball.setTop(7200);
        }
    }
    if (!s.wallIntact()) state.SkipWithError("the ball reached the wall");
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(upAndLeftOnOpenField);

// All four handlers in turn, the ball circling a 50-twip square in the open field; the down run
// makes its miss and paddle tests too.
void allFourOnOpenField(benchmark::State& state) {
    StartField s;
    core::PlayField& field = s.f.field;
    s.f.Ball.setLeft(5400);
    s.f.Ball.setTop(6600);
    for (auto _ : state) {
        core::leftHandler(field);
        core::upHandler(field);
        core::rightHandler(field);
        core::downHandler(field);
    }
    if (!s.wallIntact()) state.SkipWithError("the ball reached the wall");
    state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(allFourOnOpenField);

// The game itself on the virtual clock: each quantum the two enabled timers tick, and the ball
// knocks bricks, scores and rebounds. Every 2048 quanta the field goes back to its start, so the
// wall stays about as full as in a first wave.
void playOnTheClock(benchmark::State& state) {
    StartField s;
    edition2::Form1& f = s.f;
    auto restart = [&f] {
        for (int i = 0; i < f.Alien.count(); ++i) {
            f.Alien(i).setVisible(true);
            f.Alien(i).setBackColor(tk::colour::yellow);
        }
        f.Ball.setLeft(5400);
        f.Ball.setTop(7200);
        f.Kill.setCaption("0");
        f.TheDead.setCaption("0");
        f.Lives.setCaption("5");
        f.tmrLeft.setEnabled(true);
        f.tmrRight.setEnabled(false);
        f.tmrUp.setEnabled(true);
        f.tmrDown.setEnabled(false);
    };
    std::int64_t runs = 0;
    int quantum = 0;
    for (auto _ : state) {
        s.app.timers().advanceBy(1);
        runs += 2;  // one horizontal and one vertical timer are enabled at every tick
        if (++quantum == 2048) {
            quantum = 0;
            restart();
        }
    }
    benchmark::DoNotOptimize(f.Kill.caption());
    state.SetItemsProcessed(runs);
}
BENCHMARK(playOnTheClock);

}  // namespace

BENCHMARK_MAIN();

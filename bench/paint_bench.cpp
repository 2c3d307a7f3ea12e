// A full repaint of ZorviksTegulon's window, as the Qt host paints it on Qt's offscreen platform:
// the start field; a ball of 2^24 twips (past the largest the full-stop key makes, 210 x 2^16),
// once grown from its start place and once centred on the field so that it covers the whole window;
// and the wall recoloured orange. Each run paints every pixel of the window into an image of its
// size. A repaint has a tick (15.625 ms) to finish in; the counters give the slowest one seen.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QWidget>
#include <algorithm>
#include <chrono>

#include "edition2/Program.h"
#include "qt/run/Host.h"
#include "toolkit/Colour.h"
#include "toolkit/Keys.h"

namespace {

enum Field { startField, hugeBallInPlace, hugeBall, recolouredWall };

void BM_RepaintEdition2(benchmark::State& state) {
    tk::Application app;
    qt::Host host(app, {"paint_bench", "1"});
    edition2::Program program(app);
    edition2::Form1& f = program.form1;
    host.start(f.form);
    // Still, so that only what the case sets changes between runs.
    for (tk::Timer* t : {&f.tmrLeft, &f.tmrRight, &f.tmrUp, &f.tmrDown}) t->setInterval(0);
    switch (Field(state.range(0))) {
        case startField:
            break;
        case hugeBallInPlace:  // grown from its start place: the window lies in its box's corner,
                               // outside the disc
            f.Ball.setWidth(16777216);
            f.Ball.setHeight(16777216);
            break;
        case hugeBall:  // centred on the field: the disc covers the whole window
            f.Ball.setWidth(16777216);
            f.Ball.setHeight(16777216);
            f.Ball.setLeft(4942 - 8388608);
            f.Ball.setTop(4110 - 8388608);
            break;
        case recolouredWall:
            f.form.keyDown(tk::key::o, 0);
            break;
    }
    QWidget* window = host.window(f.form);
    QImage image(window->size(), QImage::Format_ARGB32_Premultiplied);
    double slowestMs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        window->render(&image);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        slowestMs = std::max(slowestMs, ms);
        benchmark::DoNotOptimize(image.constBits());
    }
    // The centred ball is really there: grey beside the paddle, where the field is otherwise bare.
    if (Field(state.range(0)) == hugeBall && image.pixelColor(650, 500) != QColor(128, 128, 128))
        state.SkipWithError("the huge ball was not painted");
    state.counters["slowest_ms"] = slowestMs;
    state.counters["tick_ms"] = 15.625;
}

BENCHMARK(BM_RepaintEdition2)
    ->ArgName("field")  // 0 the start field, 1 and 2 a ball of 2^24 twips, 3 the wall recoloured
    ->Arg(startField)
    ->Arg(hugeBallInPlace)
    ->Arg(hugeBall)
    ->Arg(recolouredWall)
    ->Unit(benchmark::kMillisecond);

}  // namespace

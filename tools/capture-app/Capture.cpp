// Plays one edition for a few seconds on the real clock, with a player who follows the ball, and
// saves its window as a PNG.
// Usage: tegulon_capture zorvikstegulon|tegulon <file.png> [seconds]
// Run it with QT_QPA_PLATFORM=offscreen to need no display (tools/capture does).

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <optional>

#include "edition1/Form1.h"
#include "edition2/Program.h"
#include "qt/run/Host.h"

namespace {

// The player's hand: it reaches for the ball only once the ball is on its way down, and moves a
// quarter faster than the ball goes sideways, so it makes most catches but not every one.
constexpr int handStepMs = 15;
constexpr double handOverBall = 1.25;

float toPixels(float twips) {
    return twips / tk::twipsPerPixel;
}

// How far the ball goes sideways in one step of the hand, in pixels: one step of the game for each
// timer event, and the timers tick at most once a quantum of the clock, 64 to the second.
double ballPixelsPerHandStep(const core::PlayField& field) {
    const double eventsPerSecond = 1000.0 / std::max(field.tmrLeft.interval(), 1000 / 64);
    return toPixels(float(field.step())) * eventsPerSecond * handStepMs / 1000.0;
}

// Where the field is worth showing: the ball in the open, below the lowest brick still standing
// and clear of the paddle.
bool ballInTheOpen(const core::PlayField& field) {
    float wallBottom = 0;
    for (const tk::Control* brick : field.bricks)
        if (brick->isVisible()) wallBottom = std::max(wallBottom, brick->top() + brick->height());
    const float ballTop = field.Ball.top();
    return ballTop > wallBottom + 300 && ballTop + field.Ball.height() < field.Padle.top() - 300;
}

int usage() {
    std::fprintf(stderr, "usage: tegulon_capture zorvikstegulon|tegulon <file.png> [seconds]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    const QStringList args = qapp.arguments();
    if (args.size() < 3 || args.size() > 4) return usage();
    const QString edition = args[1];
    const QString file = args[2];
    bool ok = true;
    const double seconds = args.size() == 4 ? args[3].toDouble(&ok) : 8;
    if (!ok || seconds <= 0) return usage();
    if (edition != "zorvikstegulon" && edition != "tegulon") return usage();

    tk::Application app;
    const bool second = edition == "zorvikstegulon";
    qt::Host host(app, second ? qt::ProgramInfo{"ZorviksTegulon", "2.00"}
                              : qt::ProgramInfo{"Tegulon", "1.00"});
    std::optional<edition2::Program> program;
    std::optional<edition1::Form1> form1;
    core::PlayField* field = nullptr;
    if (second) {
        program.emplace(app);
        field = &program->form1.field;
    } else {
        form1.emplace(app);
        field = &form1->field;
    }
    host.start(field->form);
    QWidget* window = host.window(field->form);
    if (!window) {
        std::fprintf(stderr, "tegulon_capture: the window did not open\n");
        return 1;
    }

    double hand = toPixels(field->Padle.left() + field->Padle.width() / 2);
    QTimer player;
    QObject::connect(&player, &QTimer::timeout, [&] {
        if (!field->form.isVisible() || !field->tmrDown.isEnabled()) return;
        const double ball = toPixels(field->Ball.left() + field->Ball.width() / 2);
        const double reach = handOverBall * ballPixelsPerHandStep(*field);
        hand += std::clamp(ball - hand, -reach, reach);
        const QPointF at(hand, toPixels(field->Padle.top() + field->Padle.height() / 2));
        QMouseEvent move(QEvent::MouseMove, at, window->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(window, &move);
    });
    player.start(handStepMs);

    // Play for the time asked, then up to two seconds more until the ball is out in the open.
    QElapsedTimer clock;
    clock.start();
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const qint64 ms = clock.elapsed();
        if (!field->form.isVisible()) {
            std::fprintf(stderr, "tegulon_capture: the game ended before the shot\n");
            qapp.exit(3);
        } else if (ms >= seconds * 1000 && (ballInTheOpen(*field) || ms >= seconds * 1000 + 2000)) {
            qapp.exit(window->grab().toImage().save(file, "PNG") ? 0 : 1);
        }
    });
    watch.start(5);
    const int code = qapp.exec();
    if (code == 0)
        std::printf("tegulon_capture: %s after %.1f s: %s\n", qPrintable(edition),
                    clock.elapsed() / 1000.0, qPrintable(file));
    else if (code == 1)
        std::fprintf(stderr, "tegulon_capture: could not save %s\n", qPrintable(file));
    return code == 0 ? 0 : 1;
}

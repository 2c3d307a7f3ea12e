#pragma once

#include <QElapsedTimer>
#include <QRegion>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "host/FormView.h"
#include "host/InputQueue.h"
#include "qt/window/SizeRequests.h"
#include "qt/window/WindowPlace.h"
#include "qt/window/WindowSystem.h"
#include "toolkit/Form.h"

namespace qt {

// The real top-level window of one toolkit form (its host::FormView). It paints the form's
// objects and turns Qt's input and frame events into the form's own; it knows no rule of any game.
class FormWindow : public QWidget, public host::FormView {
public:
    // Runs a call into the toolkit on behalf of an event (see Host).
    using Deliver = std::function<void(const std::function<void()>&)>;

    // When the input Qt hands over reaches the toolkit: at once (a key or button, an event sent
    // straight to the window), or once the loop has taken every event waiting with it (Qt's
    // moves, which merge meanwhile).
    enum class Flush { Now, AfterThePass };
    // Queues the player's input in the order it came (host::InputQueue).
    using Input = std::function<void(const host::InputEvent&, Flush)>;

    FormWindow(tk::Form& form, WindowSystem& system, Deliver deliver, Input input);

    // Brings the window in line with the model: shown or hidden, at the size the game gave it,
    // and what changed painted.
    void sync();

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    host::PixelSize paintedSize() const override;

private:
    void keyPress(const QKeyEvent& e);
    void takeInput(host::InputEvent::Kind kind, const QMouseEvent& e, Flush flush);
    void reportFrame();
    void applySize();
    void checkTrueSize();
    void paintChanges();
    void endTickPainter();

    WindowSystem& system_;
    Deliver deliver_;
    Input input_;
    SizeRequests sizes_;
    QElapsedTimer sinceCreated_;
    QTimer sizeRetry_;
    // A while after a size is asked, the server says what size the window has: a refusal may
    // come with no word at all (a tile), and Qt would paint only the size it asked for.
    QTimer truthCheck_;
    static constexpr int truthCheckMs = 100;
    WindowPlace place_;
    std::unique_ptr<WindowSurface> surface_;  // X11's or Wayland's, where one serves
    bool triedSurface_ = false;
};

}  // namespace qt

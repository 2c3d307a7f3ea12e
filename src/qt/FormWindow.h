#pragma once

#include <QElapsedTimer>
#include <QRegion>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "Painter.h"
#include "SizeRequests.h"
#include "WindowPlace.h"
#include "X11Surface.h"
#include "toolkit/Form.h"

namespace qt {

// The real top-level window of one toolkit form. It paints the form's objects and turns Qt's
// input and frame events into the form's own; it knows no rule of any game.
class FormWindow : public QWidget {
public:
    // Runs a call into the toolkit on behalf of an event (see Host).
    using Deliver = std::function<void(const std::function<void()>&)>;

    FormWindow(tk::Form& form, Deliver deliver);

    tk::Form& form() const { return form_; }

    // Brings the window in line with the model: shown or hidden, at the size the game gave it.
    void sync();

    // The model changed what lies in `box` (twips); painted at the next sync().
    void invalidate(const tk::RectF& box);

    // Moves with no button held come from elsewhere (X11Motion), not from Qt.
    void setMovesTakenElsewhere(bool elsewhere) { movesElsewhere_ = elsewhere; }
    // Such a move, taken from the window system's queue at `at` (logical pixels); held for the
    // host to deliver with the moves that came after it (PointerMoves.h).
    void queuedMove(int shift, QPointF at);
    // Runs before each key and button from Qt is handled (X11Motion::sync).
    void setBeforeInput(std::function<void()> f) { beforeInput_ = std::move(f); }
    // Whether Qt's last word was of a button held, and forgetting it when its release never came.
    bool qtHoldsButtons() const { return qtButtons_ != 0; }
    void forgetHeldButtons() { qtButtons_ = 0; }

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

private:
    void keyPress(const QKeyEvent& e);
    void reportFrame();
    void applySize();
    void checkTrueSize();
    void firstShow();
    void setPressed(const tk::CommandButton* button);
    void paintChanges();
    void endTickPainter();

    tk::Form& form_;
    Deliver deliver_;
    std::function<void()> beforeInput_;
    bool shownBefore_ = false;
    bool movesElsewhere_ = false;
    int qtButtons_ = 0;
    const tk::CommandButton* pressed_ = nullptr;  // drawn pushed in while the left button holds
    SizeRequests sizes_;
    QElapsedTimer sinceCreated_;
    QTimer sizeRetry_;
    // A while after a size is asked, the server says what size the window has: a refusal may
    // come with no word at all (bspwm's tiles), and Qt would paint only the size it asked for.
    QTimer truthCheck_;
    static constexpr int truthCheckMs = 100;
    ChangedBoxes changed_;  // what the model changed since the last sync
    WindowPlace place_;
    std::unique_ptr<X11Surface> surface_;  // on X11, where the backing store's pixels fit
    bool triedSurface_ = false;
};

}  // namespace qt

#pragma once

#include <QElapsedTimer>
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <optional>

class QScreen;
class QWidget;

namespace qt {

class WindowSystem;

// Where a top-level window stands on the screen, and what of its size it lets the window system
// decide: a window opened centred is centred as its window manager frames it, and a window that
// keeps its size keeps its size and its place through whatever state the window system is asked
// for. It knows window systems, not games.
class WindowPlace : public QObject {
public:
    // `keepsSize`: the window publishes a fixed size and refuses to be maximised or made
    // fullscreen. `askSize` brings the window back to the size wanted of it (when a hold ends).
    WindowPlace(QWidget& window, WindowSystem& system, bool keepsSize,
                std::function<void()> askSize);

    // At the first showing of a window that opens centred: the client area is centred now, the
    // framed window once its frame is known.
    void centre();

    // From the window's own events.
    void moved();
    void stateChanged();
    // The screen changed its size (RandR): a window no longer wholly on it is centred again.
    void screenChanged();

    // True while the window system holds the window maximised or fullscreen, or has not yet given
    // it back its own size: nothing may be asked of its size then (see hold()).
    bool holding(QSize wanted);

private:
    QMargins frameMargins() const;
    QPoint clientCorner() const;
    QPoint trueCorner() const;
    bool framed() const;
    void ask(QPoint corner);
    std::optional<QPoint> centredCorner() const;
    void centreFrame();
    void centreOnceFramed();
    void hold();
    void refuse();
    void putBack();
    void fill();

    void watchScreen(QScreen* screen);

    QWidget& window_;
    WindowSystem& system_;
    QMetaObject::Connection screenWatch_;
    const bool keepsSize_;
    std::function<void()> askSize_;
    QElapsedTimer clock_;

    // Running from the first showing of a centred window until its frame is known and centred.
    QElapsedTimer centring_;
    QTimer framing_;
    static constexpr std::int64_t framingMs = 5000;
    static constexpr int framingLookMs = 50;
    // Seen centred this long, framed, before the looking stops.
    QElapsedTimer centredSince_;
    static constexpr std::int64_t framingSettleMs = 500;
    // A move asked of the framed window, until its answer is read: a window manager that takes a
    // position for its frame's, or for the outer corner of a border it draws on the client, puts
    // the client off by as much at every move (shift_), read from each answer.
    QElapsedTimer asking_;
    QPoint asked_;
    QMargins askedMargins_;
    int askedConfigures_ = 0;
    QPoint shift_;
    static constexpr std::int64_t answerMs = 100;
    static constexpr std::int64_t noAnswerMs = 1000;

    // Where the player left the client area's corner: Qt's frame position is off by the frame
    // where Qt does not know it, and a move to it would walk the window down by its title bar.
    QPoint place_;
    QTimer placeSettle_;
    QTimer placeBack_;
    int placeBackTicks_ = 0;
    static constexpr int placeSettleMs = 300;
    static constexpr int placeBackMs = 100;
    static constexpr int placeBackTimes = 15;

    // Maximised or fullscreen by the window system, and not yet back.
    bool held_ = false;
    // A window system that puts the whole-screen state back at once insists: refused once, then
    // played at the size given, or on X11 shown anew once, where the window manager forgets what
    // it did.
    QElapsedTimer sinceRefusal_;
    bool remapped_ = false;
    bool accepted_ = false;  // the state it insists on is taken
    static constexpr std::int64_t insistMs = 1000;
    std::int64_t heldUntil_ = 0;
    QTimer holdEnd_;
    static constexpr int holdMs = 500;
};

}  // namespace qt

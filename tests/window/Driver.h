#pragma once

// The real-window driver: the programs as a player and a desktop see them, from outside.
//
//   XSession session{{.width = 1280, .height = 1024, .depth = 24,
//                     .windowManager = WindowManager::Openbox}};  // or Bare, I3
//       A private Xvfb (-displayfd; TEGULON_TEST_DISPLAY forces a display), the window manager
//       ready, a private XDG_RUNTIME_DIR, a UTF-8 locale; all of it ended, reaped and removed by
//       the destructor.
//       session.display(), displayName(), tempDir(), environment(), start(argv, env, logName).
//   Process (Process.h)
//       Any child in a group of its own, ended with the test even when the test is killed:
//       waitExit(timeout) -> exit code (128 + signal), running(), signal(n), stop(), output()
//       (stdout and stderr, kept in the session's tempDir).
//   Windows windows{session.display()};  (Windows.h)
//       find / waitFor({title, wmClass}), client() and frame() in root coordinates,
//       frameExtents(), normalHints(), netWmState(), hasState(), wmState(), minimised(),
//       wmClass(), title(), viewable(), screenSize(), waitForStillClient() (until the window
//       manager and the program have settled); as a pager asks: requestState(id, Add,
//       "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"), requestMoveResize(),
//       iconify(), requestClose(), requestActivate(), focus(); as another client: resize(),
//       sendDeleteWindow().
//   XInput input{session};  (XInput.h)
//       XTest: moveTo(root point), press/release/click(button), keyDown/keyUp/tapKeycode(code)
//       for a physical key, keycode("comma") / tap("KP_4") by keysym in the current keymap,
//       hold("Shift_L") while in scope, numLock()/setNumLock(), setLayout("de") via setxkbmap.
//   Screen.h
//       grabScreen(display, rootRect) -> QImage; findBall() (the grey disc), darkRun() (the
//       paddle's black run on a row), darkCount(); saveShot(image, what) numbered into
//       TEGULON_WINDOW_SHOTS when it is set.
//   Game game{session, Edition::Two, {{"QT_SCALE_FACTOR", "2"}}, 2, Launch{}};  (Game.h)
//       The real program started (Launch: a wrapper such as valgrind, another build's program)
//       and its window found (throws with its output otherwise); in client pixels of the
//       layout: point(x, y), key("p"), keys("equal", 60), sweep(y, x0, x1, steps, button),
//       dragFrameCorner(dx, dy), placeBall(x, y), grab(), waitForScreen(pred), ball(),
//       waitForBall(at), ballSpeed(x, y), paddleCentre(grab, row), waitForPaddle(row, x),
//       playToGameOver(timeout) -> Form2, shot(what), waitExit(timeout); window(), windows(),
//       input(), process().
//   Field.h
//       Where the layouts put things: field::paddleRow2, paddleStep2, ballCentreFor(x, y),
//       wallIs(client, field::orange), paddleRow1(clientHeight), labelTop1(clientHeight).
//   Wait.h
//       waitUntil(condition, timeout): every wait is a poll on what can be seen.
//   Weston weston{session, "name", {.still = true}};  (Weston.h)
//       A private weston in a window of the session's screen: ready(), process(),
//       clientEnvironment() for a game to run on it natively.
//   WaylandTrace.h
//       A client's WAYLAND_DEBUG trace in every libwayland's form: traceHas(output, "wl_keyboard",
//       "enter", sent, from), parseTraceLine(line).
//
// Tests link `tegulon_xdriver`; a *_test.cpp file in tests/window joins `window_tests`, whose
// tests ctest runs with the label `window`, each test on its own display.

#include "Field.h"
#include "Game.h"
#include "Process.h"
#include "Screen.h"
#include "Wait.h"
#include "WaylandTrace.h"
#include "Weston.h"
#include "Windows.h"
#include "XInput.h"
#include "XSession.h"

#!/usr/bin/env python3
"""ZorviksTegulon played in a browser (headless Chromium, Firefox ESR or WebKitGTK): what the player
sees on the page, from the first frame to END."""

import time

import play

# The keys as the browser reports them under a few layouts: keyCode, key, code.
US_O, DE_R, DE_Y, RU_O = (79, "o", "KeyO"), (82, "r", "KeyR"), (89, "y", "KeyZ"), (79, "щ", "KeyO")
US_R, US_Y = (82, "r", "KeyR"), (89, "y", "KeyY")
US_P = (80, "p", "KeyP")
US_MINUS, DE_MINUS = (189, "-", "Minus"), (189, "-", "Slash")
DE_PLUS, US_EQUALS = (187, "+", "BracketRight"), (187, "=", "Equal")
DE_DEAD_ACUTE = (187, "Dead", "Equal")
US_COMMA, FR_COMMA, RU_PERIOD = (188, ",", "Comma"), (188, ",", "KeyM"), (190, "ю", "Period")
US_PERIOD = (190, ".", "Period")
KEYPAD_4, KEYPAD_6 = (100, "4", "Numpad4", 3), (102, "6", "Numpad6", 3)
SHIFT = 8  # the protocol's modifier bit


class Edition2(play.PageTest):

    def pause_and_place(self, x, y):
        """Stops the ball with P and puts it at x, y (its corner) with Shift."""
        self.key(*US_P)
        self.move(x, y, modifiers=SHIFT)

    def test_opens_centred_at_its_size_with_the_wall_and_labels_painted(self):
        [w] = self.windows()
        self.assertEqual(w["caption"], "Zorvik's Crazy Tegulon")
        # 10005 x 8625 twips outside, held; centred in the page below its header.
        self.assertEqual((w["width"], w["height"]), (667, 575))
        desk = self.b.evaluate("(() => { const r = document.getElementById('desk')"
                               ".getBoundingClientRect(); return [r.left + r.width / 2, "
                               "r.top + r.height / 2]; })()")
        self.assertAlmostEqual(w["left"] + w["width"] / 2, desk[0], delta=1)
        self.assertAlmostEqual(w["top"] + w["height"] / 2, desk[1], delta=1)
        self.assertEqual(self.b.evaluate("[__probe.canvas(0).width, __probe.canvas(0).height]"),
                         [659, 548])
        wall = self.find(play.YELLOW)
        self.assertGreater(wall["count"], 100000)  # 168 bricks of about 47 by 15
        self.assertEqual((round(wall["left"]), round(wall["top"])), (41, 57))  # inside the border
        self.assertGreater(self.find(play.BLACK, (30, 518, 130, 548), tolerance=60)["count"], 80,
                           "the score's label")
        self.assertGreater(self.find(play.BLACK, (515, 518, 630, 548), tolerance=60)["count"], 80,
                           "the lives' label")
        self.screenshot("edition2-start.png")

    def test_ticks_64_times_a_second(self):
        start = self.b.evaluate("[tegulonPage.ticks(), performance.now()]")
        time.sleep(2)
        end = self.b.evaluate("[tegulonPage.ticks(), performance.now()]")
        seconds = (end[1] - start[1]) / 1000
        rate = (end[0] - start[0]) / seconds
        # Never more than the clock's 64 (late ticks merge); a busy machine may make a few late.
        self.assertLessEqual(rate, 64 + 1.5 / seconds)
        self.assertGreater(rate, 56)

    def test_the_paddle_follows_the_pointer_and_keypad_4_and_6_step_it(self):
        for x in (150, 420):
            self.move(x, 450)  # below the wall: over a brick the form hears no move
            paddle = self.find(play.BLACK, (0, 490, 659, 515))
            self.assertAlmostEqual(paddle["x"], x, delta=2)
        self.key(*KEYPAD_4)
        self.assertAlmostEqual(self.find(play.BLACK, (0, 490, 659, 515))["x"], 420 - 44.5, delta=2)
        self.key(*KEYPAD_6, times=2)
        self.assertAlmostEqual(self.find(play.BLACK, (0, 490, 659, 515))["x"], 420 + 44.5, delta=2)

    def test_o_r_and_y_recolour_the_wall_under_any_layout(self):
        # Other layouts' codes only where the protocol sends them (DevTools): WebDriver types US.
        keys = ((US_O, play.ORANGE), (DE_R, play.RED), (DE_Y, play.YELLOW), (RU_O, play.ORANGE))
        if not self.b.devtools:
            keys = ((US_O, play.ORANGE), (US_R, play.RED), (US_Y, play.YELLOW))
        # The ball held away from the wall: a brick it hits is painted over.
        self.pause_and_place(300, 440)
        for key, colour in keys:
            self.key(*key)
            self.assertGreater(self.find(colour)["count"], 100000, key)
            others = {play.YELLOW, play.ORANGE, play.RED} - {colour}
            self.assertEqual(sum(self.find(c)["count"] for c in others), 0, key)

    def test_p_pauses_and_resumes(self):
        self.pause_and_place(300, 440)
        before = self.ball()
        time.sleep(0.3)
        self.assertEqual(self.ball(), before)
        self.key(*US_P)
        self.sleep_ticks(5)
        self.assertNotEqual(self.ball()["x"], before["x"])

    def test_shift_places_the_ball_under_the_pointer(self):
        self.pause_and_place(200, 430)
        ball = self.ball()
        # The ball's box has its corner under the pointer; the circle inside it, one pixel in.
        self.assertAlmostEqual(ball["left"], 200, delta=2)
        self.assertAlmostEqual(ball["top"], 430, delta=2)
        self.move(260, 400)  # without Shift it stays
        self.assertEqual(self.ball()["left"], ball["left"])

    def test_minus_and_plus_set_the_step_and_the_dead_key_does_nothing(self):
        self.pause_and_place(300, 420)
        # A German keyboard's keys where the protocol sends them (DevTools), else a US one's.
        german = self.b.devtools
        self.key(*US_P)  # going again, and the step down to 0 from 50
        self.key(*US_MINUS, times=30)
        self.key(*(DE_MINUS if german else US_MINUS), times=25)
        self.sleep_ticks(3)
        still = self.ball()
        self.sleep_ticks(20)
        self.assertEqual(self.ball(), still, "a step of 0 keeps the ball where it is")
        if german:
            self.key(*DE_DEAD_ACUTE, times=6)
            self.sleep_ticks(20)
            self.assertEqual(self.ball(), still, "the dead key is no plus key")
        self.key(*(DE_PLUS if german else US_EQUALS), times=3)
        self.key(*US_EQUALS, times=3)  # a step of 6 twips: a pixel every few ticks
        self.sleep_ticks(30)
        moved = self.ball()
        self.assertAlmostEqual(abs(moved["x"] - still["x"]), 30 * 6 / 15, delta=3)

    def ball_size(self):
        ball = self.ball()
        return ball["right"] - ball["left"] + 2  # and its black outline

    def test_comma_and_full_stop_halve_and_double_the_ball(self):
        other = self.b.devtools  # French and Russian keyboards' keys, else a US one's
        if self.b.engine == "webkit":
            self.skipTest("webkit: its outline leaves the fill's grey at the ball's extremes, "
                          "so the ball is read 2 pixels larger than it is")
        self.pause_and_place(300, 400)
        self.assertAlmostEqual(self.ball_size(), 14, delta=1)
        self.key(*US_COMMA)
        self.assertAlmostEqual(self.ball_size(), 7, delta=1)
        self.key(*(FR_COMMA if other else US_COMMA))  # 52 twips: still above the smallest
        self.assertAlmostEqual(self.ball_size(), 3.5, delta=1.5)
        self.key(*(RU_PERIOD if other else US_PERIOD), times=3)
        self.assertAlmostEqual(self.ball_size(), 28, delta=1)

    def ball_speed(self):
        """The ball's pixels a second across, measured on the page's own clock."""
        self.move(330, 450)
        self.move(330, 430, modifiers=SHIFT)
        probe = "[__probe.find(0, %d, [0, 380, 659, 490]).x, performance.now()]" % play.BALL_GREY
        first = self.b.evaluate(probe)
        time.sleep(0.15)
        second = self.b.evaluate(probe)
        return abs(second[0] - first[0]) / (second[1] - first[1]) * 1000

    def test_the_right_button_slows_the_ball_and_the_left_speeds_it_with_no_menu(self):
        self.b.evaluate("document.addEventListener('contextmenu', (e) => "
                        "{ window.__menu = !e.defaultPrevented; })")
        fast = self.ball_speed()
        for _ in range(4):  # 1 to 21 ms: a tick every second quantum
            self.move(330, 450, buttons=2, button="right")
        self.click(330, 450, button="right")
        slow = self.ball_speed()
        self.assertAlmostEqual(slow / fast, 0.5, delta=0.2)
        self.assertFalse(self.b.evaluate("window.__menu === true"), "the browser's menu came")
        self.b.mouse("mousePressed", *self.at(330, 450), button="left", buttons=1)
        for _ in range(4):
            self.move(330, 450, buttons=1, button="left")
        self.b.mouse("mouseReleased", *self.at(330, 450), button="left", buttons=0)
        self.flush()
        self.assertAlmostEqual(self.ball_speed() / fast, 1, delta=0.25)

    def at(self, x, y, window=0):
        ox, oy = self.origin(window)
        return ox + x, oy + y

    def test_a_finger_steers_the_paddle(self):
        self.b.touch("touchStart", *self.at(200, 450))
        self.b.touch("touchMove", *self.at(480, 450))
        self.b.touch("touchEnd", 0, 0)
        self.flush()
        self.assertAlmostEqual(self.find(play.BLACK, (0, 490, 659, 515))["x"], 480, delta=2)

    def reach_game_over(self):
        # A ball larger than the field, in its top corner, misses every other tick.
        self.key(190, ".", "Period", times=8)
        self.move(2, 2, modifiers=SHIFT)
        self.sleep_ticks(20)
        self.move(330, 470)  # a pointer move decides the end of the game
        self.b.wait_for("__probe.windows().length === 1 && "
                        "__probe.windows()[0].querySelector('.title').textContent !== "
                        "\"Zorvik's Crazy Tegulon\"")

    def test_game_over_shows_the_score_and_end_ends_the_program(self):
        self.reach_game_over()
        self.assertGreater(self.find(play.BLACK, tolerance=60)["count"], 300, "the final score")
        self.screenshot("edition2-game-over.png")
        self.click(280 + 56, 120 + 24)  # END
        self.b.wait_for("document.body.classList.contains('ended')")
        self.assertIn("ZorviksTegulon has ended", self.status())
        self.assertIn("Play again", self.status())

    def test_enter_on_the_game_over_window_presses_end(self):
        self.reach_game_over()
        self.key(13, "Enter", "Enter")
        self.b.wait_for("document.body.classList.contains('ended')")
        self.assertIn("ZorviksTegulon has ended", self.status())

    def ticks_and_time(self):
        return self.b.evaluate("[tegulonPage.ticks(), performance.now()]")

    def painted_ball_ticks_and_time(self):
        """The ball as painted, and the ticks that had run when it was: the canvas waits for the
        browser's frame, so the ticks that have run may be one ahead of it."""
        return self.b.evaluate("[__probe.find(0, %d, [0, 380, 659, 490]), "
                               "[tegulonPage.paintedTicks(), performance.now()]]" % play.BALL_GREY)

    def assert_merged(self, before, after, start, end, held_ms):
        """The page was held back for `held_ms` or more: the quanta that went by meanwhile ran as a
        few ticks, not one a quantum, and the ball moved by a step for each tick that did run. The
        round trips around the hold count as ordinary play, however long a busy machine makes
        them, so only the hold itself is asked to have merged."""
        ticks = end[0] - start[0]
        elapsed_ms = end[1] - start[1]
        self.assertGreaterEqual(elapsed_ms, held_ms)
        quanta = elapsed_ms / 15.625
        self.assertLessEqual(ticks, quanta - 0.75 * held_ms / 15.625,
                             "a burst of the ticks missed")
        step = 50 / 15  # each timer's step, across and down
        self.assertAlmostEqual(abs(after["x"] - before["x"]), ticks * step, delta=step + 1)

    def test_a_stalled_page_runs_its_late_ticks_as_one_and_then_the_key_that_came(self):
        self.pause_and_place(300, 440)
        self.key(*US_P)
        self.sleep_ticks(2)
        before, start = self.painted_ball_ticks_and_time()
        # The page's thread busy for half a second while O is pressed.
        self.b.stall(500)
        self.key(*US_O)
        after, end = self.painted_ball_ticks_and_time()
        self.assert_merged(before, after, start, end, 500)
        self.assertGreater(self.find(play.ORANGE)["count"], 100000)

    def test_a_frozen_tab_comes_back_with_no_burst_of_ticks(self):
        self.needs_devtools("freezing a tab")
        self.pause_and_place(300, 440)
        self.key(*US_P)
        self.sleep_ticks(2)
        before, start = self.painted_ball_ticks_and_time()
        self.b.send("Page.setWebLifecycleState", {"state": "frozen"})
        time.sleep(1)
        self.b.send("Page.setWebLifecycleState", {"state": "active"})
        after, end = self.painted_ball_ticks_and_time()
        self.assert_merged(before, after, start, end, 1000)

    def test_closing_the_window_ends_the_program_and_says_how_to_play_again(self):
        self.b.evaluate("document.querySelector('.window .close').click()")
        self.b.wait_for("document.body.classList.contains('ended')")
        self.assertIn("ZorviksTegulon has ended", self.status())
        self.assertEqual(self.b.evaluate("[...document.querySelectorAll('#status a')]"
                                         ".map((a) => a.textContent)"),
                         ["Play again", "Play Tegulon"])


    def test_a_flood_of_colour_keys_is_handled_in_full_and_in_order(self):
        # 301 presses in one go: the last, O, decides the colour, and every one was handled.
        self.pause_and_place(300, 440)
        for _ in range(100):
            for key in (US_R, US_Y, US_O):
                self.b.key(*key)
        self.b.key(*US_R)
        self.flush()
        self.assertGreater(self.find(play.RED)["count"], 100000)
        self.assertEqual(self.find(play.ORANGE)["count"] + self.find(play.YELLOW)["count"], 0)

    def test_the_page_shrinking_during_play_keeps_the_window_whole_and_centred(self):
        self.b.set_viewport(1280, 1024)
        self.sleep_ticks(3)
        width = self.b.set_viewport(390, 844)[0]  # a phone's, upright, or as near as may be
        self.b.wait_for("innerWidth === %d && "
                        "__probe.windows()[0].getBoundingClientRect().right <= innerWidth" % width)
        self.flush()
        [w] = self.windows()
        desk = self.b.evaluate("(() => { const r = document.getElementById('desk')"
                               ".getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; })()")
        self.assertGreaterEqual(w["left"], desk[0])
        self.assertGreaterEqual(w["top"], desk[1])
        self.assertLessEqual(w["left"] + w["width"], desk[2] + 0.5)
        self.assertLessEqual(w["top"] + w["height"], desk[3] + 0.5)
        self.assertAlmostEqual(w["left"] + w["width"] / 2, (desk[0] + desk[2]) / 2, delta=1)
        # Painted whole at its new scale, and played on.
        self.assertGreater(self.find(play.YELLOW)["count"], 100000)
        self.assert_finger_sized_caption()
        self.sleep_ticks(3)
        self.screenshot("edition2-shrunk-to-a-phone.png")
        # And back: centred on the larger page, at its own size.
        self.b.set_viewport(1000, 720)
        self.b.wait_for("__probe.windows()[0].getBoundingClientRect().width === 667")
        [w] = self.windows()
        self.assertAlmostEqual(w["left"] + w["width"] / 2, 500, delta=1)

    def assert_finger_sized_caption(self):
        sizes = self.b.evaluate("[...document.querySelectorAll('.window:not([hidden]) .caption button')]"
                                ".map((b) => { const r = b.getBoundingClientRect(); "
                                "return [r.width, r.height]; })")
        self.assertTrue(sizes)
        for width, height in sizes:
            self.assertGreaterEqual(min(width, height), 47.5, "a caption button for a finger")


class Edition2AtTwiceTheScale(play.PageTest):
    scale = 2

    def test_the_canvas_has_a_pixel_for_every_device_pixel(self):
        self.assertEqual(self.b.evaluate("[__probe.canvas(0).width, __probe.canvas(0).height]"),
                         [1318, 1096])
        self.assertEqual(self.windows()[0]["width"], 667)
        # Brick edges on whole device pixels: the wall's top row starts sharp.
        self.assertEqual(self.find(play.YELLOW)["top"] * 2, 114)
        self.screenshot("edition2-start@2x.png")


class Edition2OnAPhone(play.PageTest):
    """A page narrower than the window: it is shown whole, smaller, and a finger still steers."""
    width, height = 390, 700

    def setUp(self):
        super().setUp()
        if self.b.evaluate("innerWidth") != self.width:
            self.skipTest("%s: the browser's window is wider than a phone's at least" % self.b.engine)

    def test_the_window_is_shown_whole_and_a_finger_steers_the_paddle(self):
        [w] = self.windows()
        self.assertLessEqual(w["left"] + w["width"], 390)
        self.assertAlmostEqual(w["width"] / 667, 390 / 667, delta=0.01)
        # The program's own size, and a device pixel for every canvas pixel.
        self.assertEqual(self.b.evaluate("parseFloat(__probe.canvas(0).style.width)"), 659)
        self.assertEqual(self.b.evaluate("__probe.canvas(0).width"), round(659 * 390 / 667))
        self.assertGreater(self.find(play.YELLOW)["count"], 100000)
        scale = w["width"] / 667
        ox, oy = self.origin()
        self.b.touch("touchStart", ox + 100 * scale, oy + 450 * scale)
        self.b.touch("touchMove", ox + 500 * scale, oy + 450 * scale)
        self.b.touch("touchEnd", 0, 0)
        self.flush()
        self.assertAlmostEqual(self.find(play.BLACK, (0, 490, 659, 515))["x"], 500, delta=3)
        self.screenshot("edition2-phone.png")

    def test_a_finger_ends_the_game_on_end_and_works_the_caption(self):
        Edition2.assert_finger_sized_caption(self)
        k = self.windows()[0]["width"] / 667
        self.key(190, ".", "Period", times=8)
        self.move(2 * k, 2 * k, modifiers=SHIFT)
        self.sleep_ticks(20)
        self.move(330 * k, 470 * k)
        self.b.wait_for("__probe.windows().length === 1 && "
                        "__probe.windows()[0].querySelector('.title').textContent !== "
                        "\"Zorvik's Crazy Tegulon\"")
        Edition2.assert_finger_sized_caption(self)
        scale = self.b.evaluate("__probe.canvas(0).getBoundingClientRect().width / "
                                "parseFloat(__probe.canvas(0).style.width)")
        self.assertLess(scale, 1, "the game-over window is shown smaller on a phone")
        # END is 113 x 49 window pixels, under 48 CSS pixels high at this scale: a finger just
        # below it, within a finger's 48 CSS pixels of its middle, still presses it.
        ox, oy = self.origin()
        x, y = ox + (280 + 56) * scale, oy + (120 + 49) * scale + 0.6
        self.b.touch("touchStart", x, y)
        self.b.touch("touchEnd", x, y)
        self.b.wait_for("document.body.classList.contains('ended')")


class Edition2Loads(play.PageTest):
    """The first start fetches each file once; once opened the page starts without a network."""

    def setUp(self):
        self.b = self.browser

    def test_each_file_is_fetched_once_and_the_page_then_starts_offline(self):
        url = self.site.url
        self.b.open(url)
        self.b.wait_for("typeof tegulonPage !== 'undefined' && tegulonPage.firstFrameMs() !== null")
        # The worker kept the site: it controls the page once it is ready.
        self.b.wait_for("navigator.serviceWorker.ready.then(() => "
                        "!!navigator.serviceWorker.controller)", timeout=20)
        self.b.wait_for("caches.open('tegulon-site').then((c) => c.keys())"
                        ".then((k) => k.length >= 10)", timeout=20)
        asked = list(self.site.requests)
        self.assertEqual(asked.count("/tegulon.wasm"), 1, asked)
        # The page keeps the other files from the browser's cache, which WebKit's automation
        # session does not keep: there the first start asks for each once more.
        if self.b.engine != "webkit":
            self.assertEqual(sorted(set(asked)), sorted(asked), "a file fetched twice")
        self.b.close_page()
        self.site.close()  # no network from here on
        self.b.open(url + "?edition=1")
        self.b.wait_for("typeof tegulonPage !== 'undefined' && tegulonPage.firstFrameMs() !== null",
                        timeout=20)
        self.b.evaluate(play.PROBE)
        self.assertEqual(self.b.evaluate("document.title"), "Tegulon")
        self.assertGreater(self.find(play.YELLOW)["count"], 50000)
        self.sleep_ticks(5)

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()


if __name__ == "__main__":
    play.main()

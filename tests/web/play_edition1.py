#!/usr/bin/env python3
"""Tegulon (edition 1) played in a browser (headless Chromium, Firefox ESR or WebKitGTK): its wall,
its frame sized and moved by the player, the page's size changing under it, and its end."""

import play

KEYPAD_4, KEYPAD_6 = (100, "4", "Numpad4", 3), (102, "6", "Numpad6", 3)
OEM_PLUS = (187, "=", "Equal")


class Edition1(play.PageTest):
    query = "?edition=1"

    def client(self):
        return self.b.evaluate("[parseFloat(__probe.canvas(0).style.width), "
                               "parseFloat(__probe.canvas(0).style.height)]")

    def test_opens_with_its_wall_and_its_miss_counter(self):
        [w] = self.windows()
        self.assertEqual(self.b.evaluate("document.title"), "Tegulon")
        self.assertTrue(self.b.evaluate("!!document.querySelector('.window .maximise')"))
        self.assertGreater(self.find(play.YELLOW)["count"], 50000)  # 138 bricks
        width, height = self.client()
        self.assertGreater(self.find(play.BLACK, (480, height - 40, width, height),
                                     tolerance=60)["count"], 100, "Mistakes : 0")
        self.screenshot("edition1-start.png")

    def test_dragging_the_frame_sizes_the_window_and_the_labels_and_paddle_keep_to_its_bottom(self):
        width, height = self.client()
        [w] = self.windows()
        corner = (w["left"] + w["width"] - 2, w["top"] + w["height"] - 2)
        self.b.mouse("mousePressed", *corner, button="left", buttons=1)
        self.b.mouse("mouseMoved", corner[0] + 120, corner[1] + 90, button="left", buttons=1)
        self.flush()
        self.b.mouse("mouseReleased", corner[0] + 120, corner[1] + 90, button="left", buttons=0)
        self.b.wait_for("parseFloat(__probe.canvas(0).style.height) === %d" % (height + 90))
        self.assertEqual(self.client(), [width + 120, height + 90])
        self.sleep_ticks(2)
        self.assertGreater(self.find(play.BLACK, (480, height + 50, width + 120, height + 90),
                                     tolerance=60)["count"], 100, "the labels moved down")
        self.assertEqual(self.find(play.BLACK, (480, height - 40, 659, height - 5))["count"], 0,
                         "and were painted out where they were")
        paddle_row = self.find(play.BLACK, (0, height + 90 - 60, width + 120, height + 90 - 30))
        self.assertGreater(paddle_row["count"], 500, "the paddle keeps to the bottom")
        self.screenshot("edition1-resized.png")

    def test_maximise_fills_the_page_and_restore_gives_the_size_back(self):
        before = self.client()
        self.b.evaluate("document.querySelector('.window .maximise').click()")
        desk = self.b.evaluate("[document.getElementById('desk').clientWidth, "
                               "document.getElementById('desk').clientHeight]")
        self.b.wait_for("parseFloat(__probe.canvas(0).style.width) === %d" % (desk[0] - 8))
        self.assertEqual(self.client(), [desk[0] - 8, desk[1] - 27])
        # The page made narrower: the maximised window follows it.
        narrower = self.b.set_viewport(800, self.b.height)[0]
        self.b.wait_for("parseFloat(__probe.canvas(0).style.width) === %d" % (narrower - 8))
        self.b.evaluate("document.querySelector('.window .maximise').click()")
        self.b.wait_for("parseFloat(__probe.canvas(0).style.width) === %d" % before[0])
        self.assertEqual(self.client(), before)

    def test_a_quick_drag_on_a_busy_page_ends_where_the_pointer_ended(self):
        width, height = self.client()
        [w] = self.windows()
        x, y = w["left"] + w["width"] - 2, w["top"] + w["height"] - 2
        # 40 moves of 3 by 2 pixels sent at once while the page is busy: they come faster than
        # frames, and only the last counts for the size.
        points = [(x + 3 * i, y + 2 * i) for i in range(41)]
        self.b.stall(300)
        self.b.drag(points)
        self.b.wait_for("parseFloat(__probe.canvas(0).style.width) === %d" % (width + 120))
        self.flush()
        self.assertEqual(self.client(), [width + 120, height + 80])
        # And the caption dragged as quickly: the window's corner goes where the pointer went.
        [w] = self.windows()
        x, y = w["left"] + 60, w["top"] + 8
        self.b.stall(300)
        self.b.drag([(x - 2 * i, y + i) for i in range(31)])
        self.flush()
        [moved] = self.windows()
        self.assertEqual((moved["left"], moved["top"]), (w["left"] - 60, w["top"] + 30))

    def test_the_page_shrinking_during_play_keeps_the_window_inside_and_growing_gives_its_place_back(self):
        self.b.set_viewport(1280, 1024)
        self.flush()
        [w] = self.windows()
        # Moved by its caption towards the page's right, as a player would.
        x, y = w["left"] + 60, w["top"] + 8
        self.b.drag([(x, y), (x + 300, y + 200)])
        self.flush()
        [placed] = self.windows()
        self.assertEqual((placed["left"], placed["top"]), (w["left"] + 300, w["top"] + 200))
        for asked in ((800, 700), (390, 844), (844, 390)):
            width, height = self.b.set_viewport(*asked)
            self.b.wait_for("innerWidth === %d" % width)
            self.flush()
            [now] = self.windows()
            self.assertGreaterEqual(now["left"], 0, (width, height))
            self.assertLessEqual(now["left"] + now["width"], width + 0.5, (width, height))
            self.assertLessEqual(now["top"] + now["height"], height + 0.5, (width, height))
            self.sleep_ticks(2)
            self.assertGreater(self.find(play.YELLOW)["count"], 50000)
        self.screenshot("edition1-shrunk-to-a-phone.png")
        self.b.set_viewport(1280, 1024)
        self.b.wait_for("innerWidth === 1280")
        self.flush()
        [back] = self.windows()
        self.assertEqual((back["left"], back["top"]), (placed["left"], placed["top"]))

    def test_only_the_keypad_steps_the_paddle(self):
        width, height = self.client()
        row = (0, height - 75, 495, height - 40)  # left of the miss counter
        start = self.find(play.BLACK, row)["x"]
        self.key(*OEM_PLUS)  # not a key of this edition
        self.key(*KEYPAD_6)
        self.assertGreater(self.find(play.BLACK, row)["x"], start + 20)
        self.key(*KEYPAD_4, times=2)
        self.assertLess(self.find(play.BLACK, row)["x"], start - 20)

    def test_closing_the_window_ends_the_program(self):
        self.b.evaluate("document.querySelector('.window .close').click()")
        self.b.wait_for("document.body.classList.contains('ended')")
        self.assertIn("Tegulon has ended", self.status())
        self.assertEqual(self.b.evaluate("[...document.querySelectorAll('#status a')]"
                                         ".map((a) => a.textContent)"),
                         ["Play again", "Play ZorviksTegulon"])


class Edition1OnAnOlderCanvas(play.PageTest):
    """A browser whose canvas has no roundRect and tells no font ascent (Firefox before 112)."""
    query = "?edition=1"
    before = ("delete CanvasRenderingContext2D.prototype.roundRect;"
              "Object.defineProperty(TextMetrics.prototype, 'fontBoundingBoxAscent',"
              " {get() { return undefined; }});")

    def test_the_rounded_bricks_and_the_labels_are_painted_all_the_same(self):
        self.assertGreater(self.find(play.YELLOW)["count"], 50000)
        self.assertGreater(self.find(play.BLACK, (480, 450, 659, 490), tolerance=60)["count"], 100)


if __name__ == "__main__":
    play.main()

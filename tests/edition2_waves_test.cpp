/*
 * Covers the two checks made when the pointer moves over the bare field: whether Lives has fallen
 * below zero, which hides Form1 and shows Form2, and whether the wall is cleared, which refills it
 * and raises the wave. The tests write the labels' captions directly, because the game reads its
 * counts from those texts, and then make one move to set off the checks. Form2 takes its texts at
 * that moment and ends the program through its button or its frame.
 */
#include "edition2_fixture.h"

namespace {

struct Waves : Edition2 {
    // A cleared wall, as the brick hits leave it: every brick hidden and red.
    void clearWall() {
        for (tk::PictureBox* b : f.Alien) {
            b->setBackColor(tk::colour::red);
            b->setVisible(false);
        }
        f.TheDead.setCaption("168");
    }
};

// The case that ends the game has to come last, since it hides Form1 and later moves would no
// longer reach it.
TEST_F(Waves, GameOverOnlyBelowZero) {
    struct Case {
        const char* lives;
        bool over;
    };
    for (const Case& c : {Case{"0", false}, Case{"0.5", false}, Case{"-1", true}}) {
        f.Lives.setCaption(c.lives);
        moveOverField();
        EXPECT_EQ(!f.form.isVisible(), c.over) << c.lives;
    }
    EXPECT_TRUE(f2.form.isVisible());
    EXPECT_TRUE(f.form.isLoaded());
}

// This is -1 plus a first wave bonus of about 0.7055475. Rounded to a whole number it would be 0,
// so the check has to compare the fraction as it is.
TEST_F(Waves, AFractionBelowZeroEndsTheGameToo) {
    f.Lives.setCaption("-0.294452488422394");
    moveOverField();
    EXPECT_TRUE(f2.form.isVisible());
}

TEST_F(Waves, Form2ShowsTheTextsOfTheMoment) {
    f.Kill.setCaption("12345");
    f.wave.setCaption("3");
    f.Lives.setCaption("-1");
    moveOverField();
    EXPECT_EQ(f2.Kills.caption(), "12345");
    EXPECT_EQ(f2.Label4.caption(), "3");
    EXPECT_EQ(f2.Label1.caption(), "GAME OVER");
    EXPECT_EQ(f2.form.focusedButton(), &f2.EXIT);
    EXPECT_EQ(f2.EXIT.caption(), "END");

    // Form1 is hidden, so its later pointer moves and keys reach nobody.
    f.Kill.setCaption("99999");
    moveOverField();
    EXPECT_EQ(f2.Kills.caption(), "12345");
}

TEST_F(Waves, EndEndsTheProgram) {
    // Each key needs a fresh application, because the one before it has ended. The focus is
    // already on EXIT, so the key goes to the form.
    for (int keyCode : {tk::key::enter, tk::key::space}) {
        tk::Application a;
        edition2::Program p{a};
        a.start(p.form1.form);
        p.form1.Lives.setCaption("-1");
        p.form1.form.pointerMove(0, 0, 4000, 6500);
        p.form2.form.keyDown(keyCode, 0);
        EXPECT_TRUE(a.hasEnded()) << keyCode;
        EXPECT_FALSE(a.timers().nextDue()) << "no tick runs after the end";
    }
    f.Lives.setCaption("-1");
    moveOverField();
    const tk::RectF b = f2.EXIT.bounds();
    f2.form.pointerPress(tk::leftButton, tk::leftButton, 0, b.left + 10, b.top + 10);
    f2.form.pointerRelease(tk::leftButton, 0, 0, b.left + 10, b.top + 10);
    EXPECT_TRUE(app.hasEnded());
}

TEST_F(Waves, ClosingForm2ThroughItsFrameEndsTheProgram) {
    f.Lives.setCaption("-1");
    moveOverField();
    f2.form.closeRequested();
    EXPECT_TRUE(app.hasEnded()) << "never left running without a window";
}

TEST_F(Waves, NextWaveOnlyAfterTheLastBrick) {
    clearWall();
    // The bricks are all hidden here, yet nothing is refilled: the count in TheDead decides, not
    // what the wall shows.
    f.TheDead.setCaption("167");
    moveOverField();
    EXPECT_EQ(f.wave.caption(), "1");
    EXPECT_FALSE(f.Alien(0).isVisible());

    f.TheDead.setCaption("168");
    moveOverField();
    EXPECT_EQ(f.wave.caption(), "2");
    EXPECT_EQ(f.TheDead.caption(), "0");
    for (tk::PictureBox* b : f.Alien) {
        ASSERT_TRUE(b->isVisible());
        ASSERT_EQ(b->backColor(), tk::colour::yellow);
    }
    // The first bonus of the never-seeded source is 0.7055475 (as a single), added in double.
    EXPECT_EQ(f.Lives.caption(), "5.70554751157761");
}

// Each value set here differs from its starting one, such as Speed 77 against 50, so a refill that
// reset the game would show up.
TEST_F(Waves, ARefillLeavesThePlayAlone) {
    clearWall();
    f.Kill.setCaption("18648");
    f.Speed = 77;
    setIntervals(16);
    f.Ball.setWidth(420);
    f.Ball.setHeight(420);
    f.tmrLeft.setEnabled(false);
    f.tmrRight.setEnabled(true);
    moveOverField(0, 0, 4000, 6500);
    EXPECT_EQ(f.Ball.bounds(), (tk::RectF{5400, 7200, 420, 420}));
    EXPECT_EQ(f.Speed, 77);
    expectIntervals(16);
    EXPECT_TRUE(f.tmrRight.isEnabled());
    EXPECT_EQ(f.Kill.caption(), "18648");
}

// The order matters: Form2 copies the wave first, then the refill raises it from 1 to 2, although
// the game is already over.
TEST_F(Waves, BothChecksInOneMove) {
    clearWall();
    f.Lives.setCaption("-1");
    moveOverField();
    EXPECT_EQ(f2.Label4.caption(), "1") << "Form2 shows the wave from before the increase";
    EXPECT_EQ(f.wave.caption(), "2");
    EXPECT_TRUE(f.Alien(100).isVisible()) << "the hidden field holds a fresh wall";
    EXPECT_FALSE(f.form.isVisible());
}

// Ticks, a key and a move over a label each leave both conditions waiting, though both are met.
TEST_F(Waves, NoChecksWithoutPointerMoves) {
    clearWall();
    f.Lives.setCaption("-1");
    app.timers().advanceBy(64);
    f.form.keyDown(tk::key::p, 0);
    f.form.pointerMove(0, 0, 9200, 7900);  // over a label
    EXPECT_TRUE(f.form.isVisible());
    EXPECT_EQ(f.wave.caption(), "1");
}

}  // namespace

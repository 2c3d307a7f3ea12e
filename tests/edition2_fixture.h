#pragma once

#include <gtest/gtest.h>

#include "edition2/Program.h"
#include "toolkit/Keys.h"

// ZorviksTegulon started as the player sees it: Form1 loaded, shown and pinned, nothing ticked.
struct Edition2 : ::testing::Test {
    tk::Application app;
    edition2::Program program{app};
    edition2::Form1& f = program.form1;
    edition2::Form2& f2 = program.form2;

    void SetUp() override { app.start(f.form); }

    // A pointer move over the bare field, well away from every brick and label.
    void moveOverField(int buttons = 0, int shift = 0, float x = 4000, float y = 6500) {
        ASSERT_EQ(f.form.pointerTarget(x, y), nullptr);
        f.form.pointerMove(buttons, shift, x, y);
    }
    void press(int keyCode, int shift = 0) { f.form.keyDown(keyCode, shift); }
    void setIntervals(int ms) {
        for (tk::Timer* t : {&f.tmrLeft, &f.tmrRight, &f.tmrUp, &f.tmrDown}) t->setInterval(ms);
    }
    void expectIntervals(int ms) {
        for (tk::Timer* t : {&f.tmrLeft, &f.tmrRight, &f.tmrUp, &f.tmrDown})
            EXPECT_EQ(t->interval(), ms) << t->name();
    }
};

#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "core/PlayField.h"
#include "edition2/Program.h"

// Edition 2's play field, loaded and shown (Speed 50, the outer size pinned at 10005 x 8625) with
// no tick run yet: the tests set the objects and call the handlers and the brick pass themselves.
struct CoreField : ::testing::Test {
    tk::Application app;
    edition2::Program program{app};
    edition2::Form1& f = program.form1;

    void SetUp() override { app.start(f.form); }

    void placeBall(float left, float top) {
        f.Ball.setLeft(left);
        f.Ball.setTop(top);
    }

    // Hides the whole wall but the bricks named, so a test sees only the bricks it is about.
    void keepOnlyBricks(std::initializer_list<int> kept) {
        for (int i = 0; i < f.Alien.count(); ++i) f.Alien(i).setVisible(false);
        for (int i : kept) f.Alien(i).setVisible(true);
    }

    // The motion as the four timers hold it, "left-up", "right-down" and so on. A pair with both
    // or neither timer enabled shows as "left+right" or "neither", which no test expects.
    std::string heading() const {
        auto pair = [](const tk::Timer& a, const char* aName, const tk::Timer& b,
                       const char* bName) -> std::string {
            if (a.isEnabled() == b.isEnabled())
                return a.isEnabled() ? std::string(aName) + "+" + bName : "neither";
            return a.isEnabled() ? aName : bName;
        };
        return pair(f.tmrLeft, "left", f.tmrRight, "right") + "-" +
               pair(f.tmrUp, "up", f.tmrDown, "down");
    }

    // Sets the motion from the same words, "left-up" and so on.
    void head(std::string_view h) {
        f.tmrLeft.setEnabled(h.starts_with("left"));
        f.tmrRight.setEnabled(h.starts_with("right"));
        f.tmrUp.setEnabled(h.ends_with("-up"));
        f.tmrDown.setEnabled(h.ends_with("-down"));
        ASSERT_EQ(heading(), h);
    }

    void runHandler(core::Direction d) {
        switch (d) {
            case core::Direction::Left:
                return core::leftHandler(f.field);
            case core::Direction::Right:
                return core::rightHandler(f.field);
            case core::Direction::Up:
                return core::upHandler(f.field);
            case core::Direction::Down:
                return core::downHandler(f.field);
        }
    }
};

inline const char* directionName(core::Direction d) {
    switch (d) {
        case core::Direction::Left:
            return "left";
        case core::Direction::Right:
            return "right";
        case core::Direction::Up:
            return "up";
        case core::Direction::Down:
            return "down";
    }
    return "?";
}

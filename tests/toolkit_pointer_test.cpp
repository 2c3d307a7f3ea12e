// Stacking, pointer routing and capture, command button clicks and the keyboard.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/Application.h"
#include "toolkit/Form.h"
#include "toolkit/Keys.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A shown 6000 x 4000 form. In the order they are added, so front to back within each layer:
//   labels and shapes:  Front (1000..3000, 1000..2000), Cover (a shape over the whole client
//                       area), Back (2000..4000, 1500..2500), Hidden (4500..5500, 500..1500)
//   child windows:      Pic1 (2500..3500, 1800..2800), Pic2 (3000..4000, 2000..3000),
//                       Go (4500..5500, 3000..3600), Other (4500..5500, 3700..4000)
class PointerTest : public ::testing::Test {
protected:
    PointerTest()
        : front(form.addLabel("Front", {1000, 1000, 2000, 1000}, "front", tk::Font{})),
          cover(form.addShape("Cover", {0, 0, 6000, 4000}, tk::ShapeKind::Circle)),
          back(form.addLabel("Back", {2000, 1500, 2000, 1000}, "back", tk::Font{})),
          hidden(form.addLabel("Hidden", {4500, 500, 1000, 1000}, "hidden", tk::Font{})),
          pic1(form.addPictureBox("Pic1", {2500, 1800, 1000, 1000}, tk::colour::yellow)),
          pic2(form.addPictureBox("Pic2", {3000, 2000, 1000, 1000}, tk::colour::red)),
          go(form.addCommandButton("Go", {4500, 3000, 1000, 600}, "Go", tk::Font{})),
          other(form.addCommandButton("Other", {4500, 3700, 1000, 300}, "Other", tk::Font{})) {
        hidden.setVisible(false);
        form.onMouseMove = [this](int buttons, int shift, float x, float y) {
            moves.push_back(std::to_string(buttons) + " " + std::to_string(shift) + " " +
                            std::to_string(int(x)) + "," + std::to_string(int(y)));
        };
        form.onKeyDown = [this](int keyCode, int) {
            log.push_back("key " + std::to_string(keyCode));
        };
        go.onClick = [this] { log.push_back("click Go"); };
        other.onClick = [this] { log.push_back("click Other"); };
        form.show();
    }

    // Whether a plain move at x, y reaches the form.
    bool moveReachesForm(float x, float y) {
        moves.clear();
        form.pointerMove(0, 0, x, y);
        return !moves.empty();
    }
    void click(int button, float pressX, float pressY, float releaseX, float releaseY) {
        form.pointerPress(button, button, 0, pressX, pressY);
        form.pointerRelease(button, 0, 0, releaseX, releaseY);
    }

    tk::Application app;
    tk::Form form{app, "Form1", "Pointer", 6000, 4000};
    tk::Label& front;
    tk::Shape& cover;
    tk::Label& back;
    tk::Label& hidden;
    tk::PictureBox& pic1;
    tk::PictureBox& pic2;
    tk::CommandButton& go;
    tk::CommandButton& other;
    std::vector<std::string> moves;
    std::vector<std::string> log;
};

TEST_F(PointerTest, EachNewControlGoesBehindThoseOfItsLayerAlreadyAdded) {
    EXPECT_THAT(form.drawnBackToFront(), ElementsAre(&hidden, &back, &cover, &front));
    EXPECT_THAT(form.childWindowsBackToFront(), ElementsAre(&other, &go, &pic2, &pic1));
}

TEST_F(PointerTest, MoveGoesToTheTopmostChildWindowElseLabelElseTheForm) {
    struct Case {
        const char* where;
        float x, y;
        const tk::Control* target;  // nullptr: the bare form
    };
    const Case cases[] = {
        {"only the shape", 500, 500, nullptr},
        {"front label", 1500, 1200, &front},
        {"front label's top left corner", 1000, 1000, &front},
        {"just past the front label's right edge", 3000, 1200, nullptr},
        {"both labels", 2500, 1700, &front},
        {"back label", 3500, 1700, &back},
        {"picture box over both labels", 2900, 1900, &pic1},
        {"both picture boxes", 3200, 2200, &pic1},
        {"back picture box", 3700, 2900, &pic2},
        {"hidden label", 5000, 1000, nullptr},
        {"command button", 5000, 3300, &go},
        {"outside the client area", -100, 5000, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(form.pointerTarget(c.x, c.y), c.target);
        EXPECT_EQ(moveReachesForm(c.x, c.y), c.target == nullptr);
    }

    pic1.setVisible(false);
    back.setVisible(false);
    EXPECT_EQ(form.pointerTarget(2900, 1900), &front);
    EXPECT_EQ(form.pointerTarget(3200, 2200), &pic2);
    EXPECT_TRUE(moveReachesForm(3500, 1700));
}

TEST_F(PointerTest, MoveReachesTheFormWithButtonsShiftAndPlace) {
    form.pointerMove(tk::rightButton, tk::shiftMask | tk::ctrlMask, 4200.5f, 1234);
    EXPECT_THAT(moves, ElementsAre("2 3 4200,1234"));
}

TEST_F(PointerTest, PressOnTheFormSendsItEveryMoveUntilAllButtonsAreUp) {
    form.pointerPress(tk::leftButton, tk::leftButton, 0, 500, 500);
    EXPECT_TRUE(form.formHasCapture());
    form.pointerMove(tk::leftButton, 0, 1500, 1200);  // over a label
    form.pointerMove(tk::leftButton, 0, 2900, 1900);  // over a picture box
    form.pointerMove(tk::leftButton, 0, 5000, 3300);  // over a command button
    form.pointerMove(tk::leftButton, 0, -300, 5000);  // outside the client area
    form.pointerPress(tk::rightButton, tk::leftButton | tk::rightButton, 0, 1500, 1200);
    form.pointerRelease(tk::leftButton, tk::rightButton, 0, 1500, 1200);
    form.pointerMove(tk::rightButton, 0, 1500, 1200);  // right button still down
    EXPECT_THAT(moves, ElementsAre("1 0 1500,1200", "1 0 2900,1900", "1 0 5000,3300",
                                   "1 0 -300,5000", "2 0 1500,1200"));

    form.pointerRelease(tk::rightButton, 0, 0, 1500, 1200);
    EXPECT_FALSE(form.formHasCapture());
    EXPECT_FALSE(moveReachesForm(1500, 1200));
}

TEST_F(PointerTest, PressOnALabelOrChildWindowKeepsMovesFromTheFormUntilRelease) {
    struct Case {
        const char* where;
        float x, y;
    };
    const Case cases[] = {
        {"label", 1500, 1200}, {"picture box", 2900, 1900}, {"button", 5000, 3300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        moves.clear();
        form.pointerPress(tk::leftButton, tk::leftButton, 0, c.x, c.y);
        EXPECT_FALSE(form.formHasCapture());
        form.pointerMove(tk::leftButton, 0, 500, 500);
        form.pointerMove(tk::leftButton, 0, -300, 5000);
        EXPECT_THAT(moves, IsEmpty());
        form.pointerRelease(tk::leftButton, 0, 0, 500, 500);
        EXPECT_TRUE(moveReachesForm(500, 500));
    }

    // A hidden label is no target, so a press there is a press on the form.
    form.pointerPress(tk::leftButton, tk::leftButton, 0, 5000, 1000);
    EXPECT_TRUE(form.formHasCapture());
}

// The window was unmapped mid-drag, or a grab broken: the release never came. The first move
// with no button held ends the capture, clicks nothing, and is routed where the pointer is.
TEST_F(PointerTest, MoveWithNoButtonHeldEndsACaptureWhoseReleaseWasLost) {
    struct Case {
        const char* pressedOn;
        float x, y;
    };
    const Case cases[] = {
        {"the form", 500, 500}, {"a label", 1500, 1200}, {"a button", 5000, 3300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pressedOn);
        moves.clear();
        form.pointerPress(tk::leftButton, tk::leftButton, 0, c.x, c.y);
        form.pointerMove(tk::leftButton, 0, 2000, 1100);  // over the front label, button held
        form.pointerMove(0, 0, 1500, 1200);  // the release was lost; still over the label
        form.pointerMove(0, 0, 500, 500);    // the bare form
        EXPECT_FALSE(form.formHasCapture());
        const bool formCaptured = std::string(c.pressedOn) == "the form";
        if (formCaptured)
            EXPECT_THAT(moves, ElementsAre("1 0 2000,1100", "0 0 500,500"));
        else
            EXPECT_THAT(moves, ElementsAre("0 0 500,500"));

        // The next press starts a capture of its own, and its release ends it as usual.
        form.pointerPress(tk::leftButton, tk::leftButton, 0, 500, 500);
        EXPECT_TRUE(form.formHasCapture());
        form.pointerRelease(tk::leftButton, 0, 0, 500, 500);
    }
    // A button pressed on Go whose release was lost never clicks it, even when the next release
    // comes over it.
    form.pointerPress(tk::leftButton, tk::leftButton, 0, 5000, 3300);
    form.pointerMove(0, 0, 5000, 3300);
    form.pointerRelease(tk::leftButton, 0, 0, 5000, 3300);
    EXPECT_THAT(log, IsEmpty());
}

TEST_F(PointerTest, PressAndReleaseOverACommandButtonClicksIt) {
    click(tk::leftButton, 5000, 3300, 5400, 3500);
    EXPECT_THAT(log, ElementsAre("click Go"));

    log.clear();
    click(tk::leftButton, 5000, 3300, 500, 500);    // released elsewhere
    click(tk::leftButton, 500, 500, 5000, 3300);    // pressed elsewhere
    click(tk::leftButton, 5000, 3300, 5000, 3800);  // released over the other button
    click(tk::rightButton, 5000, 3300, 5000, 3300);
    EXPECT_THAT(log, IsEmpty());

    go.setVisible(false);
    click(tk::leftButton, 5000, 3300, 5000, 3300);
    click(tk::leftButton, 5000, 3800, 5000, 3800);
    EXPECT_THAT(log, ElementsAre("click Other"));
}

TEST_F(PointerTest, EnterAndSpaceClickTheFirstButtonAddedAndKeyPreviewSeesEveryKeyFirst) {
    EXPECT_EQ(form.focusedButton(), &go);
    form.keyDown(tk::key::enter, 0);
    form.keyDown(tk::key::space, tk::shiftMask);
    form.keyDown(tk::key::letterA, 0);
    EXPECT_THAT(log, ElementsAre("click Go", "click Go"));  // the focused button has the keys

    log.clear();
    form.setKeyPreview(true);
    form.keyDown(tk::key::numpad4, 0);
    form.keyDown(tk::key::enter, 0);
    EXPECT_THAT(log, ElementsAre("key 100", "key 13", "click Go"));
}

TEST(PointerTestWithoutButtons, FormWithoutAFocusedControlGetsTheKeys) {
    tk::Application app;
    tk::Form form(app, "Form1", "Keys", 1000, 1000);
    std::vector<int> keys;
    form.onKeyDown = [&](int keyCode, int shift) { keys.push_back(keyCode * 10 + shift); };
    form.keyDown(tk::key::p, 0);  // not shown yet
    form.show();
    form.keyDown(tk::key::p, tk::shiftMask);
    form.keyDown(tk::key::oemPlus, 0);
    EXPECT_THAT(keys, ElementsAre(801, 1870));
}

}  // namespace

// The WAYLAND_DEBUG trace as each libwayland writes it (1.21 on Debian 12, 1.23 on 13, 1.26 on
// testing): the tests that wait for a message in it must see it in every form.
#include "WaylandTrace.h"

#include <gtest/gtest.h>

namespace {

using xdriver::parseTraceLine;
using xdriver::traceHas;

TEST(WaylandTrace, ReadsEachVersionsLines) {
    const struct {
        const char* line;
        bool sent, discarded;
        const char* interface;
        unsigned id;
        const char* name;
    } cases[] = {
        {"[3736265.500]  -> xdg_surface@19.ack_configure(5)", true, false, "xdg_surface", 19,
         "ack_configure"},
        {"[3736265.512] wl_keyboard@7.enter(12, wl_surface@17, array[0])", false, false,
         "wl_keyboard", 7, "enter"},
        {"[ 373626.500] {Default Queue}  -> xdg_surface#19.get_toplevel(new id xdg_toplevel#20)",
         true, false, "xdg_surface", 19, "get_toplevel"},
        {"[ 390524.187] {Display Queue} wl_display#1.delete_id(3)", false, false, "wl_display", 1,
         "delete_id"},
        {"[14:13:05.856924] {Default Queue} xdg_toplevel#20.close()", false, false, "xdg_toplevel",
         20, "close"},
        {"[14:13:05.857001] {Default Queue} discarded wl_pointer#9.motion(1, 20.0, 30.0)", false,
         true, "wl_pointer", 9, "motion"},
        {"[14:13:05.857001] TID#4242 {wl_display queue}  -> wl_surface#3.commit()", true, false,
         "wl_surface", 3, "commit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto m = parseTraceLine(c.line);
        ASSERT_TRUE(m.has_value());
        EXPECT_EQ(m->sent, c.sent);
        EXPECT_EQ(m->discarded, c.discarded);
        EXPECT_EQ(m->interface, c.interface);
        EXPECT_EQ(m->id, c.id);
        EXPECT_EQ(m->name, c.name);
    }
    // The program's own words, and a line cut short as it is being written.
    for (const char* line : {"qt.qpa.wayland: Wayland does not support QWindow::requestActivate()",
                             "", "[3736265.500]  -> xdg_surface@19", "[3736265.500] {Default"})
        EXPECT_FALSE(parseTraceLine(line).has_value()) << line;
}

TEST(WaylandTrace, FindsAMessageOnlyOnItsOwnLineTheWayItWentAndAfterAPoint) {
    const std::string trace =
        "[ 1.000] {Default Queue} wl_pointer#9.enter(3, wl_surface#17, 10.0, 10.0)\n"
        "[ 2.000] {Default Queue}  -> wl_keyboard#8.release()\n"
        "[ 3.000] {Default Queue} discarded wl_keyboard#8.enter(4, wl_surface#17, array[0])\n"
        "[ 4.000] {Default Queue} wl_pointer#9.motion(5, 11.0, 10.0)\n";
    // The pointer's enter and the keyboard's name are on other lines; the keyboard's enter came
    // to an object already let go, and its request went the other way.
    EXPECT_FALSE(traceHas(trace, "wl_keyboard", "enter", false));
    EXPECT_FALSE(traceHas(trace, "wl_keyboard", "release", false));
    EXPECT_TRUE(traceHas(trace, "wl_keyboard", "release", true));
    EXPECT_TRUE(traceHas(trace, "wl_pointer", "enter", false));
    const std::size_t third = trace.find("[ 3.000]");
    EXPECT_FALSE(traceHas(trace, "wl_pointer", "enter", false, third));
    EXPECT_TRUE(traceHas(trace, "wl_pointer", "motion", false, third));
    // From within a line: that line whole.
    EXPECT_TRUE(traceHas(trace, "wl_pointer", "motion", false, trace.find("[ 4.000]") + 5));
    EXPECT_FALSE(traceHas(trace, "wl_pointer", "motion", false, trace.size()));
}

}  // namespace

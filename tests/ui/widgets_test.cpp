// Widget list logic without a window: labels, the size limit, hover marks
// and the slider bar click.
#include "ui/widgets.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "defs/language.h"
#include "defs/options.h"
#include "player/player.h"
#include "render/frame.h"
#include "render/renderer.h"

namespace {

std::vector<int> calls;
// Widgets added with the argument -1 report their own index here, which is how the slider cases
// tell the minus arrow (0) from the plus arrow (3).
void Record(int32_t argument) { calls.push_back(argument); }

class WidgetListTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitWidgets();
        ClearGuiImages();
        // The two images give the tests one kind of widget that reacts to the pointer and one that
        // doesn't.
        GuiImages[1].flags = kImageClickable;
        GuiImages[22].flags = kImageDecoration;
        calls.clear();
    }
    void TearDown() override { ClearWidgets(); }

    // Nothing is drawn here, so the tests set the hit areas themselves.
    static void Area(int index, int16_t xFrom, int16_t xTo, int16_t yFrom, int16_t yTo) {
        Widgets.widgets[index].hitArea = {xFrom, xTo, yFrom, yTo};
    }
};

TEST_F(WidgetListTest, LabelsComeFromTheTextOrTheLanguageTable) {
    InterfaceTexts[12] = "Ship yard";
    // The return value is the label: "X" and a null text both give an empty one, and a text number
    // other than 0 wins over the given text. Null is kept for a full list.
    EXPECT_STREQ(AddWidget(1, 0, "X", 0, 0, nullptr, 0), "");
    EXPECT_STREQ(AddWidget(1, 0, "OK", 0, 0, nullptr, 0), "OK");
    EXPECT_STREQ(AddWidget(1, 0, nullptr, 0, 0, nullptr, 0), "");
    EXPECT_STREQ(AddWidget(1, 12, "ignored", 0, 0, nullptr, 0), "Ship yard");
    EXPECT_EQ(Widgets.count, 4);
    InterfaceTexts[12].clear();
    ClearWidgets();
    EXPECT_EQ(Widgets.count, 0);
    EXPECT_EQ(Widgets.widgets[1].label, nullptr);
}

TEST_F(WidgetListTest, TheListRefusesWidgetsPastItsLimit) {
    for (int i = 0; i < kWidgetLimit; ++i) ASSERT_NE(AddWidget(1, 0, "entry", 0, 0, nullptr, 0), nullptr);
    EXPECT_EQ(AddWidget(1, 0, "one too many", 0, 0, nullptr, 0), nullptr);
    EXPECT_EQ(Widgets.count, kWidgetLimit);
}

TEST_F(WidgetListTest, OnlyTheFirstClickableWidgetUnderThePointerIsMarked) {
    AddWidget(22, 0, "decoration", 0, 0, nullptr, 0);
    AddWidget(1, 0, "lower", 0, 0, Record, -1);
    AddWidget(1, 0, "higher", 0, 0, Record, -1);
    Area(0, -100, 100, -100, 100);
    Area(1, -50, 50, -50, 50);
    Area(2, -60, 60, -60, 60);
    struct Case {
        const char* name;
        int16_t x, y;
        bool marks[3];
        bool frameDue;  // a mark changed, so the picture must be drawn again
    };
    const Case cases[] = {
        {"overlap: the lower index wins", 0, 0, {false, true, false}, true},
        {"only the higher one", 55, 0, {false, false, true}, true},
        {"on the edge is outside", 60, 0, {false, false, false}, true},
        {"over the decoration alone", 90, 90, {false, false, false}, false},
    };
    const Player view{};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        while (FrameDue(view, 0.0)) {
        }
        PointerX = c.x;
        PointerY = c.y;
        UpdateHover();
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Widgets.widgets[i].hover, c.marks[i]) << i;
        EXPECT_EQ(FrameDue(view, 0.0), c.frameDue);
    }
}

TEST_F(WidgetListTest, SliderBarClickStepsTwiceTowardThePointer) {
    GameWindow.guiScale = 0.5f;
    // The order matters: the bar finds the minus arrow one index before itself, the knob one after
    // and the plus arrow two after.
    AddWidget(1, 0, "name", -305, 150, Record, -1);   // minus arrow, index 0
    AddWidget(1, 0, "", 0, 150, SliderBarClick, -1);  // bar, 1
    AddWidget(1, 0, "", 40, 150, nullptr, 0);         // knob at 20 pixels, 2
    AddWidget(1, 0, "75", 305, 150, Record, -1);      // plus arrow, 3
    struct Case {
        const char* name;
        int16_t pointerX;  // positive to the left
        std::vector<int> calls;
    };
    // The knob's 40 units at scale 0.5 are 20 pixels to the right, which is -20 for the pointer.
    // At -60 the pointer is further right, so the plus arrow is called twice; at 10 it is left of
    // the knob, so the minus arrow is.
    const Case cases[] = {
        {"pointer right of the knob", -60, {3, 3}},
        {"pointer left of the knob", 10, {0, 0}},
        {"pointer on the knob", -20, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        PointerX = c.pointerX;
        SliderBarClick(1);
        EXPECT_EQ(calls, c.calls);
    }
    calls.clear();
    SliderBarClick(3);  // index 3 has no knob and plus arrow after it
    EXPECT_TRUE(calls.empty());
}

}  // namespace

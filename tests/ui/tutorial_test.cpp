#include "ui/tutorial.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "input/key_codes.h"
#include "menu_fixture.h"
#include "support/log_capture.h"
#include "support/real_content.h"
#include "ui/input_handlers.h"
#include "ui/key_bindings.h"

namespace {

// Copies just the lines in use, so a comparison also checks their number and ignores leftovers of
// an earlier layout.
std::vector<std::string> BoxLines() {
    return std::vector<std::string>(Tutorial.lines, Tutorial.lines + Tutorial.lineCount);
}

TEST(TutorialText, BreaksBeforeTheWordThatReachesTwentySixAndAtEachDollar) {
    // The first line has 24 characters with its leading space; "stop." would take it past 26, so
    // it moves down. The dollar forces a break and is not shown.
    LayoutTutorialText("Press the Space key to stop. $Then look around.");
    EXPECT_EQ(BoxLines(), (std::vector<std::string>{" Press the Space key to ", " stop. ", " Then look around."}));
}

// The literals are split after \xbc because the next letter, b or c, is a hex digit and would be
// read as part of the escape.
TEST(TutorialText, CountsCharactersNotBytesOfTheLine) {
    // 'Gänse über Brücken fliegen' : the umlauts are two bytes, one character each.
    LayoutTutorialText(
        "G\xc3\xa4nse \xc3\xbc"
        "ber Br\xc3\xbc"
        "cken fly high");
    // Up to "fly" the line has 23 characters but 26 bytes, so counting bytes would break one word
    // too early.
    EXPECT_EQ(BoxLines(), (std::vector<std::string>{" G\xc3\xa4nse \xc3\xbc"
                                                    "ber Br\xc3\xbc"
                                                    "cken fly ",
                                                    " high"}));
}

TEST(TutorialText, CutsWhatDoesNotFitTheBox) {
    const std::string longWord(60, 'x');
    std::string text = longWord;
    // More forced breaks than the box has lines.
    for (int i = 0; i < 20; ++i) text += " $word";
    LayoutTutorialText(text.c_str());
    ASSERT_EQ(Tutorial.lineCount, kTutorialBoxLines);
    EXPECT_EQ(std::string(Tutorial.lines[1]), " " + std::string(kTutorialLineWidth - 1, 'x'));
    // A lone " word" is much shorter than the width. The full line shows that later text runs on
    // into it once no further line can be opened.
    EXPECT_EQ(std::string(Tutorial.lines[7]).size(), static_cast<size_t>(kTutorialLineWidth));
}

class TutorialRun : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        ResetOptions();
    }
    void TearDown() override {
        // A failed assertion can leave the tutorial running, and its state is global; it is ended
        // before the base fixture is torn down.
        if (TutorialRunning()) EndTutorial();
        MenuTest::TearDown();
    }
    // Has to come before StartTutorial, which picks the file by the language option.
    void UseLanguage(const std::string& content) {
        dir.WriteFile("config/language/case", content);
        SetOptionText(GameOptions.language, "case");
    }
};

// The shipped tutorial, driven through its steps in order.
TEST_F(TutorialRun, TheShippedStepsWaitForTheirInputsInTurn) {
    ASSERT_TRUE(StartTutorial());
    EXPECT_TRUE(TutorialRunning());
    const uint8_t awaited[] = {
        TutorialAwaitMovement,  TutorialAwaitStop,   TutorialAwaitFlashlight,  TutorialAwaitPlacement,
        TutorialAwaitRemoval,   TutorialAwaitPick,   TutorialAwaitBlockSelect, TutorialAwaitEscapeOrBlockSelect,
        TutorialAwaitPlacement, TutorialAwaitEscape, TutorialAwaitUndo,        TutorialAwaitPaste};
    for (uint8_t code : awaited) {
        NextTutorialStep(GamePlayer);
        EXPECT_TRUE(TutorialAwaits(code)) << int{code};
        EXPECT_GE(Tutorial.lineCount, 1);
        EXPECT_EQ(Tutorial.lines[0][0], ' ');
        EXPECT_LT(Tutorial.lineCount, kTutorialBoxLines) << int{code};  // nothing cut
        // F1 starts it beside whatever ship the player is at, not only the
        // asteroid of a first start.
        for (const std::string& line : BoxLines()) {
            EXPECT_EQ(line.find("asteroid"), std::string::npos) << line;
            EXPECT_EQ(line.find("rock"), std::string::npos) << line;
        }
    }
    EXPECT_EQ(ComponentRow(GamePlayer.buildBlock.Component).code, 640);  // the lamp of the lamp step
    NextTutorialStep(GamePlayer);                                        // the last box stays until F1
    EXPECT_TRUE(TutorialRunning());
    EXPECT_EQ(Tutorial.stepCode, TutorialAwaitNothing);
    NextTutorialStep(GamePlayer);  // past the end of the section
    EXPECT_FALSE(TutorialRunning());
    EXPECT_TRUE(ErrorLogContains("info: Ending Tutorial \n"));
}

TEST_F(TutorialRun, BracedControlNamesGiveTheKeyBoundNow) {
    const struct {
        const char* text;
        const char* named;
    } cases[] = {
        {"Drag with {MainMouse}.", "Drag with Left mouse."},
        {"{ThirdMouse} or {ToggleTutorial}", "Middle mouse or F1"},
        {"{Unknown} stays, {MainMouse", "{Unknown} stays, {MainMouse"},
        {"no braces", "no braces"},
        {"{}{Stop}", "{}Space"},
    };
    for (const auto& c : cases) EXPECT_EQ(NameBoundControls(c.text), c.named) << c.text;
    BindAction(ActionOfOptionKey("MainMouse"), 'G');
    EXPECT_EQ(NameBoundControls("Drag with {MainMouse}."), "Drag with G.");
}

// The building-tool step of the shipped tutorial names the buttons the
// player bound, not the ones it ships with.
TEST_F(TutorialRun, TheBoxStepNamesTheReboundButtons) {
    BindAction(ActionOfOptionKey("MainMouse"), 'G');
    BindAction(ActionOfOptionKey("SecondaryMouse"), 'H');
    ASSERT_TRUE(StartTutorial());
    while (TutorialRunning() && Tutorial.stepCode != TutorialAwaitUndo) NextTutorialStep(GamePlayer);
    ASSERT_TRUE(TutorialAwaits(TutorialAwaitUndo));
    std::string box;
    for (const std::string& line : BoxLines()) box += line.substr(1);  // each line starts with a space
    EXPECT_NE(box.find("drag with G to fill a box, or with H to clear"), std::string::npos) << box;
    EXPECT_EQ(box.find("mouse"), std::string::npos) << box;
    EXPECT_EQ(box.find('{'), std::string::npos) << box;
}

TEST_F(TutorialRun, SetComponentPicksTheRowOfItsCodeBeforeTheAwaitedInput) {
    // The sections before the start line are skipped. SetComponent changes the build block and
    // doesn't end the step, so reading goes on to the line with the awaited input.
    UseLanguage(
        "Title\n0 #MatStart\n0 #ComStart\n0 #CatStart\n0 #DemoTutorialStart\n"
        "Place a rock.\n215 #SetComponent\n1 #LMB-BlockPlace\n");
    ASSERT_TRUE(StartTutorial());
    NextTutorialStep(GamePlayer);
    EXPECT_EQ(ComponentRow(GamePlayer.buildBlock.Component).code, 215);
    EXPECT_TRUE(TutorialAwaits(TutorialAwaitPlacement));
    EXPECT_EQ(BoxLines(), std::vector<std::string>{" Place a rock."});
}

// The shipped tutorial as a player meets it: the lamp picked in the block
// menu stays in the hand when the lamp step says "a lamp is ready", and the
// flashlight step waits for the light to be back on.
TEST_F(TutorialRun, TheStepsLeaveThePlayersOwnChoicesStanding) {
    ASSERT_TRUE(StartTutorial());
    auto stepTo = [](uint8_t code) {
        while (TutorialRunning() && Tutorial.stepCode != code) NextTutorialStep(GamePlayer);
        ASSERT_TRUE(TutorialAwaits(code));
    };
    stepTo(TutorialAwaitFlashlight);
    GameOptions.flashlight = 1;
    UiMode = UiPlay;
    for (int press = 1; press <= 2; ++press) {
        OnKey(GameOptions.keyFlashlight, 1);
        OnKey(GameOptions.keyFlashlight, 0);
        EXPECT_EQ(TutorialAwaits(TutorialAwaitFlashlight), press == 1) << press;
    }
    EXPECT_EQ(GameOptions.flashlight, 1);

    stepTo(TutorialAwaitEscapeOrBlockSelect);
    const uint16_t amber = ComponentRowOf(644);
    GamePlayer.buildBlock.Component = amber;  // chosen on the block page
    NextTutorialStep(GamePlayer);
    ASSERT_TRUE(TutorialAwaits(TutorialAwaitPlacement));
    EXPECT_EQ(GamePlayer.buildBlock.Component, amber);
}

TEST_F(TutorialRun, ControlLinesDecideWhatTheStepWaitsFor) {
    // One pair of text and control line per step. An unknown name or an unreadable line still
    // shows its text but awaits nothing; a leading 0 ends the tutorial, so the last pair is not
    // reached.
    UseLanguage(
        "0 #DemoTutorialStart\n"
        "Fly.\n1 #WASD\n"
        "Unknown.\n1 #Jump\n"
        "Broken.\nnot a control line\n"
        "The end.\n0 #Whatever\n"
        "Never shown.\n1 #E\n");
    ASSERT_TRUE(StartTutorial());
    NextTutorialStep(GamePlayer);
    EXPECT_TRUE(TutorialAwaits(TutorialAwaitMovement));
    NextTutorialStep(GamePlayer);
    EXPECT_EQ(Tutorial.stepCode, TutorialAwaitNothing);
    EXPECT_TRUE(TutorialRunning());
    NextTutorialStep(GamePlayer);
    EXPECT_EQ(Tutorial.stepCode, TutorialAwaitNothing);
    // The unparsed line was the control line; the next text follows it.
    NextTutorialStep(GamePlayer);
    EXPECT_FALSE(TutorialRunning());
    EXPECT_EQ(Tutorial.lineCount, 0);
    // Ending also switches the tutorial option off.
    EXPECT_EQ(GameOptions.tutorial, 0);
    EXPECT_TRUE(ErrorLogContains("info: Ending Tutorial \n"));
}

TEST_F(TutorialRun, AFileWithoutTheStartLineEndsAtTheFirstStep) {
    UseLanguage("Title\n0 #MatStart\n");
    // Starting needs only a file that opens; the absent start line is noticed by the first step.
    ASSERT_TRUE(StartTutorial());
    NextTutorialStep(GamePlayer);
    EXPECT_FALSE(TutorialRunning());
}

TEST_F(TutorialRun, AMissingLanguageFileLeavesTheTutorialOff) {
    SetOptionText(GameOptions.language, "nowhere");
    EXPECT_FALSE(StartTutorial());
    EXPECT_FALSE(TutorialRunning());
    EXPECT_TRUE(ErrorLogContains("Could not open language file for the tutorial"));
}

// The box grows with the interface scale as its text does, but never past
// two fifths of the window's width, where it would cover the reticle.
TEST_F(TutorialRun, TheBoxGrowsWithTheScaleAsFarAsTwoFifthsOfTheWindow) {
    const struct {
        int width, height;
        float factor, growth;
    } cases[] = {{1920, 1080, 1.0f, 1.0f},
                 {1920, 1080, 2.0f, 0.4f * 1920 / 620},
                 {1024, 768, 1.2f, 1.2f},
                 {640, 480, 1.4f, 0.4f * 1920 / 620}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        // What the window's resize handler keeps for the layout.
        GameWindow.width = static_cast<uint16_t>(c.width);
        GameWindow.height = static_cast<uint16_t>(c.height);
        GameWindow.guiScale = std::min(c.width / 1920.0f, c.height / 1080.0f);
        GameWindow.interfaceFactor = c.factor;
        EXPECT_NEAR(TutorialBoxGrowth(), c.growth, 1e-4f);
    }
    ResetWindowMetrics();
}

}  // namespace

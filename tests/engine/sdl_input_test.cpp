// Desktop input: SDL mouse, keys, window and quit events as touches, back key, accelerometer samples and redraws.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/backend/sdl/SdlInput.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/EditBox.h"
#include "support/FrameTest.h"

namespace eng {
namespace {

// Records what the scene receives.
class Recorder : public Layer {
public:
    // Only this callback gives a result: log returns true, so the recorder accepts each touch
    // offered to it. The three callbacks below drop that value.
    bool ccTouchBegan(Touch* t) override { return log("began", t); }
    void ccTouchMoved(Touch* t) override { log("moved", t); }
    void ccTouchEnded(Touch* t) override { log("ended", t); }
    void ccTouchCancelled(Touch* t) override { log("cancelled", t); }
    void didAccelerate(const Acceleration& a) override { samples.push_back(a); }
    void keyBackClicked() override { ++backs; }
    // Adds one letter per call, so a single string holds both the number and the order of
    // shortcuts. A key that is neither Space nor Enter shows up as '?' and spoils the comparison.
    void keyShortcut(KeypadKey key) override {
        shortcuts += key == KeypadKey::Space ? 'S' : key == KeypadKey::Enter ? 'E' : '?';
    }

    // Writes an entry such as "began 80,420". The casts drop the fraction toward zero, so tests
    // use positions that come out whole. Comparing the full list checks kind, place, order and
    // count at once.
    bool log(const char* what, Touch* t) {
        touches.push_back(std::string(what) + " " + std::to_string(int(t->getLocation().x)) + "," +
                          std::to_string(int(t->getLocation().y)));
        return true;
    }
    std::vector<std::string> touches;
    std::vector<Acceleration> samples;
    int backs = 0;
    std::string shortcuts;
};

// A 320 × 480 design in a 640 × 960 pixel window whose mouse reports half-size coordinates
// (a high-density screen), with the recorder running.
class SdlInputTest : public test::FrameTest {
protected:
    void SetUp() override {
        resetDirector(640, 960);
        Scene* scene = Scene::create();
        // autorelease hands the creating reference to the pool, so the member is a plain pointer
        // that tests must not delete.
        recorder = new Recorder;
        recorder->init();
        recorder->autorelease();
        recorder->setTouchEnabled(true);
        recorder->setAccelerometerEnabled(true);
        recorder->setKeypadEnabled(true);
        scene->addChild(recorder);
        runScene(scene);
    }

    // SDL_Event is a union whose motion and button parts lay out their fields differently, so the
    // type decides which part gets the position. The button argument has no effect on motion
    // events.
    static SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = button;
            e.button.x = x;
            e.button.y = y;
        }
        return e;
    }
    // Fills in just the type, key code and repeat flag; scancode and modifiers stay zero. Tests of
    // these events therefore depend on the key code alone.
    static SDL_Event key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat;
        return e;
    }

    // The converter doubles window coordinates into pixels, which makes the mouse half-size.
    // GoogleTest builds a new fixture for each test, so no pressed button or held arrow carries
    // over to the next one.
    SdlInput input{[](int x, int y) { return Vec2(x * 2.f, y * 2.f); }};
    Recorder* recorder = nullptr;
};

// The right button is pressed before and released during the left press. It must neither start a
// touch nor end the running one: the list has one "began", and "ended" carries the left button's
// release point, window (160, 240) → pixels (320, 480) → points (160, 240).
TEST_F(SdlInputTest, TheLeftMouseButtonIsATouchInDesignPoints) {
    input.handle(mouse(SDL_MOUSEMOTION, 10, 10));  // not pressed: nothing
    input.handle(mouse(SDL_MOUSEBUTTONDOWN, 80, 60, SDL_BUTTON_RIGHT));
    input.handle(mouse(SDL_MOUSEBUTTONDOWN, 80, 60));
    input.handle(mouse(SDL_MOUSEMOTION, 100, 120));
    input.handle(mouse(SDL_MOUSEBUTTONUP, 100, 120, SDL_BUTTON_RIGHT));
    input.handle(mouse(SDL_MOUSEBUTTONUP, 160, 240));
    input.handle(mouse(SDL_MOUSEMOTION, 10, 10));
    // Window (80, 60) → pixels (160, 120) → points (80, 420).
    EXPECT_EQ(recorder->touches, (std::vector<std::string>{"began 80,420", "moved 100,360", "ended 160,240"}));
    recorder->touches.clear();
    // Losing the focus while the button is down must finish the touch, as the release may never
    // reach this window. Two entries are expected, the press and the cancel; the late button-up
    // adds no third.
    input.handle(mouse(SDL_MOUSEBUTTONDOWN, 0, 0));
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    input.handle(focus);
    input.handle(mouse(SDL_MOUSEBUTTONUP, 0, 0));  // already cancelled
    ASSERT_EQ(recorder->touches.size(), 2u);
    // rfind with start 0 can match only at the beginning, so this is a prefix test and leaves the
    // cancel's position open.
    EXPECT_EQ(recorder->touches[1].rfind("cancelled", 0), 0u);
}

TEST_F(SdlInputTest, InALetterboxedWindowTheMouseMapsThroughTheBarsAndABarClickTouchesNothing) {
    // 1280 × 960 pixels (640 × 480 in mouse coordinates): 2 pixels per point, the design area
    // at pixels 320 to 959, mouse x 160 to 479.
    director()->setFrameSize(1280, 960);
    // ShowAll takes the smaller ratio: 1280 / 320 = 4 and 960 / 480 = 2 give 2 pixels per point.
    // The design is then 640 pixels wide, which leaves (1280 - 640) / 2 = 320 pixels for each bar.
    director()->setDesignResolutionSize(320, 480, ResolutionPolicy::ShowAll);
    input.handle(mouse(SDL_MOUSEBUTTONDOWN, 100, 240));  // the left bar
    // Moving into the design area must not start a touch late: a press that began in a bar stays
    // ignored until its release.
    input.handle(mouse(SDL_MOUSEMOTION, 320, 240));
    input.handle(mouse(SDL_MOUSEBUTTONUP, 320, 240));
    input.handle(mouse(SDL_MOUSEBUTTONDOWN, 600, 10));  // the right bar
    input.handle(mouse(SDL_MOUSEBUTTONUP, 600, 10));
    EXPECT_TRUE(recorder->touches.empty());
    input.handle(mouse(SDL_MOUSEBUTTONDOWN, 320, 240));
    input.handle(mouse(SDL_MOUSEMOTION, 160, 0));
    // A touch that began inside goes on in the bar, and its position is not clamped: mouse x 140
    // is pixel 280, and (280 - 320) / 2 = -20 points.
    input.handle(mouse(SDL_MOUSEMOTION, 140, 0));  // out into the bar
    input.handle(mouse(SDL_MOUSEBUTTONUP, 140, 0));
    EXPECT_EQ(recorder->touches,
              (std::vector<std::string>{"began 160,240", "moved 0,480", "moved -20,480", "ended -20,480"}));
}

TEST_F(SdlInputTest, EscapeBackspaceAndThePlatformBackKeyAreTheBackKey) {
    for (SDL_Keycode k : {SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_AC_BACK}) {
        input.handle(key(SDL_KEYDOWN, k));
        input.handle(key(SDL_KEYDOWN, k, true));  // auto-repeat: no second press
        input.handle(key(SDL_KEYUP, k));
    }
    // An ordinary letter adds nothing, so the total stays at one per back key.
    input.handle(key(SDL_KEYDOWN, SDLK_q));
    EXPECT_EQ(recorder->backs, 3);
}

// F11 asks the window for full screen once per press; it is no back key and no shortcut.
TEST_F(SdlInputTest, F11TogglesFullScreenOncePerPress) {
    int toggles = 0;
    // The callback refers to a local counter, so F11 may be sent only while this test body runs.
    input.onToggleFullscreen = [&] { ++toggles; };
    for (int press = 0; press < 2; ++press) {
        input.handle(key(SDL_KEYDOWN, SDLK_F11));
        input.handle(key(SDL_KEYDOWN, SDLK_F11, true));
        input.handle(key(SDL_KEYUP, SDLK_F11));
    }
    // Four key-down events were sent, two of them repeats; counting repeats would give 4.
    EXPECT_EQ(toggles, 2);
    EXPECT_EQ(recorder->backs, 0);
    EXPECT_EQ(recorder->shortcuts, "");
}

TEST_F(SdlInputTest, SpaceAndBothEnterKeysAreTheShortcutsUnlessABoxTakesTyping) {
    for (SDL_Keycode k : {SDLK_SPACE, SDLK_RETURN, SDLK_KP_ENTER}) {
        input.handle(key(SDL_KEYDOWN, k));
        input.handle(key(SDL_KEYDOWN, k, true));  // auto-repeat: no second press
        input.handle(key(SDL_KEYUP, k));
    }
    // Return and the keypad's Enter both arrive as KeypadKey::Enter, hence the two E's after the
    // S.
    EXPECT_EQ(recorder->shortcuts, "SEE");
    EXPECT_EQ(recorder->backs, 0);
    EditBox* box = EditBox::create(Size(100, 30), nullptr);
    recorder->addChild(box);
    box->attachWithIME();
    input.handle(key(SDL_KEYDOWN, SDLK_SPACE));
    input.handle(key(SDL_KEYDOWN, SDLK_RETURN));
    EXPECT_EQ(recorder->shortcuts, "SEE") << "typing a space or ending a line is no shortcut";
    // Once the box lets go of the keyboard, Space is a shortcut again and adds the fourth letter.
    box->detachWithIME();
    input.handle(key(SDL_KEYDOWN, SDLK_SPACE));
    EXPECT_EQ(recorder->shortcuts, "SEES");
}

TEST_F(SdlInputTest, TypingGoesToTheFocusedBoxWhichTakesBackspaceFirst) {
    EditBox* box = EditBox::create(Size(100, 30), nullptr);
    recorder->addChild(box);
    box->attachWithIME();
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // The last character is é, two bytes in UTF-8. Two deletions must leave "a", since they remove
    // é and then b; deleting byte by byte would leave "ab".
    SDL_strlcpy(text.text.text, "ab\xC3\xA9", sizeof text.text.text);
    input.handle(text);
    input.handle(key(SDL_KEYDOWN, SDLK_BACKSPACE));
    input.handle(key(SDL_KEYDOWN, SDLK_BACKSPACE, true));  // held: keeps deleting
    EXPECT_EQ(box->getText(), "a");
    EXPECT_EQ(recorder->backs, 0);
    box->detachWithIME();
    // The same key that edited the text counts as the back key as soon as no box has the focus.
    input.handle(key(SDL_KEYDOWN, SDLK_BACKSPACE));
    EXPECT_EQ(recorder->backs, 1);
}

TEST_F(SdlInputTest, ArrowKeysTiltByOnePointTwoGWhileHeld) {
    // The press itself sends a sample, without waiting for a tick.
    input.handle(key(SDL_KEYDOWN, SDLK_RIGHT));
    ASSERT_EQ(recorder->samples.size(), 1u);
    EXPECT_DOUBLE_EQ(recorder->samples[0].x, 1.2);
    EXPECT_DOUBLE_EQ(recorder->samples[0].y, 0);
    // The axes add up: Down sets y while the held Right keeps x at 1.2.
    input.handle(key(SDL_KEYDOWN, SDLK_DOWN));
    EXPECT_DOUBLE_EQ(recorder->samples.back().y, -1.2);
    EXPECT_DOUBLE_EQ(recorder->samples.back().x, 1.2);
    EXPECT_TRUE(input.holdsArrows());
    // Held: one sample per accelerometer interval (1/60 s by default).
    const size_t before = recorder->samples.size();
    // 30 ticks of 1/120 s make 0.25 s, which is 15 intervals of 1/60 s. Each tick is half an
    // interval, so time must be carried over from one tick to the next.
    for (int i = 0; i < 30; ++i) input.tick(1.0 / 120);
    EXPECT_EQ(recorder->samples.size(), before + 15);
    input.handle(key(SDL_KEYUP, SDLK_RIGHT));
    input.handle(key(SDL_KEYUP, SDLK_DOWN));
    // Releasing the last arrow sends a level sample, x and y 0 with z -1; without it the recorder
    // would keep the last tilt.
    EXPECT_DOUBLE_EQ(recorder->samples.back().x, 0);
    EXPECT_DOUBLE_EQ(recorder->samples.back().y, 0);
    EXPECT_DOUBLE_EQ(recorder->samples.back().z, -1);
    EXPECT_FALSE(input.holdsArrows());
    const size_t released = recorder->samples.size();
    input.tick(1);
    EXPECT_EQ(recorder->samples.size(), released);  // nothing held, nothing sent
    input.handle(key(SDL_KEYDOWN, SDLK_LEFT));
    // The repeat sends no sample of its own, so the count below grows by one and not two.
    input.handle(key(SDL_KEYDOWN, SDLK_LEFT, true));
    EXPECT_DOUBLE_EQ(recorder->samples.back().x, -1.2);
    EXPECT_EQ(recorder->samples.size(), released + 1);
}

TEST_F(SdlInputTest, ExposingRestoringOrShowingTheWindowAsksForARedraw) {
    const struct {
        Uint8 event;
        int exposes;
    } cases[] = {
        {SDL_WINDOWEVENT_EXPOSED, 1},      {SDL_WINDOWEVENT_RESTORED, 1},     {SDL_WINDOWEVENT_SHOWN, 1},
        {SDL_WINDOWEVENT_SIZE_CHANGED, 0}, {SDL_WINDOWEVENT_FOCUS_GAINED, 0}, {SDL_WINDOWEVENT_MOVED, 0},
    };
    for (const auto& c : cases) {
        int exposes = 0;
        // Set anew in each round, because the callback refers to that round's counter. A size
        // change expects 0 here, as it is reported through onResize instead.
        input.onExpose = [&] { ++exposes; };
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = c.event;
        input.handle(e);
        // The cast prints the event as a number; a Uint8 would be printed as a character.
        EXPECT_EQ(exposes, c.exposes) << int(c.event);
    }
}

TEST_F(SdlInputTest, QuitEndsTheDirectorAndResizesAreReported) {
    int resized = 0;
    input.onResize = [&] { ++resized; };
    SDL_Event size{};
    size.type = SDL_WINDOWEVENT;
    size.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    input.handle(size);
    EXPECT_EQ(resized, 1);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    input.handle(quit);
    // The quit event is followed by one frame of zero length before the flag is read, so the test
    // does not require it to be set within handle.
    Director::getInstance()->mainLoop(0);
    EXPECT_TRUE(Director::getInstance()->shouldQuit());
}

}  // namespace
}  // namespace eng

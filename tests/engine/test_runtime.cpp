/*
 * Drives the engine's frame loop without a window and checks scene loading, component life, time,
 * pointer and wheel input, failure reports and hover. A test registers a scene builder, queues the
 * load and runs a frame to apply it; it then injects events, which take effect in the next frame,
 * and reads the outcome from the views, from what small test behaviours recorded, or from the last
 * draw list. Each test has a fresh backend and runtime, so no state passes between them. Since
 * both injecting and loading only queue work, a check made before the next frame still sees the
 * old state.
 */
#include <gtest/gtest.h>

#include "engine/Runtime.h"
#include "engine/Widgets.h"
#include "engine/headless/HeadlessBackend.h"

using namespace engine;

namespace {

// Counts through pointers to the test's own ints, so the numbers stay readable after the component
// is destroyed. The ints are locals of the test body while the runtime belongs to the fixture, so
// frames must run only inside that body.
struct Counter : Behaviour {
    int* starts;
    int* updates;
    Counter(int* s, int* u) : starts(s), updates(u) {}
    void Start() override { ++*starts; }
    void Update() override { ++*updates; }
};

// Writes down the pointer calls in the order they arrive, so one comparison checks both which
// calls came and their order.
struct DragCatcher : Behaviour {
    std::vector<std::string> seen;
    bool OnPointerDown(const PointerEventData&) override {
        seen.push_back("down");
        return true;
    }
    bool OnPointerClick(const PointerEventData&) override {
        seen.push_back("click");
        return true;
    }
    bool OnBeginDrag(const PointerEventData&) override {
        seen.push_back("begin");
        return true;
    }
    void OnDrag(const PointerEventData&) override { seen.push_back("drag"); }
    // The hit is the view under the pointer at the release, not the dragged one, and it may be
    // null.
    void OnEndDrag(const PointerEventData& d) override {
        seen.push_back(std::string("end over ") + (d.hit ? d.hit->name : "nothing"));
    }
};

class RuntimeTest : public ::testing::Test {
protected:
    // Must stay above rt, which is built from it: members are destroyed in reverse, so the runtime
    // goes first.
    HeadlessBackend backend;
    Runtime rt{backend};
};

}  // namespace

TEST_F(RuntimeTest, SceneLoadIsQueuedAndAppliedOnTheNextFrame) {
    int built = 0;
    rt.scenes().Register("A", [&](Scene&) { ++built; });
    rt.scenes().Register("B", [&](Scene& s) { s.root()->AddChild<View>("marker"); });
    // True means that the scene is known and the load queued; the builder has not run yet, as the
    // next check shows.
    EXPECT_TRUE(rt.scenes().LoadScene("A"));
    EXPECT_EQ(built, 0);
    EXPECT_TRUE(rt.scenes().IsLoading());
    rt.Frame();
    EXPECT_EQ(built, 1);
    EXPECT_EQ(rt.scenes().CurrentName(), "A");
    EXPECT_FALSE(rt.scenes().LoadScene("Nowhere"));
    // Scenes can also be named by their place in the order of registration, counted from 0, so 1
    // is B.
    EXPECT_TRUE(rt.scenes().LoadScene(1));
    rt.Frame();
    EXPECT_EQ(rt.scenes().CurrentName(), "B");
    EXPECT_NE(rt.SceneRoot()->Find("marker"), nullptr);
}

TEST_F(RuntimeTest, ComponentsStartOnceUpdateEveryActiveFrameAndStopTheirRoutinesWhenDestroyed) {
    int starts = 0, updates = 0, ticks = 0;
    View* host = rt.persistentRoot()->AddChild<View>("host");
    auto* c = host->AddComponent<Counter>(&starts, &updates);
    // A lambda coroutine reads its captures through the closure object, so this local must stay
    // alive as long as the routine runs. Here destroying the host ends the routine well before the
    // local goes.
    auto loop = [&]() -> Routine {
        for (;;) {
            ++ticks;
            co_await NextFrame();
        }
    };
    // Naming the component as the owner ties the routine to it: destroying the component's view
    // stops the endless loop.
    rt.scheduler().Start(c, loop());
    rt.RunFrames(3);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(updates, 3);
    host->SetActive(false);
    rt.RunFrames(2);
    EXPECT_EQ(updates, 3);
    host->Destroy();  // at the end of the frame
    rt.Frame();
    EXPECT_EQ(rt.scheduler().CountFor(c), 0);
    // The count is taken here rather than written as a number, as the test does not fix how often
    // the routine ran while its host was inactive.
    const int seen = ticks;
    rt.RunFrames(2);
    EXPECT_EQ(ticks, seen);
}

TEST_F(RuntimeTest, TimeScaleSlowsGameTimeAndTargetFrameRateIsKept) {
    rt.time().timeScale = 0.5;
    // Sixty frames make one second of real time, so each lasts 1/60 s. At a scale of 0.5 the game
    // time gains half of that a frame, 0.5 s in all; the slack covers the rounding of the sums.
    rt.RunFrames(60);
    EXPECT_NEAR(rt.time().time, 0.5, 1e-9);
    EXPECT_NEAR(rt.time().unscaledTime, 1.0, 1e-9);
}

TEST_F(RuntimeTest, PointerPressAndReleaseIsAClickAndAMoveIsADrag) {
    rt.scenes().Register("S", [](Scene& s) {
        auto* card = s.root()->AddChild<ImageView>("card");
        card->rect.sizeDelta = {100, 100};
        card->AddComponent<DragCatcher>();
        auto* target = s.root()->AddChild<ImageView>("target");
        target->rect.sizeDelta = {100, 100};
        target->rect.anchoredPosition = {300, 0};
    });
    rt.scenes().LoadScene("S");
    rt.Frame();
    auto* catcher = rt.SceneRoot()->Find("card")->GetComponent<DragCatcher>();
    const Vec2 centre = rt.SceneRoot()->Find("card")->WorldRect().Center();
    rt.Inject({InputEvent::Kind::PointerDown, centre});
    // Released 3 away from the press: so small a move still counts as a click.
    rt.Inject({InputEvent::Kind::PointerUp, centre + Vec2{3, 0}});
    rt.Frame();
    EXPECT_EQ(catcher->seen, (std::vector<std::string>{"down", "click"}));

    catcher->seen.clear();
    const Vec2 over = rt.SceneRoot()->Find("target")->WorldRect().Center();
    rt.Inject({InputEvent::Kind::PointerDown, centre});
    // 150 is far enough to begin the drag, and the same move also gives the first "drag"; the move
    // onto the target gives the second. All four events are handled in one frame, in the order
    // they were injected.
    rt.Inject({InputEvent::Kind::PointerMove, centre + Vec2{150, 0}});
    rt.Inject({InputEvent::Kind::PointerMove, over});
    rt.Inject({InputEvent::Kind::PointerUp, over});
    rt.Frame();
    EXPECT_EQ(catcher->seen, (std::vector<std::string>{"down", "begin", "drag", "drag", "end over target"}));
}

// A turn of the wheel goes to the scrolling view under the pointer, through the
// buttons of its list, and moves its content a step a notch within its ends.
TEST_F(RuntimeTest, TheWheelScrollsTheViewUnderThePointerWithinItsEnds) {
    ScrollView *list = nullptr, *strip = nullptr;
    View *rows = nullptr, *cards = nullptr;
    rt.scenes().Register("S", [&](Scene& s) {
        list = s.root()->AddChild<ScrollView>("list");  // 400 high over 1000 of rows
        list->rect.sizeDelta = {300, 400};
        list->rect.anchoredPosition = {-300, 0};
        rows = list->AddChild<View>("rows");
        rows->rect.anchorMin = rows->rect.anchorMax = rows->rect.pivot = {0, 1};
        rows->rect.sizeDelta = {300, 1000};
        list->content = rows;
        auto* row = rows->AddChild<ButtonView>("row");
        row->rect.anchorMin = row->rect.anchorMax = row->rect.pivot = {0, 1};
        row->rect.sizeDelta = {300, 400};
        strip = s.root()->AddChild<ScrollView>("strip");  // sideways only
        strip->rect.sizeDelta = {300, 200};
        strip->rect.anchoredPosition = {300, 0};
        strip->horizontal = true;
        strip->vertical = false;
        cards = strip->AddChild<View>("cards");
        cards->rect.anchorMin = cards->rect.anchorMax = cards->rect.pivot = {0, 1};
        cards->rect.sizeDelta = {500, 200};
        strip->content = cards;
        s.root()->AddChild<ImageView>("elsewhere")->rect.anchoredPosition = {0, 300};
    });
    rt.scenes().LoadScene("S");
    rt.Frame();
    // Looks the view up at each turn, because its centre moves with the content, then gives the
    // name of the view that took the wheel. LastScrolled() is null when none did.
    auto wheel = [&](const char* over, float turn) {
        InputEvent e;
        e.kind = InputEvent::Kind::Wheel;
        e.position = rt.SceneRoot()->Find(over)->WorldRect().Center();
        e.scroll = {0, turn};
        rt.Inject(e);
        rt.Frame();
        View* took = rt.input().LastScrolled();
        return took ? took->name : std::string("nobody");
    };
    // The positions are totals after the step, not changes, so the steps depend on their order.
    // Both lists are checked each time, which shows that turning one leaves the other where it
    // was.
    struct Step {
        const char* over;
        float turn;  // notches; negative: towards the player, down the list
        const char* took;
        float listY, stripX;
    };
    // A notch is 60. The list can move 1000 - 400 = 600: two notches down give 120, half a notch
    // more 150, twenty more would give 1350 and stop at 600, three back give 420, and fifty back
    // stop at 0. The strip can move 500 - 300 = 200, to the left and so negative: two notches give
    // -120, nine more would give -660 and stop at -200.
    const Step steps[] = {
        {"row", -2, "list", 120, 0},      // over a button of the list: the list scrolls
        {"list", -0.5f, "list", 150, 0},  // a touchpad's fraction
        {"list", -20, "list", 600, 0},    // no farther than the end
        {"list", 3, "list", 420, 0},      // back up
        {"list", 50, "list", 0, 0},       // no farther than the start
        {"strip", -2, "strip", 0, -120},  // a sideways list takes the wheel sideways
        {"strip", -9, "strip", 0, -200}, {"elsewhere", -1, "nobody", 0, -200},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(std::string(st.over) + " " + std::to_string(st.turn));
        EXPECT_EQ(wheel(st.over, st.turn), st.took);
        EXPECT_FLOAT_EQ(rows->rect.anchoredPosition.y, st.listY);
        EXPECT_FLOAT_EQ(cards->rect.anchoredPosition.x, st.stripX);
    }
}

// Paged screens turn a page a notch: the turns add up, at most a page at a time.
TEST(WheelSteps, TurnsAddUpToWholeNotchesAtMostOneATime) {
    WheelSteps steps;
    std::vector<int> turned;
    for (const Vec2 turn : {Vec2{0, -0.4f}, Vec2{0, -0.4f}, Vec2{0, -0.4f}, Vec2{0, -3}, Vec2{0, 1},
                            Vec2{0.5f, 0}, Vec2{0.6f, 0}, Vec2{0, 0.2f}})
        turned.push_back(steps.Add(turn));
    // Three turns of -0.4 add up to -1.2, so the third gives the page. The turn of -3 still gives
    // one page, and the +1 after it a page back, so the surplus does not linger. Sideways the sign
    // is the other way: 0.5 and 0.6 make 1.1, one page forward. The last 0.2 is less than a notch.
    EXPECT_EQ(turned, (std::vector<int>{0, 0, 1, 1, -1, 0, 1, 0}));
}

TEST_F(RuntimeTest, ButtonsAnswerOnlyWhenTheyCanBePressed) {
    ButtonView* button = nullptr;
    OpacityGroup* group = nullptr;
    rt.scenes().Register("S", [&](Scene& s) {
        group = s.root()->AddChild<OpacityGroup>("group");
        group->rect.Stretch();
        button = group->AddChild<ButtonView>("btnUndo");
    });
    rt.scenes().LoadScene("S");
    rt.Frame();
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    const Vec2 at = button->WorldRect().Center();
    auto click = [&] {
        rt.Inject({InputEvent::Kind::PointerDown, at});
        rt.Inject({InputEvent::Kind::PointerUp, at});
        rt.Frame();
    };
    click();
    EXPECT_EQ(clicks, 1);
    button->interactable = false;
    click();
    // Press() from code obeys the same rule as the pointer and tells by its result that nothing
    // was pressed.
    EXPECT_FALSE(button->Press());
    button->interactable = true;
    group->interactable = false;  // a group above can forbid it too
    click();
    EXPECT_EQ(clicks, 1);
}

TEST_F(RuntimeTest, TheBackKeyIsSeenDuringTheFrameItArrived) {
    bool seen = false;
    struct Watcher : Behaviour {
        // Raised and not lowered again, so the check after the plain frame must come before the
        // key is injected.
        bool* seen;
        explicit Watcher(bool* s) : seen(s) {}
        void Update() override {
            if (Runtime::Instance()->input().BackPressed()) *seen = true;
        }
    };
    rt.persistentRoot()->AddChild<View>("w")->AddComponent<Watcher>(&seen);
    rt.Frame();
    EXPECT_FALSE(seen);
    rt.Inject({InputEvent::Kind::Back, {}});
    rt.Frame();
    EXPECT_TRUE(seen);
}

namespace {

// Fails on every frame, or on every click, as told.
struct Clumsy : Behaviour {
    int updates = 0;
    bool failUpdate = true;
    void Update() override {
        // Counted before the throw, so the number shows that the failing component is still called
        // on later frames.
        ++updates;
        if (failUpdate) throw std::runtime_error("broken update");
    }
    // Does not throw, so a press and release on this view fails in one place, the click.
    bool OnPointerDown(const PointerEventData&) override { return true; }
    bool OnPointerClick(const PointerEventData&) override { throw std::runtime_error("broken click"); }
};

// The message can be reached only by throwing the exception again. The pointer must hold one, and
// an exception not derived from std::exception passes out of this function.
std::string What(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ex.what();
    }
}

}  // namespace

TEST_F(RuntimeTest, FailuresOfUpdatesHandlersAndListenersAreReportedOnceAndTheLoopGoesOn) {
    struct Report {
        const void* owner;
        std::string what;
    };
    std::vector<Report> reports;
    // One handler on the scheduler hears of failures in updates, pointer handlers and button
    // listeners alike, not just those of routines.
    rt.scheduler().SetErrorHandler([&](const void* owner, std::exception_ptr e) {
        reports.push_back({owner, What(e)});
    });
    Clumsy* clumsy = nullptr;
    ButtonView* button = nullptr;
    int afterClumsy = 0, starts = 0, elsewhere = 0, later = 0;
    rt.scenes().Register("S", [&](Scene& s) {
        auto* host = s.root()->AddChild<ImageView>("host");
        host->rect.sizeDelta = {100, 100};
        // Set 300 to the left so that it does not overlap the button: a click on either must not
        // land on the other.
        host->rect.anchoredPosition = {-300, 0};
        clumsy = host->AddComponent<Clumsy>();
        host->AddComponent<Counter>(&starts, &afterClumsy);  // on the same view, after the failing one
        s.root()->AddChild<View>("other")->AddComponent<Counter>(&starts, &elsewhere);
        button = s.root()->AddChild<ButtonView>("btnBroken");
        button->rect.sizeDelta = {100, 100};
        button->onClick.Add([] { throw std::runtime_error("broken listener"); });
        button->onClick.Add([&] { ++later; });
    });
    rt.scenes().LoadScene("S");
    // The first of the three frames both builds the scene and updates it, hence three updates and
    // not two.
    rt.RunFrames(3);
    EXPECT_EQ(clumsy->updates, 3);
    EXPECT_EQ(afterClumsy, 3);
    EXPECT_EQ(elsewhere, 3);
    ASSERT_EQ(reports.size(), 3u);  // one report for each throw
    for (const Report& r : reports) {
        EXPECT_EQ(r.owner, static_cast<const void*>(clumsy));
        EXPECT_EQ(r.what, "broken update");
    }

    // A click on the button: the failing listener is reported, the next one still hears it.
    clumsy->failUpdate = false;
    reports.clear();
    auto click = [&](View* v) {
        const Vec2 at = v->WorldRect().Center();
        rt.Inject({InputEvent::Kind::PointerDown, at});
        rt.Inject({InputEvent::Kind::PointerUp, at});
        rt.Frame();
    };
    click(button);
    // Clumsy's updates were quieted above, so the single report can come only from the click.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].what, "broken listener");
    EXPECT_EQ(later, 1);

    // A pointer handler that fails: reported once, and the loop runs on.
    reports.clear();
    click(clumsy->view());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].owner, static_cast<const void*>(clumsy));
    EXPECT_EQ(reports[0].what, "broken click");
    rt.RunFrames(2);
    // Three frames at the start, one for each of the two clicks, and two more: 7 updates, so the
    // failed click has not stopped the component.
    EXPECT_EQ(clumsy->updates, 3 + 2 + 2);
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(RuntimeTest, AReportNamesTheOwnerAndWhatItWasDoing) {
    std::vector<std::string> tags;
    // The wrapper works out the tag from the owner and hands it to this handler, so the test
    // compares readable names instead of addresses.
    rt.scheduler().SetErrorHandler(Scheduler::TaggedErrorHandler(
        [&](const void*, const std::string& tag, std::exception_ptr) { tags.push_back(tag); }));
    Clumsy* clumsy = nullptr;
    ButtonView* button = nullptr;
    rt.scenes().Register("S", [&](Scene& s) {
        auto* host = s.root()->AddChild<ImageView>("host");
        host->rect.sizeDelta = {100, 100};
        host->rect.anchoredPosition = {-300, 0};
        clumsy = host->AddComponent<Clumsy>();
        button = s.root()->AddChild<ButtonView>("btnBroken");
        button->onClick.Add([] { throw std::runtime_error("broken listener"); });
    });
    rt.scenes().LoadScene("S");
    // The failing update is still on for this one frame, which gives the first tag; it is turned
    // off next so that no further update report gets into the list.
    rt.Frame();
    clumsy->failUpdate = false;
    const Vec2 at = clumsy->view()->WorldRect().Center();
    rt.Inject({InputEvent::Kind::PointerDown, at});
    rt.Inject({InputEvent::Kind::PointerUp, at});
    rt.Frame();
    // Pressed from code, with no pointer event: the listener's failure is caught all the same and
    // named after the button's view.
    button->Press();
    auto broken = []() -> Routine {
        // Waiting first puts the throw in a later step of the routine, which the scheduler runs,
        // and not in the call that starts it.
        co_await NextFrame();
        throw std::runtime_error("broken step");
    };
    rt.scheduler().Start(clumsy, broken());
    rt.Frame();
    EXPECT_EQ(tags, (std::vector<std::string>{"[Clumsy.Update]", "[Clumsy.OnPointerClick]",
                                              "[btnBroken.onClick]", "[Clumsy.routine]"}));
}

// ------------------------------------------------------------------ hover

namespace {

// A scene of two buttons, one drawn with a picture and one as a plain fill,
// each with its caption, and a card that takes drags.
class HoverTest : public RuntimeTest {
protected:
    ButtonView* pictured = nullptr;
    ButtonView* filled = nullptr;
    View* card = nullptr;

    void SetUp() override {
        rt.scenes().Register("S", [this](Scene& s) {
            pictured = s.root()->AddChild<ButtonView>("btnPlay");
            pictured->picture = "ui/btn-mid";
            pictured->rect.sizeDelta = {200, 60};
            pictured->rect.anchoredPosition = {-300, 0};
            pictured->AddChild<TextView>("caption")->text = "Play";
            filled = s.root()->AddChild<ButtonView>("btnDeal");
            filled->color = Color{0, 0, 0, 0.5f};
            filled->rect.sizeDelta = {120, 60};
            filled->rect.anchoredPosition = {300, 0};
            filled->AddChild<TextView>("caption")->text = "Deal";
            card = s.root()->AddChild<ImageView>("card");
            card->rect.sizeDelta = {80, 110};
            card->rect.anchoredPosition = {0, 200};
            card->AddComponent<DragCatcher>();
        });
        rt.scenes().LoadScene("S");
        rt.Frame();
    }
    // Each event gets a frame of its own, so the hover and the draw list are up to date on return.
    // Unless told otherwise the event counts as a mouse's, not a finger's.
    void Mouse(InputEvent::Kind kind, Vec2 at, bool touch = false) {
        InputEvent e;
        e.kind = kind;
        e.position = at;
        e.touch = touch;
        rt.Inject(e);
        rt.Frame();
    }
    void MoveTo(Vec2 at) { Mouse(InputEvent::Kind::PointerMove, at); }
    Vec2 Over(View* v) const { return v->WorldRect().Center(); }
    // A point over neither button.
    Vec2 Nowhere() const { return {640, 600}; }
    // The glows drawn this frame, by what they light: "picture" for a
    // picture's shape, "fill" for a plain fill.
    std::vector<std::string> Glows() const {
        std::vector<std::string> glows;
        for (const DrawCommand& c : rt.lastDrawList().commands)
            if (c.color == ButtonView::kHoverGlow)
                glows.push_back(c.silhouette ? "picture:" + c.picture : "fill");
        return glows;
    }
    using Names = std::vector<std::string>;
};

}  // namespace

TEST_F(HoverTest, AMouseOverAButtonLightsItUntilItLeaves) {
    EXPECT_EQ(Glows(), Names{});
    MoveTo(Over(pictured));
    EXPECT_TRUE(pictured->Hovered());
    EXPECT_EQ(Glows(), Names{"picture:ui/btn-mid"});
    // The glow lies over the button's picture and under its caption.
    const auto& list = rt.lastDrawList().commands;
    // 0 stands for "not found", which is safe to use because the glow has to follow the button's
    // picture. The check below also guards the look at the command before it, as the later one
    // does for the command after it.
    size_t glow = 0;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].color == ButtonView::kHoverGlow) glow = i;
    ASSERT_GT(glow, 0u);
    EXPECT_EQ(list[glow - 1].picture, "ui/btn-mid");
    EXPECT_EQ(list[glow].rect.min, list[glow - 1].rect.min);
    EXPECT_EQ(list[glow].rect.max, list[glow - 1].rect.max);
    ASSERT_LT(glow + 1, list.size());
    EXPECT_EQ(list[glow + 1].text, "Play");

    MoveTo(Over(filled));
    EXPECT_FALSE(pictured->Hovered());
    EXPECT_TRUE(filled->Hovered());
    EXPECT_EQ(Glows(), Names{"fill"}) << "one button at a time";

    MoveTo(Nowhere());
    EXPECT_EQ(Glows(), Names{});
    EXPECT_EQ(rt.input().Hovered(), nullptr);

    MoveTo(Over(filled));
    // The event carries no useful position: the leaving alone must end the hover.
    Mouse(InputEvent::Kind::PointerLeave, {});
    EXPECT_EQ(Glows(), Names{}) << "the mouse left the window";
}

TEST_F(HoverTest, AFingerNeverLightsAButtonAndATouchEndsTheMousesHover) {
    Mouse(InputEvent::Kind::PointerDown, Over(pictured), true);
    EXPECT_EQ(Glows(), Names{});
    Mouse(InputEvent::Kind::PointerUp, Over(pictured), true);
    EXPECT_EQ(Glows(), Names{}) << "a tap leaves no button lit where the finger was";

    MoveTo(Over(filled));
    ASSERT_EQ(Glows(), Names{"fill"});
    // The finger comes down on the other button, so neither may be lit: not the touched one, nor
    // the one where the mouse last was.
    Mouse(InputEvent::Kind::PointerDown, Over(pictured), true);
    EXPECT_EQ(Glows(), Names{});
    rt.RunFrames(3);
    EXPECT_EQ(Glows(), Names{}) << "and the next frames do not bring it back";
}

TEST_F(HoverTest, TheHoverFollowsWhatLiesUnderTheRestingMouse) {
    MoveTo(Over(pictured));
    ASSERT_TRUE(pictured->Hovered());

    // A button that cannot be pressed, or is hidden, does not light up.
    pictured->interactable = false;
    // No event is injected: each frame works out the hover again from where the mouse rests.
    rt.Frame();
    EXPECT_EQ(Glows(), Names{});
    pictured->interactable = true;
    rt.Frame();
    EXPECT_EQ(Glows(), Names{"picture:ui/btn-mid"});

    // A dialog's full-screen backdrop comes up under the resting mouse: the
    // backdrop never lights, the dialog's own button does.
    auto* backdrop = rt.SceneRoot()->AddChild<ButtonView>("shade");
    backdrop->rect.Stretch();
    backdrop->color = Color{0, 0, 0, 0.5f};
    rt.Frame();
    EXPECT_EQ(Glows(), Names{}) << "the button under the backdrop is out of reach";
    auto* ok = backdrop->AddChild<ButtonView>("btnOK");
    ok->rect.sizeDelta = {200, 60};
    // Placed right where the resting mouse is. It has no picture, so its glow reads "fill" and
    // cannot be mistaken for that of the pictured button beneath.
    ok->rect.anchoredPosition = pictured->rect.anchoredPosition;
    rt.Frame();
    EXPECT_EQ(rt.input().Hovered(), ok) << "without the mouse moving";
    EXPECT_EQ(Glows(), Names{"fill"});

    // The dialog goes: the button beneath is lit again; a destroyed button is let go.
    backdrop->Destroy();
    rt.Frame();
    EXPECT_EQ(rt.input().Hovered(), pictured);
    // The hover must drop its pointer to the view before the next reading.
    pictured->Destroy();
    rt.Frame();
    EXPECT_EQ(rt.input().Hovered(), nullptr);
    EXPECT_EQ(Glows(), Names{});
}

TEST_F(HoverTest, ADragLightsNothingOnItsWay) {
    Mouse(InputEvent::Kind::PointerDown, Over(card));
    // A move of 100 turns the press into a drag before the pointer gets to the button. The press
    // has to start on the card, whose DragCatcher takes the drag.
    Mouse(InputEvent::Kind::PointerMove, Over(card) + Vec2{0, -100});
    Mouse(InputEvent::Kind::PointerMove, Over(filled));
    EXPECT_EQ(Glows(), Names{}) << "the card is being dragged over the button";
    Mouse(InputEvent::Kind::PointerUp, Over(filled));
    // The release ends the drag, and its own frame lights the button without a further move.
    EXPECT_EQ(Glows(), Names{"fill"}) << "once dropped, the button under the mouse is lit";
}

// The keyboard focus over a small screen: a row of buttons, a greyed one, a
// hidden one, one kept out of the stops, a list in a scroll view longer than
// its window, and a panel with a backdrop laid over everything.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Focus.h"
#include "engine/Runtime.h"
#include "engine/Widgets.h"
#include "engine/headless/HeadlessBackend.h"

using namespace engine;

namespace {

// SetUp builds the same screen for each test and runs one frame. Positions count from the lower
// left with y upwards, so reading order means the greater y first, then the smaller x: a at {200,
// 600}, b at {800, 600}, below at {800, 450}, then the list, whose top is at 200.
class FocusTest : public ::testing::Test {
protected:
    HeadlessBackend backend;
    // Built from the backend, so it must be declared after it: members are made in this order and
    // destroyed in reverse.
    Runtime rt{backend};
    View* root = nullptr;
    ButtonView *a = nullptr, *b = nullptr, *greyed = nullptr, *hidden = nullptr, *skipped = nullptr;
    ButtonView *below = nullptr, *ok = nullptr, *cancel = nullptr, *backdrop = nullptr;
    ScrollView* scroll = nullptr;
    std::vector<ButtonView*> rows;
    std::vector<std::string> pressed;

    ButtonView* Button(View* parent, const std::string& name, Vec2 at, Vec2 size = {120, 60}) {
        auto* v = parent->AddChild<ButtonView>(name);
        // With both anchors in the parent's corner and the pivot in the middle, the position is
        // the button's centre. The size of 120 by 60 at {200, 600} covers x 140 to 260 and y 570
        // to 630.
        v->rect.anchorMin = v->rect.anchorMax = {0, 0};
        v->rect.pivot = {0.5f, 0.5f};
        v->rect.anchoredPosition = at;
        v->rect.sizeDelta = size;
        // The name is captured as a copy, since the listener outlives this call and its reference
        // parameter.
        v->onClick.Add([this, name] { pressed.push_back(name); });
        return v;
    }

    void SetUp() override {
        // The builder runs when a frame applies the queued load, so the view pointers stay null
        // until the rt.Frame() at the end of SetUp.
        rt.scenes().Register("S", [this](Scene& s) {
            root = s.root();
            // A row across the top, left to right: a, greyed, hidden, b, and one kept out.
            a = Button(root, "a", {200, 600});
            greyed = Button(root, "greyed", {400, 600});
            greyed->interactable = false;
            hidden = Button(root, "hidden", {600, 600});
            hidden->SetActive(false);
            b = Button(root, "b", {800, 600});
            auto* out = root->AddChild<View>("out");
            out->rect.Stretch();
            // Set on the parent, not on the button: this keeps the button under it out of the
            // stops as well.
            out->focusable = false;
            skipped = Button(out, "skipped", {1000, 600});
            below = Button(root, "below", {800, 450});
            // A list of eight rows of 60 in a window 150 high, at the lower left.
            scroll = root->AddChild<ScrollView>("list");
            scroll->rect.anchorMin = scroll->rect.anchorMax = scroll->rect.pivot = {0, 0};
            scroll->rect.anchoredPosition = {50, 50};
            scroll->rect.sizeDelta = {300, 150};
            scroll->color = Color{0, 0, 0, 0.2f};
            auto* content = scroll->AddChild<View>("content");
            content->rect.anchorMin = content->rect.anchorMax = content->rect.pivot = {0, 1};
            content->rect.sizeDelta = {300, 8 * 60};
            scroll->content = content;
            for (int i = 0; i < 8; ++i) {
                auto* row = content->AddChild<ButtonView>("row" + std::to_string(i));
                row->rect.anchorMin = row->rect.anchorMax = row->rect.pivot = {0, 1};
                // Rows lie 60 apart with the first at the top. The window of 150 shows row0 and
                // row1 whole and the first 30 of row2; row3 and those after it start out of sight.
                row->rect.anchoredPosition = {0, -60.0f * i};
                row->rect.sizeDelta = {300, 56};
                rows.push_back(row);
            }
            // The panel: a backdrop over the whole screen and two buttons on it.
            backdrop = root->AddChild<ButtonView>("backdrop");
            backdrop->rect.Stretch();
            backdrop->color = Color{0, 0, 0, 0.5f};
            ok = Button(backdrop, "ok", {500, 300});
            cancel = Button(backdrop, "cancel", {700, 300});
            backdrop->SetActive(false);
        });
        rt.scenes().LoadScene("S");
        rt.Frame();
    }

    // Enter goes in as a Submit event, the other names as Key events. The frame run here handles
    // the key, so Focused() can be read straight after.
    void Key(const std::string& name) {
        InputEvent e;
        e.kind = name == "Enter" ? InputEvent::Kind::Submit : InputEvent::Kind::Key;
        e.text = name;
        rt.Inject(e);
        rt.Frame();
    }
    std::string Focused() { return rt.focus().Focused() ? rt.focus().Focused()->name : ""; }
};

TEST_F(FocusTest, TabGoesThroughTheStopsInReadingOrderAndShiftTabBack) {
    EXPECT_EQ(Focused(), "") << "no ring before a key";
    std::vector<std::string> seen;
    for (int i = 0; i < 5; ++i) {
        Key("Tab");
        seen.push_back(Focused());
    }
    // Greyed, hidden and kept-out buttons are no stops; the list's first rows
    // come in reading order, and Tab goes round.
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "below", "row0", "row1"}));
    Key("Shift+Tab");
    EXPECT_EQ(Focused(), "row0");
    std::vector<std::string> all;
    // Asks for the stops directly, without moving the focus. Rows outside the window count too, so
    // 3 buttons and 8 rows make 11.
    for (const FocusStop& s : FocusSystem::Stops(root)) all.push_back(s.view->name);
    EXPECT_EQ(all.size(), 11u) << "a, b, below and the eight rows";
    // Seven steps from row0 reach row7, which starts out of sight. The content moves on the way,
    // and no row may be skipped or met twice because of it.
    for (int i = 0; i < 7; ++i) Key("Tab");
    EXPECT_EQ(Focused(), "row7") << "the list keeps its order while it scrolls";
    Key("Tab");
    EXPECT_EQ(Focused(), "a") << "round from the last stop to the first";
}

TEST_F(FocusTest, TheArrowsGoToTheNearestStopThatWayAndStayAtTheEdge) {
    Key("Right");  // the first arrow only shows the ring
    EXPECT_EQ(Focused(), "a");
    Key("Right");
    EXPECT_EQ(Focused(), "b") << "over the greyed and the hidden one";
    Key("Right");
    EXPECT_EQ(Focused(), "b") << "the kept-out button is no stop: the focus stays";
    Key("Down");
    EXPECT_EQ(Focused(), "below");
    Key("Up");
    EXPECT_EQ(Focused(), "b");
}

TEST_F(FocusTest, EnterAndSpacePressTheFocusedButtonAndAScreenMayTakeAKeyFirst) {
    Key("Enter");
    EXPECT_TRUE(pressed.empty()) << "Enter without a focus presses nothing";
    Key("Tab");
    Key("Enter");
    Key("Space");
    EXPECT_EQ(pressed, (std::vector<std::string>{"a", "a"}));
    // A screen that takes Tab for itself keeps the focus where it is.
    struct Taker : Behaviour {
        // Update runs before the focus acts on the key, so a key taken here does not reach it.
        void Update() override { Runtime::Instance()->input().TakeKey("Tab"); }
    };
    root->AddComponent<Taker>();
    Key("Tab");
    EXPECT_EQ(Focused(), "a");
}

TEST_F(FocusTest, APanelTakesTheFocusAndGivesItBackWhenItCloses) {
    Key("Tab");
    Key("Tab");
    ASSERT_EQ(Focused(), "b");
    backdrop->SetActive(true);
    // No key is pressed here: the frame itself finds the focused button covered and moves the
    // ring.
    rt.Frame();
    EXPECT_EQ(Focused(), "ok") << "the panel's first button; the backdrop itself is no stop";
    Key("Tab");
    EXPECT_EQ(Focused(), "cancel");
    Key("Tab");
    EXPECT_EQ(Focused(), "ok") << "nothing under the panel is in reach";
    backdrop->SetActive(false);
    rt.Frame();
    EXPECT_EQ(Focused(), "b");
}

TEST_F(FocusTest, AFocusedButtonThatIsGreyedOrGoesHandsTheFocusOn) {
    Key("Tab");
    ASSERT_EQ(Focused(), "a");
    a->interactable = false;
    rt.Frame();
    EXPECT_EQ(Focused(), "b") << "the next stop after it";
    // a is still greyed, so the focus cannot fall back to it and goes on from b's place to below.
    b->Destroy();
    rt.Frame();
    EXPECT_EQ(Focused(), "below");
}

TEST_F(FocusTest, APressOfThePointerTakesTheRingAway) {
    Key("Tab");
    ASSERT_EQ(Focused(), "a");
    // x 5 lies left of a, which begins at 140, so the press hits none of the buttons and still
    // ends the ring.
    rt.Inject({InputEvent::Kind::PointerDown, {5, 700}});
    rt.Inject({InputEvent::Kind::PointerUp, {5, 700}});
    rt.Frame();
    EXPECT_EQ(Focused(), "");
    backdrop->SetActive(true);
    rt.Frame();
    EXPECT_EQ(Focused(), "") << "a panel brings no ring to a player of the pointer";
}

TEST_F(FocusTest, ARowBeyondTheListsWindowIsScrolledIntoSight) {
    Key("Tab");
    Key("Tab");
    Key("Tab");
    Key("Tab");
    ASSERT_EQ(Focused(), "row0");
    for (int i = 1; i < 8; ++i) Key("Down");
    EXPECT_EQ(Focused(), "row7");
    // Unscrolled, row7 ends 7 * 60 + 56 = 476 below the content's top while the window shows 150,
    // so the content must have moved by at least 326. The slack of 0.01 is for rounding.
    const Rect window = scroll->WorldRect(), r = rows[7]->WorldRect();
    EXPECT_GE(r.min.y, window.min.y - 0.01f);
    EXPECT_LE(r.max.y, window.max.y + 0.01f);
    Key("Up");
    Key("Up");
    EXPECT_EQ(Focused(), "row5");
}

TEST_F(FocusTest, TheFocusedButtonIsRingedAndLitAndNothingElseIs) {
    // Counts the ring-coloured fills that lie within 12 of the rectangle without overlapping it.
    // The ring is drawn as four such strips, one for each side; a strip that ran into the button
    // would not be counted.
    auto ringAround = [&](const Rect& r) {
        int sides = 0;
        for (const DrawCommand& c : rt.lastDrawList().commands)
            if (c.kind == DrawCommand::Kind::Fill && c.color == FocusSystem::kRing && !c.rect.Overlaps(r) &&
                c.rect.min.x <= r.max.x + 12 && c.rect.max.x >= r.min.x - 12 &&
                c.rect.min.y <= r.max.y + 12 && c.rect.max.y >= r.min.y - 12)
                ++sides;
        return sides;
    };
    auto glows = [&] {
        int n = 0;
        for (const DrawCommand& c : rt.lastDrawList().commands) n += c.color == ButtonView::kHoverGlow;
        return n;
    };
    EXPECT_EQ(ringAround(a->WorldRect()), 0);
    EXPECT_EQ(glows(), 0);
    Key("Tab");
    EXPECT_EQ(ringAround(a->WorldRect()), 4) << "four sides round the button, clear of it";
    EXPECT_EQ(ringAround(b->WorldRect()), 0);
    EXPECT_EQ(glows(), 1);
    EXPECT_TRUE(a->Focused());
    EXPECT_FALSE(b->Focused());
}

TEST_F(FocusTest, ATextFieldTakesTheTypingWhenFocusedAndTabLeavesIt) {
    auto* field = root->AddChild<InputFieldView>("field");
    field->rect.anchorMin = field->rect.anchorMax = {0, 0};
    field->rect.anchoredPosition = {200, 680};
    field->rect.sizeDelta = {200, 40};
    std::string submitted;
    field->onSubmit.Add([&](const std::string& t) { submitted = t; });
    Key("Tab");
    ASSERT_EQ(Focused(), "field") << "it stands above the row";
    EXPECT_EQ(rt.input().FocusedInput(), field);
    InputEvent typed;
    typed.kind = InputEvent::Kind::TextInput;
    typed.text = "42";
    rt.Inject(typed);
    rt.Frame();
    Key("Right");  // the typing's own: the focus stays
    EXPECT_EQ(Focused(), "field");
    Key("Enter");
    EXPECT_EQ(submitted, "42");
    EXPECT_TRUE(pressed.empty());
    // Focus() puts the typing in the field again, whatever the submit did to it, so the Tab that
    // follows has to leave a field in use.
    field->Focus();
    Key("Tab");
    EXPECT_EQ(Focused(), "a");
    // The ring and the typing are separate states, and both must let go of the field.
    EXPECT_EQ(rt.input().FocusedInput(), nullptr);
    EXPECT_FALSE(field->focused());
}

}  // namespace

/*
 * Checks the parts that need no runtime: events, rectangle geometry, the view tree, markup parsing
 * and draw order. The view tests build a small tree under a View on the stack, and those about
 * geometry first give that root a rectangle, from which the world positions below it follow. The
 * draw test walks a tree into a DrawList and reads the order back from its commands.
 */
#include <gtest/gtest.h>

#include "engine/Event.h"
#include "engine/TextMarkup.h"
#include "engine/View.h"
#include "engine/Widgets.h"

using namespace engine;

TEST(Event, ListenersRunInOrderAndCanBeRemoved) {
    Event<int> e;
    std::vector<std::string> calls;
    // Add returns a handle, which is what Remove takes to drop this one listener and leave the
    // other in place.
    auto first = e.Add([&](int v) { calls.push_back("a" + std::to_string(v)); });
    e.Add([&](int v) { calls.push_back("b" + std::to_string(v)); });
    e.Invoke(1);
    e.Remove(first);
    e.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "b2"}));
    e.RemoveAll();
    e.Invoke(3);
    EXPECT_EQ(calls.size(), 3u);
}

TEST(Event, ListenerAddedDuringInvokeRunsFromTheNextCall) {
    Event<> e;
    int late = 0;
    // The second Invoke adds yet another inner listener but runs just the one added by the first,
    // so late ends at 1 and not 2.
    e.Add([&] { e.Add([&] { ++late; }); });
    e.Invoke();
    EXPECT_EQ(late, 0);
    e.Invoke();
    EXPECT_EQ(late, 1);
}

TEST(RectTransform, AnchorsPivotAndScaleGiveTheWorldRectangle) {
    View root("root");
    root.SetRootRect({{0, 0}, {1280, 720}});
    auto* panel = root.AddChild<View>("panel");
    panel->rect.Stretch();
    // With stretched anchors the offsets are insets from the parent's edges: 40 in from the left
    // and 50 down from the top leave x 40 to 1280 and y 0 to 670.
    panel->rect.SetOffsetMin({40, 0});
    panel->rect.SetOffsetMax({0, -50});
    Rect r = panel->WorldRect();
    EXPECT_FLOAT_EQ(r.min.x, 40);
    EXPECT_FLOAT_EQ(r.max.x, 1280);
    EXPECT_FLOAT_EQ(r.max.y, 670);
    EXPECT_FLOAT_EQ(panel->rect.OffsetMin().x, 40);
    EXPECT_FLOAT_EQ(panel->rect.OffsetMax().y, -50);

    // A card hanging from the top-left corner, pivot at its top centre.
    auto* card = panel->AddChild<View>("card");
    // The anchor is the panel's top-left corner, (40, 670), so the pivot sits at (140, 650). With
    // the pivot at the top centre the card spans x 100 to 180 and y 530 to 650.
    card->rect.anchorMin = card->rect.anchorMax = {0, 1};
    card->rect.pivot = {0.5f, 1};
    card->rect.sizeDelta = {80, 120};
    card->rect.anchoredPosition = {100, -20};
    r = card->WorldRect();
    EXPECT_FLOAT_EQ(r.min.x, 40 + 100 - 40);
    EXPECT_FLOAT_EQ(r.max.y, 670 - 20);
    EXPECT_FLOAT_EQ(r.min.y, 670 - 20 - 120);

    // Scaled by 1.25 about its pivot.
    card->rect.scale = {1.25f, 1.25f};
    r = card->WorldRect();
    // The width grows from 80 to 100, while the top edge at 650 and the centre line at 140 pass
    // through the pivot and stay put.
    EXPECT_FLOAT_EQ(r.Width(), 100);
    EXPECT_FLOAT_EQ(r.max.y, 650);
    EXPECT_FLOAT_EQ(r.Center().x, 140);
}

TEST(View, SiblingOrderReparentingAndActivity) {
    View root("root");
    auto* a = root.AddChild<View>("a");
    auto* b = root.AddChild<View>("b");
    auto* c = root.AddChild<View>("c");
    a->SetAsLastSibling();
    // The order is now b, c, a.
    EXPECT_EQ(a->GetSiblingIndex(), 2);
    EXPECT_EQ(b->GetSiblingIndex(), 0);
    c->SetParent(b);
    EXPECT_EQ(c->parent(), b);
    EXPECT_EQ(root.children().size(), 2u);
    // Find looks below the direct children: c hangs under b by now.
    EXPECT_EQ(root.Find("c"), c);
    EXPECT_THROW(b->SetParent(c), std::invalid_argument);  // a view cannot go under its own child
    b->SetActive(false);
    // Switching b off hides c through its parent, while c's own flag keeps its value.
    EXPECT_FALSE(c->ActiveInHierarchy());
    EXPECT_TRUE(c->activeSelf());
}

TEST(View, SetParentKeepsTheWorldPositionWhenAsked) {
    View root("root");
    root.SetRootRect({{0, 0}, {1000, 1000}});
    auto* left = root.AddChild<View>("left");
    left->rect.anchoredPosition = {-200, 0};
    auto* right = root.AddChild<View>("right");
    right->rect.anchoredPosition = {300, 100};
    right->rect.scale = {2, 2};
    auto* card = left->AddChild<View>("card");
    card->rect.anchoredPosition = {10, 10};
    const Vec2 before = card->WorldPosition();
    card->SetParent(right);
    // The new parent has another place and twice the scale, so the old anchored position would
    // mean another point there; setting the world position works out the matching local one.
    card->SetWorldPosition(before);
    EXPECT_NEAR(card->WorldPosition().x, before.x, 1e-3);
    EXPECT_NEAR(card->WorldPosition().y, before.y, 1e-3);
}

TEST(Markup, ColourAndBoldRuns) {
    const Color white = Color::White();
    auto runs = ParseMarkup("Best: <color=#FF8000>12</color> <b>moves</b>", white);
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].text, "Best: ");
    EXPECT_EQ(runs[1].text, "12");
    EXPECT_EQ(runs[1].color.ToHex(), "#FF8000");
    EXPECT_EQ(runs[2].text, " ");
    EXPECT_TRUE(runs[3].bold);
    EXPECT_EQ(runs[3].color, white);
}

TEST(Markup, OnlyWellFormedTagsVanish) {
    struct Case {
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {"<color=#12>x</color>", "<color=#12>x</color>"},  // a bad colour is no tag, nor is its close
        {"a < b", "a < b"},
        {"</b>plain", "</b>plain"},       // a close without its opening stays
        {"<color=#00FF00>open", "open"},  // an unclosed tag colours to the end
        {"<b><color=#000000>x</color></b>", "x"},
    };
    for (const Case& c : cases) EXPECT_EQ(StripMarkup(c.text), c.shown) << c.text;
}

// A view lifted above (a card in flight) passes over the other views of its
// layer (the table's piles) but stays under what is drawn after the layer
// (the menus and dialogs over the table).
TEST(DrawOrder, ALiftedViewPassesOverItsLayerOnlyWhenItHasOne) {
    for (const bool layered : {false, true}) {
        SCOPED_TRACE(layered ? "inside a layer" : "no layer");
        View root("root");
        root.SetRootRect({{0, 0}, {1280, 720}});
        auto* table = root.AddChild<View>("table");
        table->layer = layered;
        auto fill = [](View* parent, const std::string& name) {
            auto* v = parent->AddChild<ImageView>(name);
            // Gives the picture the view's own name, so the draw commands can be read back as a
            // list of views.
            v->picture = name;
            return v;
        };
        auto* pileA = fill(table, "pileA");
        // A child of pileA, which would come before pileB in plain tree order. Lifted, it comes
        // after pileB but before the dialog if the table is a layer, and after everything if it is
        // not.
        fill(pileA, "flying")->drawAbove = true;
        fill(table, "pileB");
        fill(&root, "dialog");
        DrawList list;
        root.DrawTree(list);
        std::vector<std::string> order;
        for (const auto& c : list.commands) order.push_back(c.picture);
        const std::vector<std::string> expected =
            layered ? std::vector<std::string>{"pileA", "pileB", "flying", "dialog"}
                    : std::vector<std::string>{"pileA", "pileB", "dialog", "flying"};
        EXPECT_EQ(order, expected);
    }
}

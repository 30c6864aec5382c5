#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Runtime.h"
#include "support/BoardFixture.h"
#include "ui/AnimationPathPiles.h"
#include "ui/CascadeAnimationWorld.h"
#include "ui/EndGameAnimation.h"

using testsupport::BoardTest;
using namespace Spider;

namespace {

bool Near(engine::Vec2 a, engine::Vec2 b, float tolerance = 0.01f) { return (a - b).Length() <= tolerance; }

// ------------------------------------------------------------------ the paths

TEST(EndAnimationPaths, TheSquareIsADiamondLaidFromTheRightCornerOverTheTopThenOverTheBottom) {
    struct Case {
        int radius, count, vertex;
        engine::Vec2 at;
    };
    const Case cases[] = {
        {100, 40, 0, {100, 0}},    // the right corner
        {100, 40, 1, {90, 10}},    // the first step, up to the left
        {100, 40, 10, {0, 100}},   // the top corner
        {100, 40, 19, {-90, 10}},  // the last of the upper half
        {100, 40, 20, {90, -10}},  // the lower half starts at the right
        {100, 40, 29, {0, -100}},  // the bottom corner
        {100, 40, 30, {-10, -90}},
        {100, 40, 39, {-100, 0}},  // the left corner closes it
        // The step is a whole number: 4 * 270 / 56 is 19.28..., taken as 19.
        {270, 56, 1, {251, 19}},
        {270, 56, 27, {-243, 27}},
        {270, 56, 28, {243, -27}},
    };
    for (const Case& c : cases) {
        const auto path = SquarePile::SquarePath(c.radius, c.count);
        ASSERT_EQ(path.size(), static_cast<size_t>(c.count));
        EXPECT_TRUE(Near(path[c.vertex], c.at)) << c.radius << "/" << c.count << " vertex " << c.vertex
                                                << " is " << path[c.vertex].x << "," << path[c.vertex].y;
    }
    // Every vertex lies on the outline.
    for (const engine::Vec2 p : SquarePile::SquarePath(100, 40))
        EXPECT_NEAR(std::fabs(p.x) + std::fabs(p.y), 100.0f, 0.01f);
}

TEST(EndAnimationPaths, TheCircleHasItsVerticesAtEvenAnglesAndABackwardTripVisits42Of36) {
    const auto circle = CirclePile::CirclePath(100, 36);
    ASSERT_EQ(circle.size(), 36u);
    EXPECT_TRUE(Near(circle[0], {100, 0}));
    EXPECT_TRUE(Near(circle[9], {0, 100}, 0.001f));
    EXPECT_TRUE(Near(circle[18], {-100, 0}, 0.001f));
    EXPECT_TRUE(Near(circle[27], {0, -100}, 0.001f));

    std::vector<int> backwards;
    for (int n = 5; n >= 0; --n) backwards.push_back(n);
    for (int n = 35; n >= 0; --n) backwards.push_back(n);
    EXPECT_EQ(CirclePile::TripVertices(5, 36, true), backwards);
    EXPECT_EQ(backwards.size(), 42u);
    // Forwards: up to the last vertex and once more round to it.
    const auto forwards = CirclePile::TripVertices(5, 36, false);
    ASSERT_EQ(forwards.size(), 67u);
    EXPECT_EQ(forwards.front(), 5);
    EXPECT_EQ(forwards[31], 0);
    EXPECT_EQ(forwards.back(), 35);
}

// ------------------------------------------------------------------ the physics

TEST(EndAnimationWorld, ACardBouncesOnAnEnabledEdgeFallsThroughADisabledOneAndIsPushedOnce) {
    const engine::Rect screen{{0, 0}, {1280, 720}};
    const engine::Rect card{{100, 500}, {192, 630}};
    for (const bool enabled : {true, false}) {
        CascadeAnimationWorld world;
        world.SetEdges(screen);
        world.EnableEdge(CascadeAnimationWorld::Edge::Bottom, enabled);
        world.SetBounciness(CascadeAnimationWorld::Edge::Bottom, 1.0f);
        const int id = world.AddCard(card, 1000);
        world.Push(id, {12000, 0});
        world.Advance(CascadeAnimationWorld::kStep);
        // The push changed the speed once, by the force times one step.
        EXPECT_NEAR(world.Velocity(id).x, 12000 * CascadeAnimationWorld::kStep, 1.0f);
        float lowest = 1e9f;
        bool rose = false;
        for (int frame = 0; frame < 60; ++frame) {
            world.Advance(1.0 / 60);
            lowest = std::min(lowest, world.Center(id).y - card.Height() / 2);
            rose = rose || world.Velocity(id).y > 0;
        }
        EXPECT_NEAR(world.Velocity(id).x, 12000 * CascadeAnimationWorld::kStep, 1.0f) << "no friction";
        if (enabled) {
            EXPECT_GT(lowest, -3.0f);
            EXPECT_TRUE(rose);
        } else {
            EXPECT_LT(lowest, -1000.0f);
            EXPECT_FALSE(rose);
        }
    }
    // A body goes with its holder, even after its world.
    auto world = std::make_shared<CascadeAnimationWorld>();
    {
        CascadeBody body(world, card, 1);
        EXPECT_TRUE(body.Alive());
        EXPECT_EQ(world->CardCount(), 1);
    }
    EXPECT_EQ(world->CardCount(), 0);
    auto outlived = std::make_unique<CascadeBody>(world, card, 1);
    world.reset();
    EXPECT_FALSE(outlived->Alive());
    outlived.reset();
}

TEST(EndAnimationWorld, TheSidewaysPushFollowsShapeHandAndDirection) {
    struct Case {
        bool portrait, leftHand;
        int direction;
        float factor;
    };
    const Case cases[] = {
        {false, false, 1, 1.5f}, {false, true, 1, -1.5f},   {true, true, 1, 0.5f},
        {true, false, 1, -0.5f}, {false, false, -1, -1.5f}, {true, false, -1, 0.5f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(EndGameAnimation::PushFactor(c.portrait, c.leftHand, c.direction), c.factor)
            << c.portrait << c.leftHand << c.direction;
        // The table's own direction sends the cards away from the completed runs, to the right.
        EXPECT_GT(EndGameAnimation::PushFactor(c.portrait, c.leftHand,
                                               EndGameAnimation::RightwardDirection(c.portrait, c.leftHand)),
                  0)
            << c.portrait << c.leftHand;
    }
}

// ------------------------------------------------------------------ the show on the table

class EndAnimationTest : public BoardTest {
protected:
    EndGameAnimation* show() const { return board->Views().animation; }
    double Now() const { return run->runtime->time().time; }
    void Frames(int n) { run->runtime->RunFrames(n); }
    bool RunUntil(const std::function<bool()>& pred, double seconds) {
        return run->runtime->RunUntil(pred, static_cast<int>(seconds * 60) + 1);
    }
    void Back() {
        engine::InputEvent e;
        e.kind = engine::InputEvent::Kind::Back;
        run->runtime->Inject(e);
        Frames(1);
    }
    // Seven completed runs and the eighth one move away: the move wins the
    // game with the animation setting given. Answers the moment of the win.
    double WinWith(int animation) {
        store.SetInt("_Animatioin", animation);
        std::vector<std::string> drops;
        for (char s : {'S', 'S', 'H', 'H', 'D', 'D', 'C'}) drops.push_back(Run(s));
        Lay({Run('C', "KQJT98765432"), "AC1"}, {}, drops);
        EXPECT_TRUE(Cmd("drag C1 0 C0")["ok"]);
        EXPECT_TRUE(RunUntil([&] { return board->WIN(); }, 2));
        return Now();
    }
    // The cards of the completed runs at their even places (0 is the bottom), and at the others.
    void EvenAndOdd(std::set<Card*>& even, std::set<Card*>& odd) const {
        for (Pile* d : board->drops)
            for (size_t i = 0; i < d->cards.size(); ++i) (i % 2 == 0 ? even : odd).insert(d->cards[i]);
    }
    Pile* PileOfKind(int code) const {
        if (code == EndGameAnimation::Cascade) return show()->wastePile;
        if (code == EndGameAnimation::Circle) return show()->circlePile;
        return show()->squarePile;
    }
    bool VictoryShown() const {
        return board->Views().dialog->IsOpen() && board->Views().dialog->victoryShown();
    }
};

TEST_F(EndAnimationTest, EachKindAnimatesTheEvenCardsOfTheEightRunsAndHidesTheOthers) {
    for (const int code : {EndGameAnimation::Cascade, EndGameAnimation::Circle, EndGameAnimation::Square}) {
        SCOPED_TRACE(code);
        WinWith(code);
        ASSERT_TRUE(RunUntil([&] { return board->drops.back()->cards.size() == 13; }, 1));
        std::set<Card*> even, odd;
        EvenAndOdd(even, odd);
        ASSERT_EQ(even.size(), 56u);
        ASSERT_EQ(odd.size(), 48u);
        Pile* pile = PileOfKind(code);
        ASSERT_TRUE(RunUntil([&] { return pile->cards.size() == 56; }, 4)) << pile->cards.size();
        EXPECT_EQ(show()->currentCode, code);
        EXPECT_EQ(std::set<Card*>(pile->cards.begin(), pile->cards.end()), even);
        // The others stay in their runs, out of sight.
        size_t left = 0;
        for (Pile* d : board->drops)
            for (Card* c : d->cards) {
                ++left;
                EXPECT_TRUE(odd.count(c));
                EXPECT_FALSE(c->view()->activeSelf());
            }
        EXPECT_EQ(left, 48u);
        EXPECT_FALSE(VictoryShown());
        ASSERT_TRUE(RunUntil([&] { return VictoryShown(); }, 4));
        ASSERT_TRUE(Cmd("button vict_btnOK")["ok"]);
        Cmd("wait 0.5");
    }
}

TEST_F(EndAnimationTest, TheVictoryPanelOpensAfterEveryKindOfShowAndAtOnceWithoutOne) {
    // The show: a second's pause, 56 cards a frame apart, two seconds more.
    const double showSeconds = 1 + 56.0 / 60 + 2;
    struct Case {
        int setting;
        double opensAfter;
    };
    const Case cases[] = {{1, showSeconds},
                          {2, showSeconds},
                          {3, showSeconds},
                          {4, showSeconds},
                          {7, showSeconds},  // no such show: the time is kept all the same
                          {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        const double won = WinWith(c.setting);
        ASSERT_TRUE(RunUntil([&] { return VictoryShown(); }, 6));
        EXPECT_NEAR(Now() - won, c.opensAfter, 0.1);
        EXPECT_FALSE(show()->IsPlaying());
        EXPECT_FALSE(show()->locedPanel->activeSelf());
        if (c.setting == 1)
            EXPECT_TRUE(show()->currentCode >= EndGameAnimation::Cascade &&
                        show()->currentCode <= EndGameAnimation::Square)
                << show()->currentCode;
        if (c.setting >= 2) EXPECT_EQ(show()->currentCode, c.setting);
        ASSERT_TRUE(Cmd("button vict_btnOK")["ok"]);
        Cmd("wait 0.5");
        EXPECT_FALSE(State()["win"]);
    }
}

TEST_F(EndAnimationTest, DuringTheShowTheTableTakesNoPointerNoKeyAndNoBackKey) {
    WinWith(EndGameAnimation::Square);
    ASSERT_TRUE(RunUntil([&] { return show()->locedPanel->activeSelf(); }, 2));
    // The cover lies over the whole screen, the table's buttons included.
    engine::View* root = run->runtime->SceneRoot();
    const engine::Vec2 size = run->runtime->CanvasSize();
    for (const engine::Vec2 at : {engine::Vec2{5, 5}, size * 0.5f, size - engine::Vec2{5, 5},
                                  engine::Vec2{size.x - 5, 5}, engine::Vec2{5, size.y - 5}})
        EXPECT_EQ(engine::InputSystem::Raycast(root, at), show()->locedPanel) << at.x << "," << at.y;
    const auto menu = Cmd("menu");
    EXPECT_FALSE(menu["ok"]) << menu.dump();
    // The back key would leave the table; a key would ask for a new game.
    Back();
    Cmd("key N");
    Cmd("key Escape");
    EXPECT_EQ(State()["scene"], "Board");
    EXPECT_TRUE(State()["dialog"].is_null());
    EXPECT_TRUE(show()->IsPlaying());
    ASSERT_TRUE(RunUntil([&] { return VictoryShown(); }, 4));
    EXPECT_FALSE(show()->locedPanel->activeSelf());
    // Now the victory panel answers the back key with a new game.
    Back();
    Cmd("wait 0.5");
    EXPECT_FALSE(State()["win"]);
}

TEST_F(EndAnimationTest, ACircleTripGoesRoundFromTheEnterPointAndTheCardVanishes) {
    WinWith(0);
    ASSERT_TRUE(RunUntil([&] { return VictoryShown(); }, 1));
    CirclePile* circle = show()->circlePile;
    circle->vertexCount = 36;
    circle->HorizontalRightHandEnterPoint = circle->HorizontalLeftHandEnterPoint = 5;
    circle->VerticalRigthHandEnterPoint = circle->VerticalLeftHandEnterPoint = 5;
    circle->bySecondArrowHorizontalRightHand = circle->bySecondArrowHorizontalLeftHand = true;
    circle->bySecondArrowVerticalRightHand = circle->bySecondArrowVerticalLeftHand = true;
    circle->speed = 1e6f;  // a vertex a frame
    circle->Initialize();
    circle->SetParameters();
    circle->isShafle = false;
    Card* card = board->drops[0]->cards.back();
    circle->Move(card);
    std::vector<int> visited;
    auto vertexOf = [&](engine::Vec2 at) {
        for (int n = 0; n < 36; ++n)
            if (Near(circle->GetVertexPoint(n), at)) return n;
        return -1;
    };
    visited.push_back(vertexOf(card->view()->rect.anchoredPosition));
    for (int frame = 0; frame < 60 && card->view()->activeSelf(); ++frame) {
        Frames(1);
        if (card->view()->activeSelf()) visited.push_back(vertexOf(card->view()->rect.anchoredPosition));
    }
    EXPECT_FALSE(card->view()->activeSelf());
    EXPECT_EQ(visited, CirclePile::TripVertices(5, 36, true));
    EXPECT_EQ(visited.size(), 42u);
}

TEST_F(EndAnimationTest, ASquareOfFortyVerticesFillsOneToThirtyNineAndPilesTheRestOnTheLast) {
    // The show lays its cards as they come: vertex 1, 2, ... 39, then 39 again.
    show()->Initialize();
    show()->squarePile->vertexCount = 40;
    WinWith(EndGameAnimation::Square);
    SquarePile* square = show()->squarePile;
    ASSERT_TRUE(RunUntil([&] { return square->cards.size() == 56; }, 4));
    for (size_t i = 0; i < square->cards.size(); ++i) {
        const int vertex = std::min<int>(static_cast<int>(i) + 1, 39);
        EXPECT_TRUE(Near(square->cards[i]->cardControl->target, square->GetVertexPoint(vertex)))
            << "card " << i << " should go to vertex " << vertex;
    }
    ASSERT_TRUE(RunUntil([&] { return VictoryShown(); }, 4));
    // The laid cards stay where they are, in sight, under the victory panel.
    for (Card* c : board->pack)
        if (c->view()->parent() == square->view()) EXPECT_TRUE(c->view()->ActiveInHierarchy());
}

TEST_F(EndAnimationTest, FallingCardsBounceOnTheBottomLeaveToTheRightAndVanish) {
    WinWith(EndGameAnimation::Cascade);
    WastePile* waste = show()->wastePile;
    ASSERT_TRUE(RunUntil([&] { return !waste->cards.empty(); }, 2));
    Card* card = waste->cards.front();
    engine::View* v = card->view();
    const engine::Rect start = v->WorldRect();
    const engine::Rect screen = run->runtime->SceneRoot()->WorldRect();
    float lowest = start.min.y, lastY = start.min.y, lastX = start.min.x;
    bool fell = false, rose = false, alwaysRight = true;
    const double began = Now();
    while (v->activeSelf() && Now() - began < 4) {
        Frames(1);
        const engine::Rect r = v->WorldRect();
        // The bottom holds until the victory panel opens over the show.
        if (show()->world()->EdgeEnabled(CascadeAnimationWorld::Edge::Bottom))
            lowest = std::min(lowest, r.min.y);
        if (r.min.y < lastY - 0.5f) fell = true;
        if (fell && r.min.y > lastY + 0.5f) rose = true;
        alwaysRight = alwaysRight && r.min.x >= lastX;
        lastY = r.min.y;
        lastX = r.min.x;
    }
    EXPECT_FALSE(v->activeSelf());
    EXPECT_NEAR(Now() - began, 3, 0.1);  // it falls for three seconds
    EXPECT_TRUE(rose) << "the card never bounced";
    EXPECT_GT(lowest, screen.min.y - 3) << "the card went through the bottom";
    EXPECT_TRUE(alwaysRight);
    EXPECT_GT(lastX, start.min.x + 500);
    ASSERT_TRUE(RunUntil([&] { return VictoryShown(); }, 4));
}

}  // namespace

// The table laid out for the room it has: a window taller than wide gets the
// portrait table across its whole width whatever orientation is chosen; in
// landscape the columns keep clear of both side strips, the left-hand margin
// too; the markers of empty places never lie over one another.
#include <gtest/gtest.h>

#include "spider/BoardSPDR.h"
#include "spider/Card.h"
#include "spider/MirrorsControl.h"
#include "spider/Pile.h"
#include "support/GameFixture.h"
#include "support/LayoutChecks.h"

using testsupport::GameRun;
using testsupport::GameTest;

namespace {

// A screen: the orientation setting, the left-hand setting and the window in pixels.
struct Screen {
    int orientation, leftHand;
    engine::Vec2 pixels;
    std::string Name() const {
        return std::to_string(orientation) + (leftHand ? " left hand " : " ") +
               std::to_string(static_cast<int>(pixels.x)) + "x" + std::to_string(static_cast<int>(pixels.y));
    }
};

nlohmann::json StartOn(const Screen& screen, core::MemoryPreferenceStore& store, GameRun& run) {
    for (const auto& [key, value] : {std::pair{"_Rule", 1},
                                     {"_Difficulty", 2},
                                     {"_AutoHint", 0},
                                     {"_Animatioin", 0},
                                     {"_AnimationSpeed", 2},
                                     {"_CardSpots", 2},
                                     {"isFirstRun", 0},
                                     {"isFirstRun5.10", 0}})
        store.SetInt(key, value);
    store.SetInt("_Orientation", screen.orientation);
    store.SetInt("_LeftHand", screen.leftHand);
    run.backend.SetWindowSize(screen.pixels);
    EXPECT_EQ(run.Cmd("start")["scene"], "Board");
    run.Cmd("wait 1");
    return run.Cmd("layout");
}

}  // namespace

TEST_F(GameTest, ATallWindowGetsThePortraitTableAcrossItsWholeWidth) {
    // "_Orientation" 1 is what a new player has: the window's shape decides.
    const Screen screens[] = {{1, 0, {450, 800}},   {1, 0, {720, 1280}}, {0, 0, {720, 1280}},
                              {1, 0, {1080, 2340}}, {1, 1, {720, 1224}}, {0, 0, {768, 1024}},
                              {2, 0, {1000, 1100}}, {0, 1, {1080, 2160}}};
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.Name());
        GameRun run;
        const auto layout = StartOn(screen, store, run);
        ASSERT_TRUE(layout["ok"]) << layout.dump();
        ASSERT_TRUE(run.gm()->isPortrait);
        testsupport::ExpectPortraitTable(layout);
        const float unit = layout["window"][0].get<float>() / layout["canvas"][0].get<float>();
        testsupport::ExpectClearOfTheEdges(layout, 5 * unit);
        testsupport::ExpectMarkersApart(layout);
        // The stock's touch strip lies under its cards, unseen.
        for (const Spider::MirrorsControl* m : run.gm()->board->Views().mirrors->mirrors)
            if (m->isFoundation) EXPECT_EQ(dynamic_cast<const engine::ImageView*>(m->view())->color.a, 0.0f);
        if (HasFailure()) return;
    }
}

TEST_F(GameTest, LandscapeColumnsKeepClearOfTheStockAndBothSideStrips) {
    const Screen screens[] = {{1, 1, {1280, 720}}, {1, 0, {1280, 720}}, {2, 0, {1280, 720}},
                              {1, 1, {1024, 768}}, {1, 1, {1600, 800}}, {1, 0, {2340, 1080}},
                              {2, 1, {1000, 1000}}};
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.Name());
        GameRun run;
        const auto layout = StartOn(screen, store, run);
        ASSERT_TRUE(layout["ok"]) << layout.dump();
        ASSERT_FALSE(run.gm()->isPortrait);
        const float unit = layout["window"][0].get<float>() / layout["canvas"][0].get<float>();
        // The tenth column keeps clear of the stock, its touch strip and the
        // buttons under it, and the first of the completed runs and the counters' buttons.
        testsupport::ExpectColumnsClearOfTheStrips(layout, 24 * unit - 0.01f);
        testsupport::ExpectClearOfTheEdges(layout, 5 * unit);
        testsupport::ExpectMarkersApart(layout);
        if (HasFailure()) return;
    }
}

TEST_F(GameTest, EveryEmptyPlaceIsMarkedAlikeAtEveryShape) {
    // The table's end: every stock pile and completed run empty and every column but one.
    for (const Screen& screen :
         {Screen{1, 0, {1280, 720}}, Screen{1, 0, {1024, 768}}, Screen{1, 0, {450, 800}}}) {
        SCOPED_TRACE(screen.Name());
        GameRun run;
        StartOn(screen, store, run);
        Spider::BoardSPDR* b = run.gm()->board;
        b->StopAllCoroutines();
        b->ClearVariables();
        b->CreateDeck();
        b->LoadPileWithFlipReplaceSuits(b->colomns[0], "KS1QS1");
        run.Cmd("wait 1");
        const auto layout = run.Cmd("layout");
        // Ten columns, five stock piles and eight completed runs, each with a marker of its own.
        EXPECT_EQ(layout["markers"].size(), 23u) << layout["markers"].dump();
        testsupport::ExpectMarkersApart(layout);
        for (const engine::ImageView* m : b->Views().placeHolders)
            EXPECT_EQ(m->color, engine::Color::Black()) << m->name;
        if (HasFailure()) return;
    }
}

TEST_F(GameTest, APortraitWindowResizedWithinItsShapeLaysTheTableOutAgain) {
    GameRun run;
    StartOn({1, 0, {720, 1280}}, store, run);
    Spider::BoardSPDR* b = run.gm()->board;
    const float before = b->colomns[0]->TopCard()->view()->WorldRect().Width();
    // A tablet's shape: the canvas grows wider than the portrait canvas.
    run.backend.SetWindowSize({768, 1024});
    run.Cmd("wait 1");
    ASSERT_EQ(run.gm()->board, b) << "the table was built again";
    const auto layout = run.Cmd("layout");
    testsupport::ExpectPortraitTable(layout);
    testsupport::ExpectClearOfTheEdges(layout, 5 * 768 / layout["canvas"][0].get<float>());
    EXPECT_GT(b->colomns[0]->TopCard()->view()->WorldRect().Width(), before * 1.2f);
}

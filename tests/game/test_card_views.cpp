// The card views on a running table: the glide, the turn-over, cards in
// flight above the piles, following, the shake, the hint tint, dragging with
// the drop-target marking, and the touch strips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/Runtime.h"
#include "engine/Widgets.h"
#include "gallery/ContentDeliveryManager.h"
#include "spider/MirrorsControl.h"
#include "support/BoardFixture.h"

using testsupport::BoardTest;
using Kind = engine::InputEvent::Kind;
using Spider::CardControl;

namespace {

class CardViewTest : public BoardTest {
protected:
    void Inject(Kind kind, engine::Vec2 at) {
        engine::InputEvent e;
        e.kind = kind;
        e.position = at;
        run->runtime->Inject(e);
    }
    void Frame(int n = 1) { run->runtime->RunFrames(n); }
    // A hand moves in steps, one frame each.
    void MoveTo(engine::Vec2 from, engine::Vec2 to, int steps = 8) {
        for (int i = 1; i <= steps; ++i) {
            Inject(Kind::PointerMove, from + (to - from) * (static_cast<float>(i) / steps));
            Frame();
        }
    }
    engine::Vec2 Centre(int column) const {
        auto& cards = board->colomns[column]->cards;
        return (cards.empty() ? board->colomns[column]->view() : cards.back()->view())->WorldRect().Center();
    }
    engine::Color Marker(int column) const {
        return dynamic_cast<engine::ImageView*>(board->colomns[column]->view())->color;
    }
    CardControl* View(int column, int index) const { return At(column, index)->cardControl; }
    Spider::MirrorsControl* Strip(int i) const { return board->Views().mirrors->mirrors.at(i); }
    engine::Vec2 StripCentre(int i) const { return Strip(i)->view()->WorldRect().Center(); }
};

}  // namespace

// ------------------------------------------------------------------ glide

TEST_F(CardViewTest, ACardGlidesNoFasterThanItsSpeedSettingAllows) {
    struct Case {
        int setting;
        float limit;
    };
    const Case cases[] = {{0, 1500}, {1, 2000}, {2, 2500}};
    int previousFrames = 1 << 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        store.SetInt("_AnimationSpeed", c.setting);
        Lay({"KS1", "", "", "", "", "", "", "", "", "QH1"});
        Wait(1);
        CardControl* queen = View(9, 0);
        EXPECT_FLOAT_EQ(queen->cardSmooth, c.limit);
        engine::View* v = queen->view();
        ASSERT_TRUE(board->PlayerMove(At(9, 0), board->colomns[0]));
        engine::Vec2 last = v->WorldPosition();
        float fastest = 0;
        int frames = 0;
        while (queen->isMove && frames < 120) {
            Frame();
            ++frames;
            fastest = std::max(fastest, (v->WorldPosition() - last).Length());
            last = v->WorldPosition();
        }
        EXPECT_FALSE(queen->isMove);
        EXPECT_EQ(v->rect.anchoredPosition, queen->target);
        // Across most of the table the card reaches its speed limit and keeps to it.
        EXPECT_LE(fastest, c.limit / 60 + 0.5f);
        EXPECT_GT(fastest, c.limit / 60 * 0.9f);
        EXPECT_LT(frames, previousFrames) << "a faster setting arrives sooner";
        previousFrames = frames;
    }
}

TEST_F(CardViewTest, AnUncoveredCardTurnsOverEdgeOnAndShowsItsFaceOnlyThen) {
    Lay({"9H08S1", "9S1"});
    Wait(1);
    CardControl* nine = View(0, 0);
    engine::View* v = nine->view();
    auto* picture = dynamic_cast<engine::ImageView*>(v->FindChild("Face"));
    ASSERT_NE(picture, nullptr);
    const std::string back = run->gm()->contentManager->GetCardBackSprite();
    const std::string face = run->gm()->contentManager->GetCardFaceSprite("H9");
    ASSERT_FALSE(back.empty());
    ASSERT_FALSE(face.empty());
    const float full = v->rect.scale.x;
    ASSERT_EQ(picture->picture, back);
    ASSERT_TRUE(board->PlayerMove(At(0, 1), board->colomns[1]));
    ASSERT_TRUE(nine->isRotation);
    float narrowestBack = full, atChange = -1;
    int changes = 0;
    std::string shown = picture->picture;
    for (int i = 0; i < 60; ++i) {
        Frame();
        EXPECT_LE(v->rect.scale.x, full + 1e-4f);
        if (picture->picture != shown) {
            ++changes;
            atChange = v->rect.scale.x;
            shown = picture->picture;
        } else if (shown == back) {
            narrowestBack = std::min(narrowestBack, v->rect.scale.x);
        }
    }
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(shown, face);
    EXPECT_LT(atChange, 0.1f * full) << "the face appears with the card edge on";
    EXPECT_LT(narrowestBack, 0.8f * full) << "the back narrows before it turns";
    EXPECT_TRUE(nine->isFaceUp);
    EXPECT_FALSE(nine->isMove);
    EXPECT_FLOAT_EQ(v->rect.scale.x, full);
}

// ------------------------------------------------------------------ pictures

namespace {

// What a card's view shows: its picture, its border, its plain stand-in.
struct Look {
    engine::ImageView *picture, *border, *plain;
    engine::TextView* label;
};
Look LookOf(const Spider::Card* card) {
    engine::View* v = card->view();
    auto* plain = dynamic_cast<engine::ImageView*>(v->FindChild("Background"));
    return {dynamic_cast<engine::ImageView*>(v->FindChild("Face")),
            dynamic_cast<engine::ImageView*>(v->FindChild("Border")), plain,
            plain ? dynamic_cast<engine::TextView*>(plain->FindChild("Label")) : nullptr};
}

}  // namespace

TEST_F(CardViewTest, CardsShowTheChosenDeckAndBackWithTheDecksBorderAndTheStockItsShadow) {
    const Spider::ContentDeliveryManager& content = *run->gm()->contentManager;
    ASSERT_GE(content.GetDecksCount(), 5);
    ASSERT_GE(content.GetBacksCount(), 4);
    struct Case {
        int deck, back;
    };
    // Deck 4 is drawn without a border, the others with one.
    const Case cases[] = {{3, 3}, {4, 1}, {0, 7}, {5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.deck) + " " + std::to_string(c.back));
        store.SetInt("_Deck", c.deck);
        store.SetInt("_Back", c.back);
        // The choice is read when the board prepares, as on the way back from the gallery.
        board->PrepareBoard();
        Lay({"9H08S1", "QD1KC1"}, {"AS02S0"});
        Wait(1);
        const bool border = content.GetDeck(c.deck).isNeedBorder;
        int faces = 0, backs = 0;
        for (const Spider::Card* card : board->pack) {
            if (card->pile() == board->stock) continue;
            const Look look = LookOf(card);
            ASSERT_NE(look.picture, nullptr);
            const bool up = card->cardControl->isFaceUp;
            const std::string want =
                up ? content.GetDeck(c.deck).GetSprite(card->suit + card->rank).value_or("")
                   : content.GetBackSprite(c.back);
            ASSERT_FALSE(want.empty());
            EXPECT_EQ(look.picture->picture, want) << card->view()->name;
            EXPECT_TRUE(look.picture->ActiveInHierarchy());
            EXPECT_FALSE(look.plain->activeSelf()) << "the stand-in shows over a drawn picture";
            EXPECT_EQ(look.border->activeSelf(), !up || border) << card->view()->name;
            // The picture lies inside the card, the border round it.
            const engine::Rect r = card->view()->WorldRect(), in = look.picture->WorldRect();
            EXPECT_GT(in.min.x, r.min.x);
            EXPECT_LT(in.max.y, r.max.y);
            if (look.border->activeSelf()) {
                EXPECT_LT(look.border->WorldRect().min.x, in.min.x);
            }
            // Only the stock's cards cast a shadow.
            const float shadow = dynamic_cast<engine::ImageView*>(card->view())->color.a;
            if (card->pile() == board->foundations[0]) {
                EXPECT_GT(shadow, 0.0f);
            } else {
                EXPECT_EQ(shadow, 0.0f) << card->view()->name;
            }
            (up ? faces : backs)++;
        }
        EXPECT_EQ(faces, 3);
        EXPECT_EQ(backs, 3);
    }
    // A back outside the catalogue is put back to the first.
    store.SetInt("_Back", 99);
    board->PrepareBoard();
    Lay({"9H0"});
    EXPECT_EQ(LookOf(At(0, 0)).picture->picture, content.GetBackSprite(0));
    EXPECT_EQ(store.GetInt("_Back", -1), 0);
}

TEST_F(CardViewTest, ACardWhosePictureIsMissingStillShowsItsRankAndSuitOrAPlainBack) {
    Spider::ContentDeliveryManager& content = *run->gm()->contentManager;
    store.SetInt("_Deck", 3);
    store.SetInt("_Back", 3);
    // The deck names pictures the build never drew, and has none for the queen.
    Spider::Deck& deck = content.decks.at(3);
    deck.sprites.erase(std::remove_if(deck.sprites.begin(), deck.sprites.end(),
                                      [](const Spider::NamedSprite& s) { return s.name == "DQ"; }),
                       deck.sprites.end());
    for (Spider::NamedSprite& s : deck.sprites)
        if (s.name == "HT") s.sprite = "decks/never-drawn/HT";
    content.backs.at(3).sprite = "backs/never-drawn";
    board->PrepareBoard();
    Lay({"TH1", "QD1", "5S1", "9C08C1"});
    Wait(1);
    struct Case {
        int column;
        const char* label;  // "" for a back
        bool standIn;
    };
    const Case cases[] = {{0, "10\u2665", true}, {1, "Q\u2666", true}, {2, "", false}, {3, "", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        const Look look = LookOf(At(c.column, 0));
        EXPECT_EQ(look.plain->activeSelf(), c.standIn);
        EXPECT_EQ(look.picture->activeSelf(), !c.standIn);
        if (!c.standIn) continue;
        EXPECT_EQ(look.label->activeSelf(), *c.label != 0);
        if (*c.label) {
            EXPECT_EQ(look.label->text, c.label);
            EXPECT_EQ(look.plain->color, engine::Color::White());
            EXPECT_GT(look.label->color.r, 0.5f) << "hearts and diamonds are red";
        } else {
            EXPECT_EQ(look.plain->color, CardControl::kPlainBack);
        }
    }
    // The hint greys the stand-in as it would the picture.
    At(1, 0)->cardControl->setCardColor(1);
    EXPECT_EQ(LookOf(At(1, 0)).plain->color, CardControl::kTint);
    At(2, 0)->cardControl->setCardColor(1);
    EXPECT_EQ(LookOf(At(2, 0)).picture->color, CardControl::kTint);
}

// ------------------------------------------------------------------ in flight

TEST_F(CardViewTest, DealtCardsPassAboveEveryPile) {
    Lay({"KS1", "KH1", "KD1", "KC1", "QS1", "QH1", "QD1", "QC1", "JS1", "JH1"},
        {"AH0AH02H03H04H05H06H07H08H09H0"});
    Wait(1);
    std::vector<engine::View*> resting;
    for (int c = 0; c < 10; ++c) resting.push_back(At(c, 0)->view());
    Cmd("deal");
    Frame(3);
    for (int c = 0; c < 10; ++c) ASSERT_TRUE(View(c, -1)->InFlight()) << c;
    // Find what was drawn last frame: every flying card after every resting card.
    const auto& commands = run->runtime->lastDrawList().commands;
    // A card is drawn as its picture (a child of the card's view).
    auto drawnAt = [&](engine::View* card) {
        const engine::Rect r = card->FindChild("Face")->WorldRect();
        for (size_t i = 0; i < commands.size(); ++i)
            if (commands[i].kind == engine::DrawCommand::Kind::Image && commands[i].rect.min == r.min &&
                commands[i].rect.max == r.max)
                return static_cast<int>(i);
        return -1;
    };
    int lastResting = -1;
    for (engine::View* v : resting) lastResting = std::max(lastResting, drawnAt(v));
    ASSERT_GE(lastResting, 0);
    for (int c = 0; c < 10; ++c) {
        const int at = drawnAt(At(c, -1)->view());
        ASSERT_GE(at, 0) << c;
        EXPECT_GT(at, lastResting) << "the card dealt to column " << c << " passes under a pile";
    }
    Wait(1);
    for (int c = 0; c < 10; ++c) EXPECT_FALSE(At(c, -1)->view()->drawAbove) << c;
}

// ------------------------------------------------------------------ follow and drag

TEST_F(CardViewTest, TheCardsAboveADraggedCardKeepTheirDistanceAndLandWithIt) {
    Lay({"9D17S16S15S1", "8H1"});
    Wait(1);
    engine::View* seven = At(0, 1)->view();
    std::vector<engine::Vec2> gaps;
    for (int i = 2; i < 4; ++i) gaps.push_back(At(0, i)->view()->WorldPosition() - seven->WorldPosition());
    // On the strip of the seven that shows above the six.
    const engine::Vec2 press{seven->WorldRect().Center().x, seven->WorldRect().max.y - 8};
    Inject(Kind::PointerDown, press);
    Frame();
    const engine::Vec2 over = Centre(1);
    for (int step = 1; step <= 10; ++step) {
        Inject(Kind::PointerMove, press + (over - press) * (step / 10.0f));
        Frame();
        for (int i = 2; i < 4; ++i) {
            const engine::Vec2 gap = At(0, i)->view()->WorldPosition() - seven->WorldPosition();
            EXPECT_NEAR(gap.x, gaps[i - 2].x, 0.01f);
            EXPECT_NEAR(gap.y, gaps[i - 2].y, 0.01f);
        }
    }
    Inject(Kind::PointerUp, over);
    Wait(1);
    EXPECT_EQ(Col(0), "9D1");
    EXPECT_EQ(Col(1), "8H17S16S15S1");
}

TEST_F(CardViewTest, DragMarksTheDropTargetAndLeavingItSendsTheCardHome) {
    // C0 the queen to drag; C1 an empty column; C2 a king it fits on; C3 a
    // card it does not fit on. The empty spots are marked black.
    store.SetInt("_CardSpots", 2);
    board->SetPlaceHolders();
    Lay({"QH1", "", "KS1", "5D1"});
    Wait(1);
    const engine::Color resting = Marker(5);
    ASSERT_EQ(resting, engine::Color::Black());
    const engine::Vec2 press = Centre(0);
    Inject(Kind::PointerDown, press);
    Frame();
    const engine::Vec2 overEmpty = board->colomns[1]->view()->WorldRect().Center();
    MoveTo(press, overEmpty);
    Frame(20);
    EXPECT_EQ(board->DragTarget(), board->colomns[1]);
    EXPECT_EQ(Marker(1), CardControl::kMarkerTarget);

    MoveTo(overEmpty, Centre(2));
    Frame(20);
    EXPECT_EQ(board->DragTarget(), board->colomns[2]);
    EXPECT_EQ(Marker(1), resting) << "let go, the marker looks like every other empty spot";
    EXPECT_TRUE(View(2, -1)->tinted);

    // Over a card that does not take the queen, the king stays the candidate.
    MoveTo(Centre(2), Centre(3));
    Frame(20);
    EXPECT_FALSE(View(3, -1)->tinted);

    // Away from every column: the candidate is the card's own column again.
    const engine::Vec2 nowhere = Centre(3) + engine::Vec2{0, -300};
    MoveTo(Centre(3), nowhere);
    Frame(20);
    EXPECT_EQ(board->DragTarget(), board->colomns[0]);
    EXPECT_FALSE(View(2, -1)->tinted);
    Inject(Kind::PointerUp, nowhere);
    Wait(1);
    EXPECT_EQ(Col(0), "QH1");
    EXPECT_EQ(Col(2), "KS1");
    EXPECT_EQ(Moves(), 0);
    EXPECT_EQ(View(0, 0)->view()->rect.anchoredPosition, View(0, 0)->target);

    // Dropped into the empty column: its marker is back to its look under the card.
    Inject(Kind::PointerDown, Centre(0));
    Frame();
    MoveTo(Centre(0), overEmpty);
    Frame(20);
    Inject(Kind::PointerUp, overEmpty);
    Wait(1);
    EXPECT_EQ(Col(1), "QH1");
    EXPECT_EQ(Marker(1), resting);
}

// ------------------------------------------------------------------ shake and tint

TEST_F(CardViewTest, AShakeGoesOutAndBackAndASecondRequestDuringItIsIgnored) {
    for (int powerSaving : {0, 1}) {
        SCOPED_TRACE(powerSaving);
        store.SetInt("_PowerSavings", powerSaving);
        Lay({"9H1"});
        Wait(1);
        CardControl* card = View(0, 0);
        engine::View* v = card->view();
        const float home = v->rect.anchoredPosition.x;
        auto trace = [&](bool twice) {
            std::vector<float> xs;
            card->Shake();
            for (int i = 0; i < 40; ++i) {
                if (twice && i == 3) card->Shake();
                Frame();
                xs.push_back(v->rect.anchoredPosition.x - home);
            }
            return xs;
        };
        const std::vector<float> once = trace(false);
        EXPECT_FALSE(card->isShaked());
        const std::vector<float> twice = trace(true);
        EXPECT_EQ(once, twice);
        const float step = powerSaving ? card->shakerStepPowerSaving : card->shakerStep;
        EXPECT_FLOAT_EQ(*std::min_element(once.begin(), once.end()), -card->shakerWidth);
        EXPECT_FLOAT_EQ(*std::max_element(once.begin(), once.end()), card->shakerWidth);
        EXPECT_FLOAT_EQ(once[0], -step);
        EXPECT_FLOAT_EQ(once.back(), 0);
    }
}

TEST_F(CardViewTest, AHintTintLastsTwoSecondsAndEndsWithItsCard) {
    Lay({"9H1", "8S1"});
    Wait(1);
    CardControl* card = View(0, 0);
    card->FlickCard();
    Wait(1.95);
    EXPECT_TRUE(card->tinted);
    Wait(0.1);
    EXPECT_FALSE(card->tinted);
    card->FlickCard();
    auto& scheduler = run->runtime->scheduler();
    EXPECT_EQ(scheduler.CountFor(card), 1);
    Lay({"9H1"});  // the pack goes, tint and all
    Frame();
    EXPECT_EQ(scheduler.CountFor(card), 0);
}

// ------------------------------------------------------------------ touch strips

TEST_F(CardViewTest, ATapOnAStripMakesTheColumnsMoveOrDeals) {
    Lay({"9D1", "TS1"}, {"AH0AH02H03H04H05H06H07H08H09H0"});
    Wait(1);
    Inject(Kind::PointerDown, StripCentre(0));
    Inject(Kind::PointerUp, StripCentre(0));
    Wait(1);
    EXPECT_EQ(Col(1), "TS19D1");
    EXPECT_FALSE(board->Views().mirrors->inUsed);
    // The stock's strip reaches below the stock's cards.
    const engine::Vec2 belowStock{StripCentre(10).x, Strip(10)->view()->WorldRect().min.y + 5};
    Inject(Kind::PointerDown, belowStock);
    Inject(Kind::PointerUp, belowStock);
    Wait(1);
    EXPECT_EQ(Stk(0), "");
    EXPECT_EQ(Col(0), "9H1");
    EXPECT_EQ(board->isMagicTouchIsUsed, 2);
}

TEST_F(CardViewTest, ASwipeUpChoosesHowDeepAndOnlyASidewaysMoveBeyondThirtyDrags) {
    struct Case {
        float sideways;
        bool drags;
    };
    const Case cases[] = {{30, false}, {-30, false}, {31, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sideways);
        Lay({"9D08S17S16S15S1", "", "", "", "8H1"});
        Wait(1);
        const float step = board->colomns[0]->step;
        const engine::Vec2 press = StripCentre(0);
        Inject(Kind::PointerDown, press);
        Frame();
        // Up by two and a half steps: two cards deeper than the top.
        const engine::Vec2 up = press + engine::Vec2{0, 2.5f * step};
        MoveTo(press, up);
        EXPECT_EQ(Strip(0)->index, 2);
        EXPECT_EQ(State()["tinted"], nlohmann::json::array({"C0:2", "C0:3", "C0:4"}));
        // Far up: never deeper than the movable run.
        MoveTo(up, press + engine::Vec2{0, 20 * step});
        EXPECT_EQ(Strip(0)->index, 1);
        MoveTo(press + engine::Vec2{0, 20 * step}, up);
        EXPECT_EQ(Strip(0)->index, 2);

        const engine::Vec2 side = up + engine::Vec2{c.sideways, 0};
        MoveTo(up, side, 3);
        EXPECT_EQ(View(0, 2)->isPlayerDrag, c.drags);
        if (!c.drags) {
            EXPECT_EQ(Strip(0)->index, 2) << "a sideways move of 30 keeps the selection";
            Inject(Kind::PointerUp, side);
            Wait(1);
            EXPECT_EQ(Col(0), "9D08S17S16S15S1");
            EXPECT_TRUE(State()["tinted"].empty());
            EXPECT_FALSE(board->Views().mirrors->inUsed);
            continue;
        }
        // The chosen card and those above it go wherever the finger takes them.
        Frame(20);
        const engine::Vec2 toColumn = side + (Centre(4) - View(0, 2)->view()->WorldRect().Center());
        MoveTo(side, toColumn, 10);
        Frame(20);
        Inject(Kind::PointerUp, toColumn);
        Wait(1);
        EXPECT_EQ(Col(0), "9D08S1");
        EXPECT_EQ(Col(4), "8H17S16S15S1");
        EXPECT_FALSE(board->Views().mirrors->inUsed);
        EXPECT_TRUE(State()["tinted"].empty());
    }
}

TEST_F(CardViewTest, TheStripsAreShownOnlyWithTheirSetting) {
    for (int on : {0, 1}) {
        store.SetInt("_Projection", on);
        board->PrepareBoard();
        EXPECT_EQ(board->Views().mirrors->view()->activeSelf(), on == 1);
    }
}

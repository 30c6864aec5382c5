#include "spider/BoardSPDR.h"

#include <algorithm>
#include <charconv>
#include <sstream>
#include <stdexcept>

#include "core/AppSettings.h"
#include "core/GameLoader.h"
#include "core/GameManager.h"
#include "core/PlayerPrefs.h"
#include "core/PreferenceStore.h"
#include "deals/DataBaseManager.h"
#include "deals/Deals.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "game/GameManagerSPDR.h"
#include "progress/GameIndicators.h"
#include "progress/InGameRewardsManager.h"
#include "progress/Indicator.h"
#include "progress/StatisticsManager.h"
#include "services/AnalyticsManager.h"
#include "services/RemoteConfigManager.h"
#include "sound/SoundManager.h"
#include "spider/BoardActions.h"
#include "spider/BoardMenu.h"
#include "spider/Card.h"
#include "spider/CardControl.h"
#include "spider/Const.h"
#include "spider/MirrorsControl.h"
#include "spider/Motion.h"
#include "spider/ParametersSPDR.h"
#include "spider/Pile.h"
#include "text/LocalizationManager.h"
#include "ui/DialogControl.h"
#include "ui/DialogResult.h"
#include "ui/EndGameAnimation.h"

namespace Spider {

using core::PlayerPrefs;

// ================================================================== lifecycle

core::ErrorReporter* BoardSPDR::Reporter() const { return gm ? gm->errorReporter : nullptr; }

BoardSPDR::~BoardSPDR() {
    if (auto* rt = engine::Runtime::Instance()) {
        rt->onApplicationPause.Remove(pauseHandle_);
        rt->onApplicationQuit.Remove(quitHandle_);
    }
    if (gm) {
        gm->sceneLoadReported.Remove(sceneHandle_);
        if (gm->eventManager) gm->eventManager->settingsClosed.Remove(settingsHandle_);
        if (Game(gm)->board == this) Game(gm)->board = nullptr;
    }
}

void BoardSPDR::Start() {
    SetGameManagerLink();
    Initialize();
    if (gm) Game(gm)->board = this;
    // The time spent since the last action is part of the game: pausing,
    // quitting and leaving the board save it with the table.
    if (auto* rt = engine::Runtime::Instance()) {
        pauseHandle_ = rt->onApplicationPause.Add([this](bool paused) {
            if (paused) SaveGame();
        });
        quitHandle_ = rt->onApplicationQuit.Add([this] { SaveGame(); });
    }
    if (gm) sceneHandle_ = gm->sceneLoadReported.Add([this](const std::string&) { SaveGame(); });
    if (gm && gm->eventManager)
        settingsHandle_ = gm->eventManager->settingsClosed.Add([this] { ReadAutoHintSetting(); });
    // The pauses of removals and undo follow the animation speed from the first game on.
    SetPauseTime();
    PrepareBoard();
}

void BoardSPDR::Initialize() {
    Guarded("[board Initialize]", [&] {
        if (!initialized_) {
            PanelControl::Initialize();
            ResetAutoHintCounter();
            for (auto* b : {btnUndo, btnSideBarLeftUndo, btnSideBarRightUndo})
                if (b) b->onClick.Add([this] { OnUndoButton(); });
            for (auto* b : {btnHelp, btnSideBarLeftHelp, btnSideBarRightHelp})
                if (b) b->onClick.Add([this] { OnHelpButton(); });
            if (btnFoundDeal) btnFoundDeal->onClick.Add([this] { OnFoundationDealClick(); });
            if (gm && gm->eventManager) gm->eventManager->OrientationChangeAnnounce();
            if (animation) animation->Initialize();
            if (boardActions) {
                boardActions->init();
                boardActions->board = this;
            }
            if (!firstPile && !colomns.empty()) firstPile = colomns.front();
            initialized_ = true;
        }
    });
}

void BoardSPDR::SetPauseTime() { pauseTime = Motion::PauseSeconds(Motion::Speed()); }

void BoardSPDR::Enable() {
    PanelControl::Enable();
    SetPauseTime();
    PrepareBoard();
}

void BoardSPDR::Update() {
    PanelControl::Update();  // the back key
    auto* rt = engine::Runtime::Instance();
    if (rt && !rt->input().KeysPressed().empty()) HandleKeys(rt->input().KeysPressed());
    const float dt = rt ? static_cast<float>(rt->time().deltaTime) : 0.0f;
    if (indicators && indicators->timer) indicators->timer->UpdateTime();
    if (autoHintOn_ && !AutoHintStop) CheckAutoHint(dt);
}

void BoardSPDR::EscapePressed() {
    if (CloseOverlay()) return;
    if (KeyPicked()) {
        SelectColumn(-1);  // a run picked by the keys is let go first
        return;
    }
    SaveGame();
    PanelControl::EscapePressed();
}

bool BoardSPDR::OverlayOpen() const {
    for (const Overlay& o : overlays)
        if (o.isOpen && o.isOpen()) return true;
    return (dialog && dialog->current) || (boardMenu && boardMenu->IsOpen()) || (help && help->IsShown()) ||
           (profileMenu && profileMenu->IsOpen());
}

bool BoardSPDR::CloseOverlay() {
    for (const Overlay& o : overlays)
        if (o.isOpen && o.isOpen() && o.close) {
            o.close();
            return true;
        }
    if (dialog && dialog->current) {
        dialog->Close();
        return true;
    }
    if (boardMenu && boardMenu->IsOpen()) {
        boardMenu->Hide();
        return true;
    }
    if (help && help->IsShown()) {
        help->ClosePanel();
        return true;
    }
    if (profileMenu && profileMenu->IsOpen()) {
        profileMenu->OnButtonClick();
        return true;
    }
    return false;
}

void BoardSPDR::HandleKeys(std::vector<std::string> keys) {
    if (OverlayOpen()) return;  // the keys are the table's only while nothing lies over it
    auto* rt = engine::Runtime::Instance();
    for (const std::string& k : keys) {
        if (k.size() == 1 && k[0] >= '0' && k[0] <= '9') {
            ColumnKey(k[0] == '0' ? 9 : k[0] - '1');
        } else if (k == "Ctrl+Z" || k == "Backspace") {
            if (undoEnabled()) OnUndoButton();
        } else if (k == "H") {
            OnHelpButton();
        } else if (k == "D" || k == "Space") {
            // Space on the table's focus picks up and puts down; anywhere else
            // on the table it deals, even with a button focused.
            if (k == "Space" && TableHasFocus()) continue;
            if (rt) rt->input().TakeKey(k);
            if (dealEnabled()) DealFoundation();
        } else if (k == "N") {
            AskNewGame();
        } else if (auto extra = extraKeys.find(k); extra != extraKeys.end() && extra->second) {
            extra->second();
        }
    }
}

bool BoardSPDR::TableHasFocus() const {
    auto* rt = engine::Runtime::Instance();
    return tableFocus && rt && rt->focus().FocusedArea() == tableFocus;
}

Card* BoardSPDR::KeyPicked() const {
    if (keyColumn_ < 0 || keyColumn_ >= static_cast<int>(colomns.size())) return nullptr;
    const Pile* p = colomns[keyColumn_];
    if (keyIndex_ < 0 || keyIndex_ >= static_cast<int>(p->cards.size())) return nullptr;
    return p->cards[keyIndex_];
}

void BoardSPDR::SelectRun(int column, int index) {
    auto tint = [&](int color) {
        Card* from = KeyPicked();
        if (!from) return;
        Pile* p = from->pile();
        for (size_t i = p->IndexOf(from); i < p->cards.size(); ++i)
            if (p->cards[i]->cardControl) p->cards[i]->cardControl->setCardColor(color);
    };
    tint(0);
    keyColumn_ = -1;
    keyIndex_ = -1;
    if (column < 0 || column >= static_cast<int>(colomns.size())) return;
    Pile* p = colomns[column];
    Card* from = index < 0                                   ? BoardActions::getHigherCardSeq(p)
                 : index < static_cast<int>(p->cards.size()) ? p->cards[index]
                                                             : nullptr;
    if (!from) return;
    keyColumn_ = column;
    keyIndex_ = p->IndexOf(from);
    tint(1);
}

bool BoardSPDR::PickRun(Card* card) {
    if (Busy() || !card || !IsCardAvailable(card)) return false;
    ResetAutoHintCounter();
    SelectRun(ColumnIndex(card->pile()), card->pile()->IndexOf(card));
    return KeyPicked() == card;
}

void BoardSPDR::DropPicked(int column) {
    if (column < 0 || column >= static_cast<int>(colomns.size())) return;
    Card* lowest = KeyPicked();
    SelectRun(-1, -1);
    if (Busy() || !lowest || !IsCardAvailable(lowest)) return;
    ResetAutoHintCounter();
    Pile* from = lowest->pile();
    if (from == colomns[column]) {
        AutoMove(from, lowest);  // put down where it was picked: the run goes where a tap sends it
        return;
    }
    // Another column: the longest part of the run that fits there moves.
    for (size_t i = from->IndexOf(lowest); i < from->cards.size(); ++i)
        if (CanPlayerMove(from->cards[i], colomns[column])) {
            PlayerMove(from->cards[i], colomns[column]);
            return;
        }
    Shake(from->TopCard());
}

void BoardSPDR::ColumnKey(int column) {
    if (Busy() || column < 0 || column >= static_cast<int>(colomns.size())) return;
    ResetAutoHintCounter();
    if (!KeyPicked()) {
        // The first key picks the column whose run is to go.
        if (Card* lowest = BoardActions::getHigherCardSeq(colomns[column])) PickRun(lowest);
        return;
    }
    // The second key names the column it goes to (the same key: where a tap sends it).
    DropPicked(column);
}

void BoardSPDR::AskNewGame() {
    if (Busy()) return;
    if (!dialog) {
        NewGameConfirm();
        return;
    }
    if (!newGameAnswer_) {
        struct Answer : IDialogResult {
            BoardSPDR* board;
            explicit Answer(BoardSPDR* b) : board(b) {}
            void ReturnDialogResult(bool isOk) override {
                if (isOk) board->NewGameConfirm();
            }
        };
        newGameAnswer_ = std::make_unique<Answer>(this);
    }
    auto phrase = [&](const char* key) {
        return (gm && Game(gm)->localizationManager) ? Game(gm)->localizationManager->GetPhrase(key)
                                                     : std::string(key);
    };
    dialog->ShowHeader(phrase("_NewGame_Confirm"), phrase("Dialog_NewGame"), true, false,
                       newGameAnswer_.get());
}

void BoardSPDR::CheckAutoHint(float frameSeconds) {
    if (AutoHintTrashHold < 10) {
        AutoHintTrashHold += frameSeconds;
        return;
    }
    if (boardActions) boardActions->getPromt(colomns);
    AutoHintStop = true;
    AutoHintTrashHold = 0;
}

void BoardSPDR::ResetAutoHintCounter() {
    AutoHintStop = false;
    AutoHintTrashHold = 0;
    ReadAutoHintSetting();
}

// Read when the idle count starts again and when the settings close, not every frame.
void BoardSPDR::ReadAutoHintSetting() { autoHintOn_ = PlayerPrefs::GetInt("_AutoHint") == 1; }

// ================================================================== helpers

std::vector<Pile*> BoardSPDR::ColumnPiles() const { return {colomns.begin(), colomns.end()}; }

int BoardSPDR::ColumnIndex(const Pile* pile) const {
    for (size_t i = 0; i < colomns.size(); ++i)
        if (colomns[i] == pile) return static_cast<int>(i);
    return -1;
}

void BoardSPDR::SetButtons(const std::vector<engine::ButtonView*>& buttons, bool enabled) {
    for (auto* b : buttons)
        if (b) b->interactable = enabled;
}

void BoardSPDR::setUndoEnable() { SetButtons({btnUndo, btnSideBarLeftUndo, btnSideBarRightUndo}, true); }
void BoardSPDR::setUndoDisable() { SetButtons({btnUndo, btnSideBarLeftUndo, btnSideBarRightUndo}, false); }
bool BoardSPDR::undoEnabled() const { return btnUndo && btnUndo->interactable; }
bool BoardSPDR::dealEnabled() const { return btnFoundDeal && btnFoundDeal->interactable; }

void BoardSPDR::makeCardSound(int count) {
    if (gm && Game(gm)->soundManager) Game(gm)->soundManager->CardSound(count);
}

void BoardSPDR::makeHintSound() {
    if (gm && Game(gm)->soundManager) Game(gm)->soundManager->ClickHelp();
}

void BoardSPDR::QuiteMove(Pile* pile, Card* card) {
    if (boardActions)
        boardActions->QuiteMove(pile, card);
    else if (pile)
        pile->Move(card);
}

void BoardSPDR::QuiteMoveUnderneath(Pile* pile, Card* card) {
    if (boardActions)
        boardActions->QuiteMoveUnderneath(pile, card);
    else if (pile)
        pile->MoveUnderneath(card);
}

void BoardSPDR::Respace(Pile* pile) {
    if (boardActions)
        boardActions->setNewStepForPile(pile);
    else if (pile && !pile->cards.empty())
        pile->Move(pile->TopCard());
}

void BoardSPDR::TakePoints(int points) {
    if (indicators && indicators->points) indicators->points->DecrValue(points);
}

void BoardSPDR::RemovePack() {
    for (Card* c : pack) {
        if (Pile* p = c->pile()) p->Remove(c);
        if (c->view()) c->view()->Destroy();
    }
    pack.clear();
}

void BoardSPDR::Shake(Card* card) {
    if (card && card->cardControl) card->cardControl->Shake();
}

std::vector<std::string> BoardSPDR::TintedCards() const {
    std::vector<std::string> out;
    auto add = [&](const Pile* p) {
        const std::string code = getPileTextIndex(p);
        for (size_t i = 0; i < p->cards.size(); ++i)
            if (p->cards[i]->cardControl && p->cards[i]->cardControl->tinted)
                out.push_back(code.substr(0, code.size() - 1) + ":" + std::to_string(i));
    };
    for (const Pile* p : colomns) add(p);
    for (const Pile* p : foundations) add(p);
    return out;
}

// ================================================================== suits

void BoardSPDR::ReadSuits() {
    mainSuit_ = Const::SuitByIndex(PlayerPrefs::GetInt("_MainSuit", 3));
    secondSuit_ = Const::SuitByIndex(PlayerPrefs::GetInt("_SecondSuit", 0));
}

std::string BoardSPDR::ReplaceSuit(const std::string& code) const {
    if (code.size() < 2) return code;
    std::string out = code;
    if (rule == "0") {
        if (out[1] == 'S') out.replace(1, 1, mainSuit_);
    } else if (rule == "1") {
        if (out[1] == 'S')
            out.replace(1, 1, mainSuit_);
        else if (out[1] == 'H')
            out.replace(1, 1, secondSuit_);
    }
    return out;
}

std::string BoardSPDR::PileToStoredString(const Pile* pile) const {
    std::string s;
    if (!pile) return s;
    s.reserve(pile->cards.size() * 3);
    for (const Card* c : pile->cards) {
        std::string suit = c->suit;
        // Written in spades (one suit) or spades and hearts (two suits), as the
        // deals of the table are, so that reading maps them back to these suits.
        if (rule == "0") {
            suit = "S";
        } else if (rule == "1") {
            suit = (suit == mainSuit_) ? "S" : "H";
        }
        s += c->rank + suit + (c->isFlip ? "1" : "0");
    }
    return s;
}

std::vector<std::string> BoardSPDR::PilesToStoredStrings(const std::vector<Pile*>& piles) const {
    std::vector<std::string> out;
    out.reserve(piles.size());
    for (const Pile* p : piles) out.push_back(PileToStoredString(p));
    return out;
}

void BoardSPDR::LoadPileWithFlipReplaceSuits(Pile* pile, const std::string& source) {
    if (!pile || !stock) return;
    const size_t groups = source.size() / 3;  // one or two trailing characters are ignored
    for (size_t i = 0; i < groups; ++i) {
        // The rank letters hold no S or H, so only the suit letter can change.
        const std::string code = ReplaceSuit(source.substr(3 * i, 2));
        Card* found = nullptr;
        for (Card* c : stock->cards)
            if (c->index() == code) {
                found = c;
                break;
            }
        if (!found) continue;  // a code naming no card left in the deck holder is skipped
        found->isFlip = source[3 * i + 2] != '0';
        QuiteMove(pile, found);
    }
}

// ================================================================== set-up

void BoardSPDR::CreateDeck() {
    Guarded("[CreateDeck]", [&] {
        rule = RuleVariant();
        ReadSuits();
        if (rule == "0")
            Const::SUITS = {mainSuit_, mainSuit_, mainSuit_, mainSuit_};
        else if (rule == "1")
            Const::SUITS = {mainSuit_, mainSuit_, secondSuit_, secondSuit_};
        else
            Const::SUITS = {"S", "C", "D", "H"};

        // The previous pack leaves the table.
        RemovePack();
        if (!stock || !stock->view()) throw std::runtime_error("the board has no deck holder");
        const auto& makeCard = gm ? gm->links.cardTemplate : nullptr;
        int id = 0;
        for (int d = 0; d < 2; ++d)
            for (int s = 0; s < 4; ++s)
                for (int r = 0; r < 13; ++r) {
                    std::unique_ptr<engine::View> v =
                        makeCard ? makeCard() : std::make_unique<engine::View>("Card");
                    engine::View* raw = stock->view()->Adopt(std::move(v));
                    Card* card = raw->GetComponent<Card>();
                    if (!card) card = raw->AddComponent<Card>();
                    if (!raw->GetComponent<CardControl>()) raw->AddComponent<CardControl>();
                    card->cardControl = raw->GetComponent<CardControl>();
                    card->isFlip = false;
                    card->Set(id++, Const::SUITS[s], ParametersSPDR::RANKS[r], stock, 0);
                    pack.push_back(card);
                }
    });
}

void BoardSPDR::ClearVariables() {
    Guarded("[ClearVariables]", [&] {
        keyColumn_ = keyIndex_ = -1;
        RemovePack();
        if (stock) stock->cards.clear();
        if (indicators) indicators->ResetAll();
        AutoMoveLastCard = nullptr;
        AutoHintStop = false;
        AutoHintTrashHold = 0;
        isMagicTouchIsUsed = 0;
        WIN = false;
        demonstrated = false;
        inDrop = false;
        inUndo = false;
        undoDepth_ = 0;
        InMove = false;
        DruggedCard = nullptr;
        CurCollPile = nullptr;
        AutoMovePiles.clear();
        lastTurn.clear();
        setUndoDisable();
        SetButtons({btnFoundDeal}, true);
        for (Pile* p : colomns) p->cards.clear();
        for (Pile* p : foundations) p->cards.clear();
        for (Pile* p : drops) p->cards.clear();
    });
}

engine::Color BoardSPDR::PlaceHolderColor() {
    switch (PlayerPrefs::GetInt("_CardSpots")) {
        case 0:
            return engine::Color{1, 1, 1, 0};
        case 2:
            return engine::Color::Black();
        default:
            return engine::Color::White();
    }
}

void BoardSPDR::SetPlaceHolders() {
    const engine::Color colour = PlaceHolderColor();
    for (engine::ImageView* m : placeHolders) {
        if (!m) continue;
        m->SetActive(true);
        m->color = colour;
        m->picture = "placeholder";
    }
}

void BoardSPDR::PrepareBoard() {
    StopAllCoroutines();
    if (boardActions) boardActions->StopAllCoroutines();
    ClearVariables();
    if (animation) animation->ResetAnimation();
    rule = RuleVariant();
    dfclt = DifficultyLevel();
    if (auto* row = dynamic_cast<engine::LayoutGroup*>(fotterPanel))
        row->reverse = PlayerPrefs::GetInt("_LeftHand") == 1;
    if (indicators) indicators->Initialize();
    if (mirrors) {
        if (PlayerPrefs::GetInt("_Projection") != 0)
            mirrors->Show();
        else
            mirrors->Hide();
    }
    SetPlaceHolders();
    CreateDeck();
    lastTurn.clear();

    // The layout follows the shape the table was built for (the window's shape,
    // which the orientation setting forces when it is chosen).
    const bool landscape =
        !(gm ? gm->isPortrait : core::GameManager::instance && core::GameManager::instance->isPortrait);
    if (sideBar) sideBar->SetActive(landscape);
    if (fotterPanel) fotterPanel->SetActive(!landscape);
    const float scale = cardScale > 0 ? cardScale : landscape ? 1.25f : 1.0f;
    for (PileSPDR* c : colomns) {
        c->step = defaultStep;
        c->scale = scale;
    }
    for (Pile* p : foundations) p->scale = scale;
    for (Pile* p : drops) p->scale = scale;

    // Resume the saved game of this rule, or deal a new one.
    bool resumed = false;
    if (HasSavedGame()) {
        // A saved game that cannot be read, or that does not hold a whole game,
        // is given up for a new deal; the player keeps playing and nothing else
        // is touched.
        resumed = Guarded(
            "[LoadGame]",
            [&] {
                ReadSavedDeal();
                // The id is the saved-game marker: a record without one would be
                // resumed once and silently dropped at the next start.
                if (deal.id.empty()) throw std::invalid_argument("the saved deal has no id");
                LoadDeal(deal);
                CheckResumedTable();
            },
            core::LogWarning);
        if (!resumed) {
            DeleteSaves();
            ClearVariables();
            CreateDeck();
        }
    }
    if (!resumed) {
        StartNewGame();
    } else {
        // A run completed just before the game was left leaves now.
        RemoveCompletedRuns();
    }
}

std::string BoardSPDR::RuleVariant() const { return std::to_string(PlayerPrefs::GetInt("_Rule")); }

int BoardSPDR::DifficultyLevel() const { return PlayerPrefs::GetInt("_Difficulty"); }

bool BoardSPDR::HasSavedGame() const {
    return !PlayerPrefs::GetString("_currentDealID_" + SaveSlot()).empty() &&
           PlayerPrefs::GetString("saveGameVersion") == core::AppSettings::Current().version;
}

void BoardSPDR::ReadSavedDeal() {
    if (!(gm && gm->isTest && !deal.id.empty())) deal.GetFromPrefs(SaveSlot());
}

void BoardSPDR::StartNewGame() {
    Guarded("[StartNewGame]", [&] {
        if (animation) animation->ResetAnimation();
        StopAllCoroutines();
        PlayerPrefs::SetString("_currentTurns_" + SaveSlot(), "");
        ClearVariables();
        setUndoDisable();
        CreateDeck();
        if (indicators) indicators->ResetAll();
        lastTurn.clear();

        std::optional<Deal> chosen;
        if (dfclt >= 2) {
            StartNewDeal();
        } else {
            Deals* table =
                (gm && Game(gm)->dataBaseManager) ? Game(gm)->dataBaseManager->SuccessDeals() : nullptr;
            if (table && table->Rows.empty()) {
                Game(gm)->dataBaseManager->LoadDataFromBackUpFile();
                chosen = table->getRandomDeal(rule);
            } else if (table && dfclt == 0) {
                chosen = table->getRandomDeal(rule);
            } else if (table && engine::SharedRandom().Range(0, 2) == 1) {
                chosen = table->getRandomDeal(rule);
            }
            if (chosen) {
                deal = *chosen;
                LoadStartDeal(deal);
            } else {
                StartNewDeal();
            }
        }
        SaveGame();
    });
}

void BoardSPDR::DealCard(Pile* pile) {
    Guarded("[DealCard]", [&] {
        if (!stock || !pile || stock->cards.size() < 2) return;
        const int idx = engine::SharedRandom().Range(0, static_cast<int>(stock->cards.size()));
        Card* c = stock->cards[idx];
        c->isFlip = false;
        QuiteMove(pile, c);
    });
}

void BoardSPDR::StartNewDeal() {
    Guarded("[StartNewDeal]", [&] {
        DeleteSaves();
        PlayerPrefs::SetInt("isStartWINS" + SaveSlot(), 0);
        for (int pass = 0; pass < 10; ++pass)
            for (int f = static_cast<int>(foundations.size()) - 1; f >= 0; --f) DealCard(foundations[f]);
        int c = 10;
        while (stock && !stock->cards.empty()) {
            const int n = static_cast<int>(stock->cards.size());
            Card* card = stock->cards[engine::SharedRandom().Range(0, n)];
            card->isFlip = n <= 10;
            c = c == 0 ? 9 : c - 1;
            if (c >= static_cast<int>(colomns.size()))
                throw std::runtime_error("the board has no column " + std::to_string(c));
            colomns[c]->step = defaultStep;
            QuiteMove(colomns[c], card);
        }
        makeCardSound(3);
        deal = Deal::FromPileStrings(PilesToStoredStrings(foundations), PilesToStoredStrings(drops),
                                     PilesToStoredStrings(ColumnPiles()), rule, true);
        if (auto* a = AnalyticsManager::Of(gm)) a->StartRandomDeal();
    });
}

namespace {
const std::string& At(const std::vector<std::string>& list, size_t i) {
    static const std::string empty;
    return i < list.size() ? list[i] : empty;
}
}  // namespace

void BoardSPDR::LayPiles(const std::vector<std::string>& stockPiles, const std::vector<std::string>& columns,
                         const std::vector<std::string>* dropPiles) {
    for (int i = static_cast<int>(foundations.size()) - 1; i >= 0; --i) {
        foundations[i]->cards.clear();
        LoadPileWithFlipReplaceSuits(foundations[i], At(stockPiles, i));
    }
    for (size_t i = 0; i < colomns.size(); ++i) {
        colomns[i]->cards.clear();
        LoadPileWithFlipReplaceSuits(colomns[i], At(columns, i));
    }
    if (!dropPiles) return;
    for (size_t i = 0; i < drops.size(); ++i) {
        drops[i]->cards.clear();
        LoadPileWithFlipReplaceSuits(drops[i], At(*dropPiles, i));
    }
}

void BoardSPDR::LoadStartDeal(const Deal& deal1) {
    if (indicators) indicators->ResetAll();
    LayPiles(deal1.StartFoundations, deal1.StartColomns, nullptr);
    makeCardSound(3);
    if (auto* a = AnalyticsManager::Of(gm)) a->StartSavedDeal(deal1.id);
}

void BoardSPDR::LoadStartGame(const Deal& deal1) {
    const Deal start = deal1;  // deal1 may be our own record, which clearing keeps
    StopAllCoroutines();       // a removal or undo under way belongs to the table being left
    ClearVariables();
    if (indicators) indicators->ResetAll();
    CreateDeck();
    LayPiles(start.StartFoundations, start.StartColomns, nullptr);
    ClearDrops();
    makeCardSound(3);
    SaveGame();
}

void BoardSPDR::RestartConfirm() { LoadStartGame(deal); }

void BoardSPDR::Redeal() {
    StopAllCoroutines();
    if (indicators) indicators->Initialize();
    ClearVariables();
    CreateDeck();
    LoadStartDeal(deal);
    makeCardSound(3);
    SaveGame();
}

void BoardSPDR::NewGameConfirm() {
    EndGame(false, true);
    StartNewGame();
}

Pile* BoardSPDR::getNotEmtyFoundation() const {
    for (Pile* f : foundations)
        if (!f->cards.empty()) return f;
    return nullptr;
}

void BoardSPDR::DealFoundation() {
    Guarded("[DealFoundation]", [&] {
        if (inUndo || WIN) return;  // the table takes no action now
        ResetAutoHintCounter();
        SelectColumn(-1);
        Pile* p = getNotEmtyFoundation();
        if (boardActions) boardActions->endFlickAllCards();
        if (p && !inDrop) {
            for (PileSPDR* col : colomns) {
                Card* top = p->TopCard();
                if (!top) break;
                top->isFlip = true;
                QuiteMove(col, top);
            }
            makeCardSound(2);
            saveTurn(false, nullptr, p, "1");
            SaveGame();
            for (PileSPDR* col : colomns)
                if (checkFullStackPile(col)) {
                    setUndoDisable();
                    StartCoroutine(MoveToDrops(col));
                }
            // The undo buttons stay off while a run the row completed is being removed.
            if (!lastTurn.empty() && !inDrop) setUndoEnable();
        }
        SetButtons({btnFoundDeal}, getNotEmtyFoundation() != nullptr);
    });
}

// ================================================================== rules

bool BoardSPDR::checkOrder(Card* crd) const {
    Pile* p = crd ? crd->pile() : nullptr;
    return p && BoardActions::IsRun(p, p->IndexOf(crd));
}

bool BoardSPDR::IsCardAvailable(Card* card) {
    if (!card || !IsColumn(card->pile())) return false;
    return card->isFlip && checkOrder(card) && !inDrop && !inUndo;
}

bool BoardSPDR::isCardFit(const Card* card, const Pile* selectPile) const noexcept {
    if (!card || !selectPile) return false;
    if (debugMode) return true;
    return selectPile->cards.empty() || BoardActions::CompareTowCards(selectPile->cards.back(), card);
}

bool BoardSPDR::CardsAtRest() const {
    if (inDrop || inUndo || InMove) return false;
    for (const Pile* c : colomns)
        for (const Card* card : c->cards)
            if (card->cardControl && (card->cardControl->isMove || card->cardControl->followedCard))
                return false;
    return true;
}

bool BoardSPDR::CanPlayerMove(Card* card, Pile* targetPile) {
    if (!card || !targetPile || WIN || !IsColumn(targetPile)) return false;
    if (card->pile() == targetPile || !IsCardAvailable(card)) return false;
    return isCardFit(card, targetPile);
}

bool BoardSPDR::PlayerMove(Card* card, Pile* targetPile) {
    if (!CanPlayerMove(card, targetPile)) return false;
    // The point is charged inside the move, once the run has reached its
    // column and before the save: a move that fails costs nothing.
    return MoveRun(targetPile, card, true, 1);
}

void BoardSPDR::FlipCard(Pile* pile, bool flip) {
    if (!pile || pile->cards.empty()) return;
    pile->TopCard()->isFlip = flip;
    Respace(pile);
    makeCardSound(4);
}

void BoardSPDR::MoveCard(Pile* targetPile, Card* card, bool needSave) {
    MoveRun(targetPile, card, needSave, 0);
}

bool BoardSPDR::MoveRun(Pile* targetPile, Card* card, bool needSave, int cost) {
    bool moved = false;
    Guarded("[MoveCard]", [&] {
        Pile* p = card ? card->pile() : nullptr;
        if (!p || !targetPile)
            throw std::invalid_argument("a move needs a card on the table and a target pile");
        if (boardActions) boardActions->endFlickAllCards();
        const int i = p->IndexOf(card);
        const int f = p->LowestFaceUpIndex();
        int count = 0;
        while (static_cast<int>(p->cards.size()) > i && count < kMaxMovedCards) {
            Card* c = p->cards[i];
            QuiteMove(targetPile, c);
            ++count;
        }
        moved = true;
        if (cost > 0) TakePoints(cost);
        if (!p->cards.empty()) {
            QuiteMove(p, p->TopCard());
        }
        makeCardSound(1);
        if (i == f && !p->cards.empty()) FlipCard(p, true);
        if (needSave) {
            saveTurn(i == f, card, p, "0");
            if (indicators && indicators->moves) indicators->moves->IncrValue(1);
            SaveGame();
            setUndoEnable();
        }
        if (checkFullStackPile(targetPile)) {
            setUndoDisable();
            StartCoroutine(MoveToDrops(targetPile));
        }
    });
    return moved;
}

bool BoardSPDR::checkFullStackPile(const Pile* pile) const noexcept {
    if (!pile) return false;
    const int n = static_cast<int>(pile->cards.size());
    if (n < 13) return false;
    const Card* king = pile->cards[n - 13];
    const Card* top = pile->cards.back();
    if (!king || !top) return false;
    return king->rank == "K" && king->isFlip && top->rank == "A" && BoardActions::IsRun(pile, n - 13);
}

Pile* BoardSPDR::GetCurDrop() const {
    for (Pile* d : drops)
        if (d->cards.empty()) return d;
    return nullptr;
}

int BoardSPDR::getDropsCardsCount() const {
    int n = 0;
    for (const Pile* d : drops) n += static_cast<int>(d->cards.size());
    return n;
}

void BoardSPDR::ClearDrops() {
    for (Pile* d : drops) d->cards.clear();
}

engine::Routine BoardSPDR::MoveToDrops(Pile* targetPile) {
    setUndoDisable();
    inDrop = true;
    co_await engine::Seconds(pauseTime);

    const bool removed = Guarded("[MoveToDrops]", [&] {
        const int n = static_cast<int>(targetPile->cards.size());
        Pile* d = GetCurDrop();
        if (!d) throw std::runtime_error("every completed-run pile is full");
        if (n < 13 || !checkFullStackPile(targetPile))
            throw std::runtime_error("the column no longer ends in a complete run");
        inDrop = true;
        if (indicators && indicators->points) indicators->points->IncrValue(100);
        for (int k = 0; k < 13; ++k) {
            Card* c = targetPile->cards[n - 13];
            if (c->cardControl) c->cardControl->followedCard = nullptr;
            QuiteMove(d, c);
        }
        makeCardSound(2);
        Respace(targetPile);
        bool turned = false;
        if (!targetPile->cards.empty() && !targetPile->TopCard()->isFlip) {
            FlipCard(targetPile, true);
            turned = true;
        }
        saveTurn(turned, d->TopCard(), targetPile, "2");
        SaveGame();
        if (getDropsCardsCount() == 104) EndGame(true, true);
    });

    // A failed removal must not leave the table blocked: inDrop is cleared either way.
    inDrop = false;
    if (!removed) {
        if (!WIN && !lastTurn.empty()) setUndoEnable();
        co_await engine::Seconds(pauseTime);
        co_return;
    }
    co_await engine::Seconds(pauseTime);
    // A won game is over: it is not taken back.
    if (!WIN) setUndoEnable();
}

void BoardSPDR::PlayerClick(Card* card) {
    if (!card || inUndo || WIN) return;
    Pile* p = card->pile();
    if (std::find(foundations.begin(), foundations.end(), p) != foundations.end()) {
        DealFoundation();
    } else if (IsColumn(p) && IsCardAvailable(card)) {
        AutoMove(p, card);
    }
}

void BoardSPDR::AutoMove(Pile* pile, Card* crd) {
    Guarded("[AutoMove]", [&] {
        if (Busy()) return;
        ResetAutoHintCounter();
        if (PlayerPrefs::GetInt("_AutoMove") != 1) {
            Shake(crd);
            return;
        }
        Card* c = crd ? crd : BoardActions::getHigherCardSeq(pile);
        if (!c) return;
        Pile* t = getSuitableColomn(c);
        if (t && t != c->pile()) {
            if (!PlayerMove(c, t)) Shake(c);
        } else if (!t) {
            if (!crd)
                MoveNextCard(c);
            else
                Shake(crd);
        }
    });
}

Pile* BoardSPDR::getSuitableColomn(Card* crd) noexcept {
    return boardActions ? boardActions->SuitableColomn(crd, true) : nullptr;
}

void BoardSPDR::MoveNextCard(Card* crd) {
    Pile* p = crd ? crd->pile() : nullptr;
    if (!p) return;
    Card* tried = crd;
    for (size_t i = p->IndexOf(crd) + 1; i < p->cards.size(); ++i) {
        tried = p->cards[i];
        if (Pile* t = getSuitableColomn(tried); t && PlayerMove(tried, t)) return;
    }
    Shake(tried);
}

void BoardSPDR::DragBegin(Card* card) {
    Guarded("[DrugBegin]", [&] {
        SelectColumn(-1);
        DruggedCard = card;
        ResetAutoHintCounter();
        InMove = true;
        CurCollPile = card->pile();
        if (Pile* p = card->pile(); IsColumn(p)) {
            for (size_t i = p->IndexOf(card) + 1; i < p->cards.size(); ++i)
                if (p->cards[i]->cardControl) p->cards[i]->cardControl->FollowCard(card->cardControl);
        }
    });
}

void BoardSPDR::CancelFollowing(Card* card) {
    Pile* p = card ? card->pile() : nullptr;
    if (!IsColumn(p)) return;
    for (size_t i = p->IndexOf(card) + 1; i < p->cards.size(); ++i)
        if (p->cards[i]->cardControl) p->cards[i]->cardControl->StopFollow();
}

void BoardSPDR::DragEnd(Card* card) {
    Guarded("[DragEnd]", [&] {
        ResetAutoHintCounter();
        CancelFollowing(card);
        InMove = false;
        Pile* target = CurCollPile;
        CurCollPile = nullptr;
        DruggedCard = nullptr;
        if (target && !target->cards.empty() && target->TopCard()->cardControl && CanPlayerMove(card, target))
            target->TopCard()->cardControl->setCardColor(0);
        if (!PlayerMove(card, target) && card->cardControl) {
            card->cardControl->MoveBackToPosition();
            // Followers glide back with it.
            if (Pile* p = card->pile())
                for (size_t i = p->IndexOf(card); i < p->cards.size(); ++i)
                    if (p->cards[i]->cardControl) p->cards[i]->cardControl->MoveBackToPosition();
        }
    });
}

void BoardSPDR::EndGame(bool isWin, bool setInStatistics) {
    Guarded("[EndGame]", [&] {
        // The victory panel shows the rule's best results with this game among
        // them, so it opens once the game is recorded (after the animation, or
        // at the end of this step).
        // A table the demonstration played on is won, but not by the player: it
        // counts as played and shown, ends the winning streak as a lost game
        // does, and brings no victory panel and no experience. With "Reduce
        // motion" there is no show: the still victory panel opens at once.
        const bool shown = isWin && demonstrated;
        const bool playerWon = isWin && !shown;
        const bool animated =
            playerWon && PlayerPrefs::GetInt("_Animatioin") != 0 && animation && !Motion::Reduced();
        if (animated)
            animation->Play([this] {
                if (dialog) dialog->ShowWinGame(indicators, rule);
            });
        if (indicators && indicators->timer) indicators->timer->Stop();
        WIN = isWin;
        if (isWin) setUndoDisable();
        StatisticsManager* stats = gm ? Game(gm)->statisticsManager : nullptr;
        if (setInStatistics && stats) stats->AddGamePlayed(rule);
        if (shown) {
            if (stats) stats->SaveShownGame(rule);
        } else if (isWin) {
            if (stats) stats->SaveStatistics(rule, indicators);
            AwardExperience();
        } else {
            PlayerPrefs::SetInt("_StatisticsCurrentWinningStreak" + rule, 0);
        }
        GameResult result = GameResult::Lost;
        if (isWin) result = shown ? GameResult::Shown : GameResult::Won;
        if (setInStatistics && stats) stats->RecordGame(rule, result, indicators);
        if (playerWon && !animated && dialog) dialog->ShowWinGame(indicators, rule);
        if (auto* a = AnalyticsManager::Of(gm); a && !deal.id.empty())
            a->SingleGameEnd(rule, std::to_string(dfclt), playerWon, indicators, false);
        DeleteSaves();
        gameEnded.Invoke(playerWon);
    });
}

void BoardSPDR::AwardExperience() {
    if (gm && Game(gm)->remoteConfig && Game(gm)->remoteConfig->isXPEnabled() &&
        Game(gm)->inGameRewardsManager)
        Game(gm)->inGameRewardsManager->GiveExperience(rule);
}

// ================================================================== undo

void BoardSPDR::saveTurn(bool needFlip, Card* card, Pile* pile, const std::string& type) {
    lastTurn.emplace_back(needFlip, card, pile, type);
}

void BoardSPDR::OnUndoButton() {
    if (Busy()) return;  // a won game is over; a removal or an undo is under way
    SelectColumn(-1);
    setUndoDisable();
    ResetAutoHintCounter();
    if (auto* a = AnalyticsManager::Of(gm)) a->CustomEventSingle(AnalyticsKey::action_UndoClick);
    inUndo = true;
    StartCoroutine(returnCardsOnPlace());
    AutoMoveLastCard = nullptr;
    AutoMovePiles.clear();
}

engine::Routine BoardSPDR::returnCardsOnPlace() {
    // The table takes no action until the whole step, pauses included, is over:
    // a move made during the pause before the entry under a run removal would
    // be the one taken back instead.
    inUndo = true;
    ++undoDepth_;
    bool again = false;
    Guarded("[returnCardsOnPlace]", [&] {
        if (lastTurn.empty()) {
            setUndoDisable();
            return;
        }
        const Turn e = lastTurn.back();
        if (e.isFlip) FlipCard(e.source, false);
        if (e.type == "0") {
            TakePoints(1);
            MoveCard(e.source, e.card, false);
            lastTurn.pop_back();
        } else if (e.type == "1") {
            TakePoints(1);
            for (int i = static_cast<int>(colomns.size()) - 1; i >= 0; --i) {
                PileSPDR* col = colomns[i];
                Respace(col);
                if (Card* top = col->TopCard()) {
                    // Back in the stock pile the card lies face down again, as it did
                    // before the deal, so the undone table is exactly the one before.
                    top->isFlip = false;
                    QuiteMoveUnderneath(e.source, top);
                }
            }
            makeCardSound(2);
            SetButtons({btnFoundDeal}, true);
            lastTurn.pop_back();
        } else if (e.type == "2") {
            Pile* r = nullptr;
            for (size_t i = 0; i < drops.size(); ++i)
                if (drops[i]->cards.empty()) {
                    r = i > 0 ? drops[i - 1] : nullptr;
                    break;
                }
            if (!r && !drops.empty() && !drops.back()->cards.empty()) r = drops.back();
            if (!r) throw std::runtime_error("no completed run to take back");
            TakePoints(100);
            for (int k = 0; k < 13 && !r->cards.empty(); ++k) {
                QuiteMove(e.source, r->cards.front());
                if (k % 3 == 0) makeCardSound(1);
            }
            lastTurn.pop_back();
            again = !lastTurn.empty();
        }
    });
    if (again) {
        // A run is never left alone on undo: the action that completed it goes too.
        co_await engine::Seconds(pauseTime);
        co_await returnCardsOnPlace();
    }
    SaveGame();
    co_await engine::Seconds(pauseTime * 0.25);
    if (!lastTurn.empty())
        setUndoEnable();
    else
        setUndoDisable();
    if (--undoDepth_ == 0) inUndo = false;
}

std::string BoardSPDR::getPileTextIndex(const Pile* pile) const {
    if (!pile) return "null|";
    for (size_t i = 0; i < colomns.size(); ++i)
        if (colomns[i] == pile) return "C" + std::to_string(i) + "|";
    for (size_t i = 0; i < drops.size(); ++i)
        if (drops[i] == pile) return "D" + std::to_string(i) + "|";
    for (size_t i = 0; i < foundations.size(); ++i)
        if (foundations[i] == pile) return "F" + std::to_string(i) + "|";
    if (pile == stock) return "S0|";
    return "";
}

Pile* BoardSPDR::GetPileByIndex(const std::string& s) const {
    if (s.empty()) return nullptr;
    if (s[0] == 'S') return stock;
    // A pile code is exactly one letter and one digit.
    if (s.size() != 2 || s[1] < '0' || s[1] > '9') return nullptr;
    const size_t i = static_cast<size_t>(s[1] - '0');
    if (s[0] == 'C') return i < colomns.size() ? colomns[i] : nullptr;
    if (s[0] == 'D') return i < drops.size() ? drops[i] : nullptr;
    if (s[0] == 'F') return i < foundations.size() ? foundations[i] : nullptr;
    return nullptr;
}

Card* BoardSPDR::GetCardByColomnIndex(const Pile* pile, int index) {
    if (index == -1) return nullptr;
    if (!pile || index < 0 || index >= static_cast<int>(pile->cards.size()))
        throw std::invalid_argument("the move log names card " + std::to_string(index) +
                                    " of a pile that does not hold it");
    return pile->cards[index];
}

std::string BoardSPDR::TurnsToString() const {
    // Written on every save, so it is built in one string without temporaries:
    // "flag|type|PILE|INDEX|SOURCE|=" per entry.
    auto pileCode = [this](const Pile* pile, std::string& out) {
        if (!pile) {
            out += "null|";
            return;
        }
        auto find = [&](const auto& list, char letter) {
            for (size_t i = 0; i < list.size(); ++i)
                if (list[i] == pile) {
                    out += letter;
                    out += static_cast<char>('0' + i);
                    out += '|';
                    return true;
                }
            return false;
        };
        if (find(colomns, 'C') || find(drops, 'D') || find(foundations, 'F')) return;
        if (pile == stock) out += "S0|";
    };
    std::string out;
    out.reserve(lastTurn.size() * 20);
    char number[16];
    for (const Turn& t : lastTurn) {
        out += t.isFlip ? "True|" : "False|";
        out += t.type;
        out += '|';
        if (t.card && t.card->pile()) {
            pileCode(t.card->pile(), out);
            const auto end =
                std::to_chars(number, number + sizeof number, t.card->pile()->IndexOf(t.card)).ptr;
            out.append(number, end);
            out += '|';
        } else {
            out += "null|-1|";
        }
        pileCode(t.source, out);
        out += '=';
    }
    return out;
}

void BoardSPDR::SaveTurnsToPref() { PlayerPrefs::SetString("_currentTurns_" + SaveSlot(), TurnsToString()); }

void BoardSPDR::LoadTurnsFromString(const std::string& turnsString) {
    if (turnsString.empty()) return;
    std::vector<Turn> read;
    std::string piece;
    std::stringstream entries(turnsString);
    while (std::getline(entries, piece, '=')) {
        if (piece.empty()) continue;
        std::vector<std::string> f;
        std::string field;
        std::stringstream fields(piece);
        while (std::getline(fields, field, '|')) f.push_back(field);
        if (f.size() < 5) throw std::invalid_argument("a move log entry has too few fields: " + piece);
        std::string flag = f[0];
        std::transform(flag.begin(), flag.end(), flag.begin(), ::tolower);
        if (flag != "true" && flag != "false")
            throw std::invalid_argument("a move log entry has no true or false: " + piece);
        int index = 0;
        try {
            size_t used = 0;
            index = std::stoi(f[3], &used);
            if (used != f[3].size()) throw std::invalid_argument(f[3]);
        } catch (const std::exception&) {
            throw std::invalid_argument("a move log entry has no card position: " + piece);
        }
        Pile* source = GetPileByIndex(f[4]);
        if (!source) throw std::invalid_argument("a move log entry names no pile it came from: " + piece);
        Pile* cardPile = nullptr;
        if (f[2] != "null") {
            cardPile = GetPileByIndex(f[2]);
            if (!cardPile)
                throw std::invalid_argument("a move log entry names no pile of its card: " + piece);
        } else if (index != -1) {
            throw std::invalid_argument("a move log entry places a card in no pile: " + piece);
        }
        Card* card = GetCardByColomnIndex(cardPile, index);
        read.emplace_back(flag == "true", card, source, f[1]);
    }
    ValidateTurns(read);
    lastTurn.insert(lastTurn.end(), read.begin(), read.end());
}

void BoardSPDR::ValidateTurns(const std::vector<Turn>& turns) const {
    // Every entry must be one that undo can carry out on this table.
    auto isIn = [](const auto& piles, const Pile* p) {
        return std::find(piles.begin(), piles.end(), p) != piles.end();
    };
    std::vector<const Pile*> dealt;
    for (const Turn& t : turns) {
        const std::string entry = t.type + " from " + getPileTextIndex(t.source);
        if (t.type == "0") {
            // A move: its run came from a column and lies in a column, or has
            // since been completed and removed.
            if (!IsColumn(t.source) || !t.card || !(IsColumn(t.card->pile()) || isIn(drops, t.card->pile())))
                throw std::invalid_argument("the move log holds a move it cannot take back: " + entry);
        } else if (t.type == "1") {
            // A dealt row: from a stock pile, now empty, dealt once.
            if (!isIn(foundations, t.source) || t.card || !t.source->cards.empty() || isIn(dealt, t.source))
                throw std::invalid_argument("the move log holds a row the stock could not have dealt: " +
                                            entry);
            dealt.push_back(t.source);
        } else if (t.type == "2") {
            if (!IsColumn(t.source) || !t.card || !isIn(drops, t.card->pile()))
                throw std::invalid_argument("the move log holds a run removal it cannot take back: " + entry);
        } else {
            throw std::invalid_argument("the move log holds an entry of no known kind: " + entry);
        }
    }
}

// ================================================================== saved game

void BoardSPDR::SaveGame() {
    Guarded("[SaveGame]", [&] {
        core::PreferenceBatch batch(PlayerPrefs::Store());
        deal.CurrentFoundations = PilesToStoredStrings(foundations);
        deal.CurrentColomns = PilesToStoredStrings(ColumnPiles());
        deal.CurrentDrops = PilesToStoredStrings(drops);
        const std::string slot = SaveSlot();
        SaveTurnsToPref();
        PlayerPrefs::SetString("_saveDealId_" + slot, deal.id);
        if (indicators) indicators->SaveAllIndicatorsToPrefs(slot);
        PlayerPrefs::SetInt("_demonstrated_" + slot, demonstrated ? 1 : 0);
        deal.SaveToPrefs(slot);
        if (WIN) {
            PlayerPrefs::SetInt("isSave" + slot, 0);
            PlayerPrefs::SetInt("isStartWINS" + slot, 1);
            PlayerPrefs::SetString("_currentDealID_" + slot, "");
        } else {
            PlayerPrefs::SetInt("isSave" + slot, 1);
        }
        batch.Commit();
    });
}

void BoardSPDR::DeleteSaves() { PlayerPrefs::SetString("_currentDealID_" + SaveSlot(), ""); }

void BoardSPDR::LoadGame() { LoadDeal(deal); }

void BoardSPDR::LoadDeal(const Deal& deal1) {
    if (auto* a = AnalyticsManager::Of(gm)) a->LaodSingleGame(deal1.id);
    if (indicators) indicators->LoadAllIndicatorsfromPrefs(SaveSlot());
    LayPiles(deal1.CurrentFoundations, deal1.CurrentColomns, &deal1.CurrentDrops);
    LoadTurnsFromString(PlayerPrefs::GetString("_currentTurns_" + SaveSlot()));
    demonstrated = PlayerPrefs::GetInt("_demonstrated_" + SaveSlot(), 0) == 1;
    if (!lastTurn.empty()) setUndoEnable();
    SetButtons({btnFoundDeal}, false);
    SetButtons({btnFoundDeal}, getNotEmtyFoundation() != nullptr);
    makeCardSound(3);
}

void BoardSPDR::CheckResumedTable() const {
    // The whole pack of the rule, each card in one pile: nothing may be left in
    // the deck holder, and no pile may hold a card twice.
    if (stock && !stock->cards.empty())
        throw std::invalid_argument("the saved game leaves " + std::to_string(stock->cards.size()) +
                                    " cards of the pack off the table");
    size_t placed = 0;
    for (const Pile* p : colomns) placed += p->cards.size();
    for (const Pile* p : foundations) placed += p->cards.size();
    for (const Pile* p : drops) placed += p->cards.size();
    if (placed != pack.size() || pack.size() != 104)
        throw std::invalid_argument("the saved game lays out " + std::to_string(placed) +
                                    " cards, not the pack of 104");
    for (const Card* c : pack)
        if (!c->pile() || c->pile()->IndexOf(c) < 0)
            throw std::invalid_argument("a card of the pack lies in no pile");
    // A completed-run pile holds a whole run or nothing.
    for (const Pile* d : drops)
        if (!d->cards.empty() && d->cards.size() != 13)
            throw std::invalid_argument("a completed-run pile holds " + std::to_string(d->cards.size()) +
                                        " cards");
    // Counters within their ranges: none of them is ever below zero.
    if (indicators)
        for (const Indicator* i : {indicators->points, indicators->moves, indicators->timer})
            if (i && (i->getIntValue() < 0 || i->secondsP < 0))
                throw std::invalid_argument("the saved counter " + i->prefsKey + " is below zero");
}

void BoardSPDR::RemoveCompletedRuns() {
    // A move or row that completed a run is saved before the run leaves; a game
    // left in that moment still holds the run, which leaves now, as it would have.
    for (PileSPDR* col : colomns)
        if (checkFullStackPile(col)) {
            setUndoDisable();
            StartCoroutine(MoveToDrops(col));
        }
}

// ================================================================== hints

void BoardSPDR::OnHelpButton() {
    if (inUndo || WIN) return;  // the table takes no action now
    if (auto* a = AnalyticsManager::Of(gm)) a->CustomEventSingle(AnalyticsKey::action_HintClick);
    if (boardActions) boardActions->getPromt(colomns);
}

}  // namespace Spider

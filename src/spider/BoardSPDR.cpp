#include "spider/BoardSPDR.h"

#include <algorithm>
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
            for (auto* b : {views_.btnUndo, views_.btnSideBarLeftUndo, views_.btnSideBarRightUndo})
                if (b) b->onClick.Add([this] { OnUndoButton(); });
            for (auto* b : {views_.btnHelp, views_.btnSideBarLeftHelp, views_.btnSideBarRightHelp})
                if (b) b->onClick.Add([this] { OnHelpButton(); });
            if (views_.btnFoundDeal) views_.btnFoundDeal->onClick.Add([this] { DealFoundation(); });
            if (gm && gm->eventManager) gm->eventManager->OrientationChangeAnnounce();
            if (views_.animation) views_.animation->Initialize();
            if (views_.boardActions) {
                views_.boardActions->init();
                views_.boardActions->board = this;
            }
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
    if (views_.indicators && views_.indicators->timer) views_.indicators->timer->UpdateTime();
    if (autoHintOn_ && !autoHintStop_) CheckAutoHint(dt);
}

void BoardSPDR::CheckAutoHint(float frameSeconds) {
    if (autoHintIdle_ < 10) {
        autoHintIdle_ += frameSeconds;
        return;
    }
    if (views_.boardActions) views_.boardActions->getPromt(colomns);
    autoHintStop_ = true;
    autoHintIdle_ = 0;
}

void BoardSPDR::ResetAutoHintCounter() {
    autoHintStop_ = false;
    autoHintIdle_ = 0;
    ReadAutoHintSetting();
}

// Read when the idle count starts again and when the settings close, not every frame.
void BoardSPDR::ReadAutoHintSetting() { autoHintOn_ = PlayerPrefs::GetInt("_AutoHint") == 1; }

// ================================================================== set-up

void BoardSPDR::ReadSuits() {
    mainSuit_ = Const::SuitByIndex(PlayerPrefs::GetInt("_MainSuit", 3));
    secondSuit_ = Const::SuitByIndex(PlayerPrefs::GetInt("_SecondSuit", 0));
}

std::array<char, 4> BoardSPDR::Suits() const {
    const auto suits =
        table::RuleSuits(rule == "0"   ? 0
                         : rule == "1" ? 1
                                       : 2,
                         mainSuit_.empty() ? 'S' : mainSuit_[0], secondSuit_.empty() ? 'H' : secondSuit_[0]);
    return suits ? *suits : std::array<char, 4>{'S', 'C', 'D', 'H'};
}

void BoardSPDR::CreateDeck() {
    Guarded("[CreateDeck]", [&] {
        rule = RuleVariant();
        ReadSuits();
        const std::array<char, 4> suits = Suits();
        for (int s = 0; s < 4; ++s) Const::SUITS[s] = std::string(1, suits[s]);

        // The previous pack leaves the table.
        RemovePack();
        table_ = table::Table{};
        TakeCounters();
        if (!stock || !stock->view()) throw std::runtime_error("the board has no deck holder");
        const auto& makeCard = gm ? gm->links.cardTemplate : nullptr;
        // The views in the order of the table's pack: a card's id is its place in the pack.
        for (const table::Card& c : table::Pack(suits)) {
            std::unique_ptr<engine::View> v = makeCard ? makeCard() : std::make_unique<engine::View>("Card");
            engine::View* raw = stock->view()->Adopt(std::move(v));
            Card* card = raw->GetComponent<Card>();
            if (!card) card = raw->AddComponent<Card>();
            if (!raw->GetComponent<CardControl>()) raw->AddComponent<CardControl>();
            card->cardControl = raw->GetComponent<CardControl>();
            card->isFlip = false;
            const std::string code = c.Code();
            card->Set(c.id, code.substr(1, 1), code.substr(0, 1), stock, 0);
            pack.push_back(card);
        }
    });
}

void BoardSPDR::ClearVariables() {
    Guarded("[ClearVariables]", [&] {
        keyColumn_ = keyIndex_ = -1;
        RemovePack();
        if (stock) stock->cards.clear();
        table_ = table::Table{};
        if (views_.indicators) views_.indicators->ResetAll();
        TakeCounters();
        autoHintStop_ = false;
        autoHintIdle_ = 0;
        isMagicTouchIsUsed = 0;
        demonstrated = false;
        removing_ = dropping_ = undoDepth_ = 0;
        dragged_ = nullptr;
        dragTarget_ = nullptr;
        for (Pile* p : colomns) p->cards.clear();
        for (Pile* p : foundations) p->cards.clear();
        for (Pile* p : drops) p->cards.clear();
        RefreshButtons();
        // A cleared table can be dealt as soon as it is laid out.
        if (views_.btnFoundDeal) views_.btnFoundDeal->interactable = true;
    });
}

void BoardSPDR::PrepareBoard() {
    StopAllCoroutines();
    if (views_.boardActions) views_.boardActions->StopAllCoroutines();
    ClearVariables();
    if (views_.animation) views_.animation->ResetAnimation();
    rule = RuleVariant();
    dfclt = DifficultyLevel();
    if (auto* row = dynamic_cast<engine::LayoutGroup*>(views_.fotterPanel))
        row->reverse = PlayerPrefs::GetInt("_LeftHand") == 1;
    if (views_.indicators) views_.indicators->Initialize();
    if (views_.mirrors) {
        if (PlayerPrefs::GetInt("_Projection") != 0)
            views_.mirrors->Show();
        else
            views_.mirrors->Hide();
    }
    SetPlaceHolders();
    CreateDeck();

    // The layout follows the shape the table was built for (the window's shape,
    // which the orientation setting forces when it is chosen).
    const bool landscape =
        !(gm ? gm->isPortrait : core::GameManager::instance && core::GameManager::instance->isPortrait);
    if (views_.sideBar) views_.sideBar->SetActive(landscape);
    if (views_.fotterPanel) views_.fotterPanel->SetActive(!landscape);
    const float scale = cardScale_ > 0 ? cardScale_ : landscape ? 1.25f : 1.0f;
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
        if (views_.animation) views_.animation->ResetAnimation();
        StopAllCoroutines();
        ClearVariables();
        SaveLog();  // the stored log starts over with the game, even if the deal fails
        CreateDeck();
        if (views_.indicators) views_.indicators->ResetAll();
        TakeCounters();

        std::optional<Deal> chosen;
        if (dfclt >= 2) {
            StartNewDeal();
        } else {
            Deals* deals =
                (gm && Game(gm)->dataBaseManager) ? Game(gm)->dataBaseManager->SuccessDeals() : nullptr;
            if (deals && deals->Rows.empty()) {
                Game(gm)->dataBaseManager->LoadDataFromBackUpFile();
                chosen = deals->getRandomDeal(rule);
            } else if (deals && dfclt == 0) {
                chosen = deals->getRandomDeal(rule);
            } else if (deals && engine::SharedRandom().Range(0, 2) == 1) {
                chosen = deals->getRandomDeal(rule);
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

void BoardSPDR::StartNewDeal() {
    Guarded("[StartNewDeal]", [&] {
        DeleteSaves();
        PlayerPrefs::SetInt("isStartWINS" + SaveSlot(), 0);
        // The deck holder in pack order; each card is drawn from what it holds at that moment.
        std::vector<table::Card> holder = table::Pack(Suits());
        auto draw = [&](size_t at) {
            table::Card c = holder[at];
            holder.erase(holder.begin() + static_cast<std::ptrdiff_t>(at));
            return c;
        };
        for (int pass = 0; pass < 10; ++pass)
            for (int f = table::kStockPiles - 1; f >= 0; --f)
                if (holder.size() >= 2) {
                    const int idx = engine::SharedRandom().Range(0, static_cast<int>(holder.size()));
                    table_.stock[f].push_back(draw(idx));
                }
        // Columns 9, 8, ... 0, 9, ...: the last ten cards, one on every column, lie face up.
        int c = 10;
        while (!holder.empty()) {
            const int n = static_cast<int>(holder.size());
            table::Card card = draw(engine::SharedRandom().Range(0, n));
            card.faceUp = n <= 10;
            c = c == 0 ? 9 : c - 1;
            table_.columns[c].push_back(card);
        }
        for (PileSPDR* col : colomns) col->step = defaultStep;
        ShowTable();
        makeCardSound(3);
        deal = Deal::FromPileStrings(StoredPiles(table::PileKind::Stock), StoredPiles(table::PileKind::Run),
                                     StoredPiles(table::PileKind::Column), rule, true);
        RefreshButtons();
        if (auto* a = AnalyticsManager::Of(gm)) a->StartRandomDeal();
    });
}

void BoardSPDR::LoadPileWithFlipReplaceSuits(Pile* pile, const std::string& source) {
    const table::PileId id = PileIdOf(pile);
    auto* cards = const_cast<std::vector<table::Card>*>(table_.PileOf(id));
    if (!cards || !stock) return;
    const int r = rule == "0" ? 0 : rule == "1" ? 1 : 2;
    const char m = mainSuit_.empty() ? 'S' : mainSuit_[0], n = secondSuit_.empty() ? 'H' : secondSuit_[0];
    const size_t groups = source.size() / 3;  // one or two trailing characters are ignored
    for (size_t i = 0; i < groups; ++i) {
        // The rank letters hold no S or H, so only the suit letter can change.
        const std::string code = table::ReplaceSuit(source.substr(3 * i, 2), r, m, n);
        // The first card of that kind the deck holder still holds, from its bottom.
        Card* found = nullptr;
        for (Card* c : stock->cards)
            if (c->index() == code) {
                found = c;
                break;
            }
        if (!found) continue;  // a code naming no card left in the deck holder is passed over
        table::Card t = table::Pack(Suits())[found->id];
        t.faceUp = source[3 * i + 2] != '0';
        cards->push_back(t);
        found->isFlip = t.faceUp;
        if (views_.boardActions)
            views_.boardActions->QuiteMove(pile, found);
        else
            pile->Move(found);
    }
    table_.won = table_.CompletedRuns() == table::kRunPiles;
    RefreshButtons();
}

namespace {
const std::string& At(const std::vector<std::string>& list, size_t i) {
    static const std::string empty;
    return i < list.size() ? list[i] : empty;
}
}  // namespace

void BoardSPDR::LayPiles(const std::vector<std::string>& stockPiles, const std::vector<std::string>& columns,
                         const std::vector<std::string>* dropPiles) {
    for (int i = static_cast<int>(foundations.size()) - 1; i >= 0; --i)
        LoadPileWithFlipReplaceSuits(foundations[i], At(stockPiles, i));
    for (size_t i = 0; i < colomns.size(); ++i) LoadPileWithFlipReplaceSuits(colomns[i], At(columns, i));
    if (!dropPiles) return;
    for (size_t i = 0; i < drops.size(); ++i) LoadPileWithFlipReplaceSuits(drops[i], At(*dropPiles, i));
}

void BoardSPDR::LoadStartDeal(const Deal& deal1) {
    if (views_.indicators) views_.indicators->ResetAll();
    TakeCounters();
    LayPiles(deal1.StartFoundations, deal1.StartColomns, nullptr);
    makeCardSound(3);
    if (auto* a = AnalyticsManager::Of(gm)) a->StartSavedDeal(deal1.id);
}

void BoardSPDR::LoadStartGame(const Deal& deal1) {
    const Deal start = deal1;  // deal1 may be our own record, which clearing keeps
    StopAllCoroutines();       // a removal or undo under way belongs to the table being left
    ClearVariables();
    CreateDeck();
    LayPiles(start.StartFoundations, start.StartColomns, nullptr);
    makeCardSound(3);
    SaveGame();
}

void BoardSPDR::RestartConfirm() { LoadStartGame(deal); }

void BoardSPDR::Redeal() {
    StopAllCoroutines();
    if (views_.indicators) views_.indicators->Initialize();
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

void BoardSPDR::DebugWin() {
    // The pack's cards in runs, king at the bottom: each suit's thirteen are A K Q ... 2 in the pack.
    StopAllCoroutines();
    removing_ = dropping_ = undoDepth_ = 0;
    table::Table won;
    const std::vector<table::Card> cards = table::Pack(Suits());
    for (int r = 0; r < table::kRunPiles; ++r) {
        for (int k = 1; k < table::kRunLength; ++k) won.runs[r].push_back(cards[r * table::kRunLength + k]);
        won.runs[r].push_back(cards[r * table::kRunLength]);
        for (table::Card& c : won.runs[r]) c.faceUp = true;
    }
    won.points = table_.points;
    won.moves = table_.moves;
    won.won = true;
    table_ = won;
    ShowTable();
    RefreshButtons();
    EndGame(true, true);
}

Pile* BoardSPDR::getNotEmtyFoundation() const {
    for (int i = 0; i < table::kStockPiles; ++i)
        if (!table_.stock[i].empty()) return PileView(table::PileId::Stock(i));
    return nullptr;
}

void BoardSPDR::DealFoundation() {
    Guarded("[DealFoundation]", [&] {
        if (InUndo() || WIN()) return;  // the table takes no action now
        ResetAutoHintCounter();
        SelectColumn(-1);
        if (views_.boardActions) views_.boardActions->endFlickAllCards();
        if (!InDrop())
            if (const auto changes = table_.DealRow()) {
                Play(*changes);
                makeCardSound(2);
                SaveGame();
                RemoveCompletedRuns();
            }
        RefreshButtons();
    });
}

// ================================================================== rules

bool BoardSPDR::IsCardAvailable(Card* card) {
    const auto at = Where(card);
    return at && at->first.kind == table::PileKind::Column && table_.CanPick(at->first.index, at->second) &&
           !InDrop() && !InUndo();
}

bool BoardSPDR::isCardFit(const Card* card, const Pile* selectPile) const noexcept {
    const auto at = Where(card);
    const int column = ColumnIndex(selectPile);
    if (!at || column < 0) return false;
    return table_.FitsOn(table_.PileOf(at->first)->at(at->second), column);
}

bool BoardSPDR::checkFullStackPile(const Pile* pile) const noexcept {
    const int column = ColumnIndex(pile);
    return column >= 0 && table_.CompletedRunAt(column);
}

Card* BoardSPDR::MovableRunBottom(const Pile* column) const noexcept {
    const int c = ColumnIndex(column);
    const int start = c >= 0 ? table_.MovableRunStart(c) : -1;
    return start >= 0 ? CardOf(table_.columns[c][start].id) : nullptr;
}

bool BoardSPDR::CardsAtRest() const {
    if (InDrop() || InUndo() || Dragging()) return false;
    for (const Pile* c : colomns)
        for (const Card* card : c->cards)
            if (card->cardControl && (card->cardControl->isMove || card->cardControl->followedCard))
                return false;
    return true;
}

bool BoardSPDR::CanPlayerMove(Card* card, Pile* targetPile) {
    const auto at = Where(card);
    const int to = ColumnIndex(targetPile);
    if (!at || to < 0 || at->first.kind != table::PileKind::Column || InDrop() || InUndo()) return false;
    return table_.CanPlayerMove(at->first.index, at->second, to);
}

bool BoardSPDR::PlayerMove(Card* card, Pile* targetPile) {
    if (!CanPlayerMove(card, targetPile)) return false;
    bool moved = false;
    const table::Table before = table_;
    const bool shown = Guarded("[MoveCard]", [&] {
        const auto at = Where(card);
        const int to = ColumnIndex(targetPile);
        if (views_.boardActions) views_.boardActions->endFlickAllCards();
        const auto changes = table_.PlayerMove(at->first.index, at->second, to);
        if (!changes) throw std::logic_error("the table refuses a move it allowed");
        moved = true;
        // The run goes first, then its sound, then what it turned over.
        const auto turn = std::find_if(changes->begin(), changes->end(),
                                       [](const table::Change& c) { return c.from == c.to; });
        Play(table::Changes(changes->begin(), turn));
        makeCardSound(1);
        Play(table::Changes(turn, changes->end()));
        ShowCounters();
        SaveGame();
        RefreshButtons();
        RemoveCompletedRuns();
    });
    if (!shown) {
        // The cards could not be shown where the table put them: the move did not happen.
        table_ = before;
        moved = false;
    }
    return moved;
}

bool BoardSPDR::PlayMove(const solver::Move& m) {
    if (m.IsDeal()) {
        if (!table_.CanDeal()) return false;
        const size_t before = table_.log.size();
        DealFoundation();  // the deal button's own path
        return table_.log.size() > before;
    }
    if (m.from < 0 || m.from >= table::kColumns || m.to < 0 || m.to >= table::kColumns || m.index < 0 ||
        m.index >= static_cast<int>(table_.columns[m.from].size()))
        return false;
    return PlayerMove(CardOf(table_.columns[m.from][m.index].id), PileView(table::PileId::Column(m.to)));
}

int BoardSPDR::getDropsCardsCount() const { return table_.CompletedRuns() * table::kRunLength; }

void BoardSPDR::RemoveCompletedRuns() {
    // A move or row that completed a run is saved before the run leaves; a game
    // left in that moment still holds the run, which leaves now, as it would have.
    for (int c = 0; c < table::kColumns; ++c)
        if (table_.CompletedRunAt(c)) StartCoroutine(MoveToDrops(c));
}

engine::Routine BoardSPDR::MoveToDrops(int column) {
    ++removing_;
    ++dropping_;
    RefreshButtons();
    co_await engine::Seconds(pauseTime);

    const bool removed = Guarded("[MoveToDrops]", [&] {
        if (table_.FreeRunPile() < 0) throw std::runtime_error("every completed-run pile is full");
        const auto changes = table_.RemoveRun(column);
        if (!changes) throw std::runtime_error("the column no longer ends in a complete run");
        const auto turn = std::find_if(changes->begin(), changes->end(),
                                       [](const table::Change& c) { return c.from == c.to; });
        Play(table::Changes(changes->begin(), turn));
        makeCardSound(2);
        Play(table::Changes(turn, changes->end()));
        ShowCounters();
        SaveGame();
        if (table_.won) EndGame(true, true);
    });

    // A failed removal must not leave the table blocked: it is out of the drop either way.
    if (dropping_ > 0) --dropping_;
    (void)removed;
    co_await engine::Seconds(pauseTime);
    if (removing_ > 0) --removing_;
    RefreshButtons();
}

void BoardSPDR::PlayerClick(Card* card) {
    if (!card || InUndo() || WIN()) return;
    const auto at = Where(card);
    if (!at) return;
    if (at->first.kind == table::PileKind::Stock) {
        DealFoundation();
    } else if (at->first.kind == table::PileKind::Column && IsCardAvailable(card)) {
        AutoMove(card->pile(), card);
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
        Card* c = crd ? crd : MovableRunBottom(pile);
        if (!c) return;
        Pile* t = TargetFor(c, true);
        if (t && t != c->pile()) {
            if (!PlayerMove(c, t)) Shake(c);
            return;
        }
        if (t) return;
        if (crd) {
            Shake(crd);
            return;
        }
        // A tap on a touch strip: the cards above the run's bottom, one after another.
        const auto at = Where(c);
        const auto& cards = table_.columns[at->first.index];
        Card* tried = c;
        for (size_t i = at->second + 1; i < cards.size(); ++i) {
            tried = CardOf(cards[i].id);
            if (Pile* to = TargetFor(tried, true); to && PlayerMove(tried, to)) return;
        }
        Shake(tried);
    });
}

Pile* BoardSPDR::TargetFor(Card* crd, bool returnMustFit) noexcept {
    const auto at = Where(crd);
    if (!at || at->first.kind != table::PileKind::Column) return nullptr;
    const auto to = table_.TargetFor(at->first.index, at->second, returnMustFit, true);
    return to ? PileView(table::PileId::Column(*to)) : nullptr;
}

void BoardSPDR::DragBegin(Card* card) {
    Guarded("[DrugBegin]", [&] {
        SelectColumn(-1);
        dragged_ = card;
        ResetAutoHintCounter();
        dragTarget_ = card->pile();
        if (Pile* p = card->pile(); IsColumn(p)) {
            for (size_t i = p->IndexOf(card) + 1; i < p->cards.size(); ++i)
                if (p->cards[i]->cardControl) p->cards[i]->cardControl->FollowCard(card->cardControl);
        }
    });
}

void BoardSPDR::DragEnd(Card* card) {
    Guarded("[DragEnd]", [&] {
        ResetAutoHintCounter();
        if (Pile* p = card ? card->pile() : nullptr; IsColumn(p))
            for (size_t i = p->IndexOf(card) + 1; i < p->cards.size(); ++i)
                if (p->cards[i]->cardControl) p->cards[i]->cardControl->StopFollow();
        Pile* target = dragTarget_;
        dragTarget_ = nullptr;
        dragged_ = nullptr;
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
            playerWon && PlayerPrefs::GetInt("_Animatioin") != 0 && views_.animation && !Motion::Reduced();
        if (animated)
            views_.animation->Play([this] {
                if (views_.dialog) views_.dialog->ShowWinGame(views_.indicators, rule);
            });
        if (views_.indicators && views_.indicators->timer) views_.indicators->timer->Stop();
        // The table is won by its last removal; a game given up stays as it lies.
        RefreshButtons();
        StatisticsManager* stats = gm ? Game(gm)->statisticsManager : nullptr;
        if (setInStatistics && stats) stats->AddGamePlayed(rule);
        if (shown) {
            if (stats) stats->SaveShownGame(rule);
        } else if (isWin) {
            if (stats) stats->SaveStatistics(rule, views_.indicators);
            AwardExperience();
        } else {
            PlayerPrefs::SetInt("_StatisticsCurrentWinningStreak" + rule, 0);
        }
        GameResult result = GameResult::Lost;
        if (isWin) result = shown ? GameResult::Shown : GameResult::Won;
        if (setInStatistics && stats) stats->RecordGame(rule, result, views_.indicators);
        if (playerWon && !animated && views_.dialog) views_.dialog->ShowWinGame(views_.indicators, rule);
        if (auto* a = AnalyticsManager::Of(gm); a && !deal.id.empty())
            a->SingleGameEnd(rule, std::to_string(dfclt), playerWon, views_.indicators, false);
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

void BoardSPDR::OnUndoButton() {
    if (Busy()) return;  // a won game is over; a removal or an undo is under way
    SelectColumn(-1);
    ResetAutoHintCounter();
    if (auto* a = AnalyticsManager::Of(gm)) a->CustomEventSingle(AnalyticsKey::action_UndoClick);
    StartCoroutine(returnCardsOnPlace());
    table_.Forget();
}

engine::Routine BoardSPDR::returnCardsOnPlace() {
    // The table takes no action until the whole step, pauses included, is over:
    // a move made during the pause before the entry under a run removal would
    // be the one taken back instead.
    ++undoDepth_;
    RefreshButtons();
    bool again = false;
    Guarded("[returnCardsOnPlace]", [&] {
        if (table_.log.empty()) return;
        const table::LogEntry e = table_.log.back();
        const auto changes = table_.UndoStep(&again);
        if (!changes) return;  // an entry the table cannot take back stays
        const auto turn = std::find_if(changes->begin(), changes->end(),
                                       [](const table::Change& c) { return c.from != c.to; });
        Play(table::Changes(changes->begin(), turn));  // what the action turned up goes down first
        Play(table::Changes(turn, changes->end()));
        if (e.action == table::Action::Move) {
            makeCardSound(1);
        } else if (e.action == table::Action::Deal) {
            makeCardSound(2);
        } else {
            for (int k = 0; k < table::kRunLength; k += 3) makeCardSound(1);
        }
        ShowCounters();
        // A run put back on the column it was taken from may be complete again.
        if (e.action == table::Action::Move && table_.CompletedRunAt(e.source.index))
            StartCoroutine(MoveToDrops(e.source.index));
    });
    if (again) {
        // A run is never left alone on undo: the action that completed it goes too.
        co_await engine::Seconds(pauseTime);
        co_await returnCardsOnPlace();
    }
    SaveGame();
    co_await engine::Seconds(pauseTime * 0.25);
    if (undoDepth_ > 0) --undoDepth_;
    RefreshButtons();
}

// ================================================================== hints

void BoardSPDR::OnHelpButton() {
    if (InUndo() || WIN()) return;  // the table takes no action now
    if (auto* a = AnalyticsManager::Of(gm)) a->CustomEventSingle(AnalyticsKey::action_HintClick);
    if (views_.boardActions) views_.boardActions->getPromt(colomns);
}

}  // namespace Spider

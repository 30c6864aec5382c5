#include "adventure/PointControl.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "adventure/AdventureSettingsControl.h"
#include "adventure/GridMapControl.h"
#include "engine/Random.h"
#include "engine/Strings.h"
#include "text/LocalizationManager.h"

namespace Spider {

namespace {

using engine::Split;

constexpr int kFieldCount = 15;

int ParseInt(const std::string& s, const char* what) {
    size_t used = 0;
    int v = 0;
    try {
        v = std::stoi(s, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (s.empty() || used != s.size())
        throw std::runtime_error(std::string("the point's ") + what + " \"" + s + "\" is not a number");
    return v;
}

bool ParseBool(const std::string& s, const char* what) {
    std::string lower = s;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (lower == "true") return true;
    if (lower == "false") return false;
    throw std::runtime_error(std::string("the point's ") + what + " \"" + s + "\" is neither True nor False");
}

const char* Flag(bool b) { return b ? "True" : "False"; }

}  // namespace

// ------------------------------------------------------------------ the game

const char* Mine2Control::RuleFor(int x, int c00, int c01, int c02, int c10, int c11) {
    // In 64 bits: five weights of any 32-bit value add up without overflow.
    const int64_t w00 = c00, w01 = c01, w02 = c02, w10 = c10, w11 = c11;
    if (x >= 100 - w11) return "11";
    if (x >= 100 - w11 - w10) return "10";
    if (x >= 100 - (w02 + w10 + w11)) return "02";
    if (x >= 100 - (w01 + w02 + w10 + w11)) return "01";
    if (x >= 100 - (w00 + w01 + w02 + w10 + w11)) return "00";
    return nullptr;
}

void Mine2Control::Initialize(int c00, int c01, int c02, int c10, int c11) {
    auto& random = engine::SharedRandom();
    id = random.Range(0, 1000000);
    s_Deal.clear();
    dealID.clear();
    // A draw the weights leave without a code keeps the code the point had.
    if (const char* code = RuleFor(random.Range(0, 100), c00, c01, c02, c10, c11)) rule = code;
}

// ------------------------------------------------------------------ states

void PointControl::Initialize(GridMapControl* map, int row, int col) {
    _map = map;
    isAdsPoint = false;
    _row = row;
    _col = col;
    if (views.btn) {
        views.btn->onClick.RemoveAll();
        views.btn->onClick.Add([this] { OnMineClick(); });
    }
    SetPointSprite();
    ResetStateImages();
    Tint(PointTint::Disable);
    isDisabled = true;
    Refresh();
}

void PointControl::Activate() {
    ResetStateImages();
    const SettingItem& record = _map->Record();
    if (_row < int64_t{_map->_rowCount} - record.firstActiveRow) {  // 64 bits: any firstActiveRow
        Tint(PointTint::Disable);
        isDisabled = true;
    } else {
        Tint(PointTint::Availeble);
        isDisabled = false;
        isBlockage = false;
    }
    SetActive(true);
    mineControl.Initialize(record.chance00, record.chance01, record.chance02, record.chance10,
                           record.chance11);
    SetPointSprite();
    Refresh();
}

void PointControl::SetAsFin() {
    Tint(PointTint::Disable);
    _isFin = true;
    if (views.cell) views.cell->rect.sizeDelta = {120, 120};
    Refresh();
}

void PointControl::SetAsBase() {
    Tint(PointTint::Availeble);
    isDisabled = true;
    _isBase = true;
    if (views.cell) views.cell->rect.sizeDelta = {110, 110};
    Refresh();
}

void PointControl::SetIsDone() {
    ResetStateImages();
    Tint(PointTint::Done);
    isDone = true;
    // The parents open, unless they were lost or won already; the finish opens
    // this way when a point of the first row below it is won.
    for (WayControl* way : inWays) {
        PointControl* parent = way->ParentPoint;
        if (!parent->isBlockage && !parent->isDone) parent->SetAvaileble();
    }
    Refresh();
}

void PointControl::SetFail() {
    ResetStateImages();
    Tint(PointTint::Fail);
    isBlockage = true;
    for (WayControl* way : inWays) way->ParentPoint->CheckForDisable();
    Refresh();
}

void PointControl::SetAvaileble() {
    ResetStateImages();
    Tint(PointTint::Availeble);
    isDisabled = false;
    isBlockage = false;
    Refresh();
}

void PointControl::SetIsDisable() {
    ResetStateImages();
    Tint(PointTint::Disable);
    isDisabled = true;
    Refresh();
}

void PointControl::CheckForDisable() {
    for (WayControl* way : outWays)
        if (way->ChildePoint->isDone) return;
    SetIsDisable();
}

void PointControl::ResetStateImages() {
    for (engine::View* v : {views.doneImage, views.blockageImage, views.disableImage})
        if (v) v->SetActive(false);
}

void PointControl::SetPointSprite() {
    // Every rule code shares the point picture; the label tells the games apart.
    Refresh();
}

void PointControl::SetActive(bool on) {
    active = on;
    if (views.cell) views.cell->SetActive(on);
}

void PointControl::Tint(PointTint t) { tint = t; }

void PointControl::Refresh() {
    if (views.mainImage) {
        static const engine::Color kTints[] = {
            {0.55f, 0.55f, 0.55f, 1},  // unreachable
            {1, 1, 1, 1},              // playable
            {0.45f, 0.95f, 0.45f, 1},  // won
            {1, 0.4f, 0.35f, 1},       // blocked
        };
        views.mainImage->color = kTints[static_cast<int>(tint)];
    }
    // The overlays follow the flags; every change of state hid them first.
    if (views.doneImage) views.doneImage->SetActive(isDone);
    if (views.blockageImage) views.blockageImage->SetActive(isBlockage && !isDone);
    if (views.disableImage) views.disableImage->SetActive(false);
    if (views.label) views.label->text = Label();
}

std::string PointControl::Label() const {
    if (_isBase) return Phrase("_Adventure_Start");
    if (_isFin) return Phrase("_Adventure_Finish");
    // The rule code "XY": Y the suits of the deal, X a harder deal when 1.
    if (mineControl.rule.size() != 2) return "";
    const char suits = mineControl.rule[1];
    std::string text = suits == '0' ? "\u2660" : suits == '1' ? "\u2660\u2665" : "\u2660\u2665\u2666\u2663";
    if (mineControl.rule[0] == '1') text += " \u2605";
    return text;
}

void PointControl::OnMineClick() {
    if (!_map) return;
    _map->SetCurPoint(this);
    if (_map->onPointTouched) _map->onPointTouched(*this);
}

// ------------------------------------------------------------------ the point record

std::string PointControl::ToPrefString() const {
    std::string s;
    s += std::to_string(_row) + "/" + std::to_string(_col) + "/" + Flag(isDone) + "/";
    s += std::to_string(inWays.size()) + "/" + std::to_string(outWays.size()) + "/";
    s += std::to_string(mineControl.id) + "/" + mineControl.rule + "/" + mineControl.s_Deal + "/" +
         mineControl.dealID + "/";
    s += std::string(Flag(active)) + "/" + Flag(isBlockage) + "/" + Flag(isDisabled) + "/" +
         Flag(isAdsPoint) + "/" + Flag(_isBase) + "/" + Flag(_isFin);
    return s;
}

void PointControl::InitFromString(const std::string& source) {
    const std::vector<std::string> f = Split(source, '/');
    if (f.size() != kFieldCount)
        throw std::runtime_error("a point record has " + std::to_string(f.size()) +
                                 " fields, not 15: " + source);
    // Every field is read before any is applied, so a damaged record changes nothing.
    const int row = ParseInt(f[0], "row"), col = ParseInt(f[1], "column");
    const bool done = ParseBool(f[2], "won flag");
    ParseInt(f[3], "number of ways in");
    ParseInt(f[4], "number of ways out");
    const int id = ParseInt(f[5], "game identifier");
    const bool isActive = ParseBool(f[9], "active flag"), blockage = ParseBool(f[10], "blocked flag"),
               disabled = ParseBool(f[11], "unreachable flag"), ads = ParseBool(f[12], "advertisement flag"),
               base = ParseBool(f[13], "base flag"), fin = ParseBool(f[14], "finish flag");

    _row = row;
    _col = col;
    mineControl.id = id;
    mineControl.rule = f[6];
    SetPointSprite();
    mineControl.s_Deal = f[7];
    mineControl.dealID = f[8];
    if (isActive) {
        SetActive(true);
        mineControl.LoadMine();
        ResetStateImages();
        Tint(PointTint::Availeble);
        isDisabled = false;
        isBlockage = false;
    }
    isDone = done;
    if (isDone) SetIsDone();
    isBlockage = blockage;
    if (isBlockage) SetFail();
    isDisabled = disabled;
    if (isDisabled) {
        ResetStateImages();
        Tint(PointTint::Disable);
        isDisabled = true;
    }
    isAdsPoint = ads;
    _isBase = base;
    if (_isBase) SetAsBase();
    _isFin = fin;
    if (_isFin) SetAsFin();
    Refresh();
}

// ------------------------------------------------------------------ ways

bool PointControl::WayNotSet(const PointControl* children, const PointControl* parent) const {
    return _map->FindWay(parent, children) == nullptr;
}

void PointControl::CreateWayTo(PointControl* children) {
    if (!children || !WayNotSet(children, this)) return;
    _map->AddWay(this, children);
}

void PointControl::CreateWayFrom(PointControl* parent) {
    if (!parent || !WayNotSet(this, parent)) return;
    _map->AddWay(parent, this);
}

bool PointControl::CheckCrossBetweenWays(const WayControl* w1, const WayControl* w2) {
    const int p1 = w1->ParentPoint->_col, c1 = w1->ChildePoint->_col;
    const int p2 = w2->ParentPoint->_col, c2 = w2->ChildePoint->_col;
    return (p1 < p2 && c1 > c2) || (p1 > p2 && c1 < c2);
}

bool PointControl::CheckCrossWay(const WayControl* way) const {
    const int parentRow = way->ParentPoint->_row, childRow = way->ChildePoint->_row;
    for (int c = 0; c < _map->_colCount; ++c) {
        if (const PointControl* p = _map->GetPoint(parentRow, c))
            for (const WayControl* other : p->outWays)
                if (CheckCrossBetweenWays(way, other)) return true;
        if (const PointControl* p = _map->GetPoint(childRow, c))
            for (const WayControl* other : p->inWays)
                if (CheckCrossBetweenWays(way, other)) return true;
    }
    return false;
}

bool PointControl::CheckCrossWays() {
    bool removed = false;
    for (const std::vector<WayControl*>* list : {&inWays, &outWays}) {
        const std::vector<WayControl*> copy = *list;
        for (WayControl* way : copy)
            if (CheckCrossWay(way)) {
                RemoveWay(way);
                removed = true;
            }
    }
    return removed;
}

void PointControl::RemoveWay(WayControl* way) { _map->DestroyWay(way); }

void PointControl::CheckMineWays() {
    const int r = _row;
    if (inWays.empty())
        for (int c = 0; c < _map->_colCount - 1; ++c) {
            CreateWayFrom(_map->GetActivePoint(r - 1, c));
            if (!CheckCrossWays()) break;
        }
    if (outWays.empty())
        for (int c = 0; c < _map->_colCount - 1; ++c) {
            CreateWayTo(_map->GetActivePoint(r + 1, c));
            if (!CheckCrossWays()) break;
        }
    CheckCrossWays();
}

}  // namespace Spider

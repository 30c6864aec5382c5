#pragma once
// A point of the adventure map: one cell of the grid. An active point carries a
// game (a rule code drawn by weighted chance and, once played, its deal), a
// kind (base, finish or ordinary) and a state (unreachable, playable, won,
// blocked). Ways join points of neighbouring rows, from the upper point (the
// parent) down to the lower one (the child). Winning a point opens its
// parents; losing one blocks it and may close its parents again.
#include <string>
#include <vector>

#include "engine/Widgets.h"

namespace Spider {

class GridMapControl;
class PointControl;

// The game at a point ("mine" is the adventure's word for it).
class Mine2Control {
public:
    int id = 0;
    std::string rule;    // "00", "01", "02", "10" or "11"; empty before a draw
    std::string s_Deal;  // the deal in its JSON form, once one is attached
    std::string dealID;

    // Draws the identifier and the rule code with the weights of the record in use.
    void Initialize(int c00, int c01, int c02, int c10, int c11);
    void LoadMine() {}
    void GenerateNewDeal() {}
    // The rule code for a draw x of 0..99, or none when the weights leave x
    // without one (they add up to less than 100).
    static const char* RuleFor(int x, int c00, int c01, int c02, int c10, int c11);
};

// One way, from ParentPoint (row r) down to ChildePoint (row r + 1).
class WayControl {
public:
    PointControl* ParentPoint = nullptr;
    PointControl* ChildePoint = nullptr;
    engine::ImageView* lr = nullptr;  // its line on the map, when the map is drawn
};

// The tint that shows a point's state.
enum class PointTint { Disable, Availeble, Done, Fail };

// The views of a point, when the map is drawn.
struct PointViews {
    engine::View* cell = nullptr;
    engine::ButtonView* btn = nullptr;
    engine::ImageView* mainImage = nullptr;
    engine::TextView* label = nullptr;  // the game's suits, or the base's and finish's name
    engine::View* doneImage = nullptr;
    engine::View* blockageImage = nullptr;
    engine::View* disableImage = nullptr;
};

class PointControl {
public:
    GridMapControl* _map = nullptr;
    int _row = 0, _col = 0;
    std::vector<WayControl*> inWays;   // from the parents, in row _row - 1
    std::vector<WayControl*> outWays;  // to the children, in row _row + 1
    bool _isBase = false;
    bool _isFin = false;
    bool isDisabled = false;
    bool isDone = false;
    bool isBlockage = false;
    bool isAdsPoint = false;
    bool active = false;  // the cell holds a point in play
    PointTint tint = PointTint::Disable;
    Mine2Control mineControl;
    PointViews views;

    void Initialize(GridMapControl* map, int row, int col);
    // Puts a point in play: playable within the first active rows, otherwise
    // unreachable; draws its game.
    void Activate();
    void SetAsFin();
    void SetAsBase();
    void SetAsAds() { isAdsPoint = true; }
    void SetIsDone();
    void SetFail();
    void SetIsBlockage() { SetFail(); }
    void SetAvaileble();
    void SetIsDisable();
    void CheckForDisable();
    bool isEnableForMining() const { return !isDone && !isDisabled && !isBlockage; }
    void ResetStateImages();
    void SetPointSprite();
    void GenerateNewDeal() { mineControl.GenerateNewDeal(); }
    int GetRow() const { return _row; }
    int GetCol() const { return _col; }
    void SetActive(bool on);
    // The touch: the point becomes current and its dialog opens.
    void OnMineClick();

    // The point record: fifteen fields joined by "/".
    std::string ToPrefString() const;
    // Restores the point from its record. Throws on a record that does not
    // read (fewer than fifteen fields, a number or flag that does not parse).
    void InitFromString(const std::string& source);

    // ---- ways
    void CreateWayTo(PointControl* children);
    void CreateWayFrom(PointControl* parent);
    bool WayNotSet(const PointControl* children, const PointControl* parent) const;
    // Gives a middle point a way in and a way out where it has none and takes
    // away every way of it that crosses another.
    void CheckMineWays();
    bool CheckCrossWays();
    bool CheckCrossWay(const WayControl* way) const;
    static bool CheckCrossBetweenWays(const WayControl* way1, const WayControl* way2);
    void RemoveWay(WayControl* way);

    // Shows the state on the point's views (tint, overlays, label).
    void Refresh();
    // The point's label: the suits of its game (a star for a harder deal), or
    // the base's and the finish's name.
    std::string Label() const;

private:
    void Tint(PointTint t);
};

}  // namespace Spider

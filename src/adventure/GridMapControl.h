#pragma once
// The adventure map: a grid of cells, each able to hold a point, and the ways
// between points of neighbouring rows. Row 0 holds the finish alone, the last
// row the base alone; a mission climbs from the base towards the finish. The
// map is made from the tuning record in use with the shared random generator
// (so a seeded run makes the same map), kept free of crossing ways, and saved
// into the preference store with its grid size.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "adventure/PointControl.h"
#include "core/GameComponent.h"

namespace Spider {

class AdventureSettingsControl;
struct SettingItem;

class GridMapControl : public core::GameComponent {
public:
    AdventureSettingsControl* settings = nullptr;  // the record in use
    int _rowCount = 0, _colCount = 0;
    std::vector<std::vector<std::unique_ptr<PointControl>>> _points;  // [row][column]
    std::vector<std::unique_ptr<WayControl>> _ways;
    PointControl* _currentPoint = nullptr;
    int mapIndex = 0;  // the map picture, 0..3

    // ---- the views, set by the scene; without them the map is logic only
    engine::View* _mapRoot = nullptr;  // the cells go here
    engine::View* wayRoot = nullptr;   // the lines of the ways go here
    std::function<PointViews(PointControl& point)> cellTemplate;
    std::function<engine::ImageView*(WayControl& way)> wayTemplate;
    std::function<void(int index)> setMapPicture;
    // A point was touched (the adventure opens the point's dialog).
    std::function<void(PointControl& point)> onPointTouched;

    // Takes the grid size from the record in use; an empty grid, no ways, no current point.
    void Initialize();
    // Makes the record of the difficulty current and makes a new map from it.
    void StartNewGame(int dfclt);
    void InitMap();
    void CreateGrid(int rows, int cols);
    void HideAllPoints();
    void Clear();

    PointControl* GetPoint(int row, int col) const;
    PointControl* GetActivePoint(int row, int col) const;
    std::vector<PointControl*> GetRowPoints(int i) const;
    PointControl* GetLeftPointInLayer(int i) const;
    PointControl* GetRightPointInLayer(int i) const;
    PointControl* GetEpmtyActivePoint(int i) const;
    bool CheckForAvailebleMines() const;
    void SetCurPoint(PointControl* point) { _currentPoint = point; }
    PointControl* GetCurPoint() const { return _currentPoint; }
    // Draws the map picture and stores its index.
    int GetMapSprite();
    int GetMapSpriteFromPrefs();

    // ---- generation steps
    void FillGridByPoints();
    void SetAdsPoints(const std::vector<PointControl*>& activePoints);
    void FillGridByWays();
    void CreateWayLayer(int i);

    // ---- the stored map
    void SaveToPrefs();
    // Restores the stored map in the grid size it was saved with. Throws when a
    // stored string is damaged; the caller gives the map up then.
    void LoadFromPrefs();
    // Empties the stored map (the map on the screen stays as it is).
    static void DeleteSave();

    // The stored strings of the map as it is now.
    std::string PointsString() const;
    std::string WaysString() const;

    // The way object between two points, or none.
    WayControl* FindWay(const PointControl* parent, const PointControl* child) const;
    // Makes a way (no check for an existing one).
    WayControl* AddWay(PointControl* parent, PointControl* child);
    void DestroyWay(WayControl* way);
    const SettingItem& Record() const;
};

}  // namespace Spider

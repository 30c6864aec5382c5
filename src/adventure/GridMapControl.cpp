/*
 * Makes the adventure map, a grid of points joined by ways, and writes it to and reads it from the
 * preference store. A new map goes from StartNewGame to InitMap, which builds the grid, puts
 * points in play, joins them and saves; LoadFromPrefs builds the same structure from the stored
 * strings. Row 0 holds the finish and the last row the base, and each generated way runs from a
 * row to the one after it. _points owns the points and _ways owns the ways, while points and ways
 * refer to each other by plain pointers, so points must be in play before ways are made, and both
 * are cleared together.
 */
#include "adventure/GridMapControl.h"

#include <algorithm>
#include <stdexcept>

#include "adventure/AdventureSettingsControl.h"
#include "adventure/Adventures2Key.h"
#include "core/ErrorReporter.h"
#include "core/GameManager.h"
#include "core/PlayerPrefs.h"
#include "engine/Random.h"
#include "engine/Strings.h"

namespace Spider {

namespace {

using engine::Split;

using Keys = Adventures2Key::Prefs;

// The stored strings address a row and a column by one digit each.
constexpr int kMaxGridSide = 10;

// The second argument is the whole record being read and serves the error message alone.
int Digit(char c, const std::string& where) {
    if (c < '0' || c > '9') throw std::runtime_error("\"" + where + "\" holds no cell digit");
    return c - '0';
}

// "rows/columns" or "row/column": two small numbers.
std::pair<int, int> NumberPair(const std::string& text, const char* what) {
    // "7/5" gives {7, 5}; "7", "7/" and "7/5/1" throw. The limit of two digits also keeps stoi
    // from overflowing.
    const std::vector<std::string> parts = Split(text, '/');
    auto number = [&](const std::string& s) {
        if (s.empty() || s.size() > 2 || !std::all_of(s.begin(), s.end(), ::isdigit))
            throw std::runtime_error(std::string("the stored ") + what + " \"" + text + "\" does not read");
        return std::stoi(s);
    };
    if (parts.size() != 2)
        throw std::runtime_error(std::string("the stored ") + what + " \"" + text + "\" does not read");
    return {number(parts[0]), number(parts[1])};
}

}  // namespace

// Without a settings object a default record stands in, so callers need no null check. The record
// is looked up at each call, so a record replaced in StartNewGame takes effect in InitMap.
const SettingItem& GridMapControl::Record() const {
    static const SettingItem kDefault;
    return settings ? settings->GetSettings() : kDefault;
}

void GridMapControl::Initialize() {
    SetGameManagerLink();
    _rowCount = Record().rowCount;
    _colCount = Record().colCount;
    Clear();
    _points.clear();
    _currentPoint = nullptr;
}

// The record has to be settled before InitMap, which takes the grid size, the point chances and
// the ads count from it.
void GridMapControl::StartNewGame(int dfclt) {
    if (settings) {
        settings->Set(dfclt);
        // A record with a field outside its range (a map that cannot be made,
        // stored or restored, a weight that means nothing, draws without end)
        // gives way to the default record.
        if (const std::string why = settings->GetSettings().Unusable(); !why.empty()) {
            if (gm)
                gm->Report("[StartNewGame]",
                           "the adventure preset cannot be used: " + why + "; the default record stands in",
                           core::LogWarning);
            settings->_currentSettings = AdventureSettingsControl::GetDefaultSettings();
        }
    }
    InitMap();
}

// ------------------------------------------------------------------ the grid

void GridMapControl::CreateGrid(int rows, int cols) {
    // Makes a point for each cell, in play or not, so that GetPoint can address them by index.
    // Ways hold pointers to the old points, so they must be gone by now; both callers run Clear
    // first.
    _currentPoint = nullptr;
    _points.clear();
    _rowCount = rows;
    _colCount = cols;
    // A negative count would turn into a huge size_t, hence the max.
    _points.resize(static_cast<size_t>(std::max(rows, 0)));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            auto point = std::make_unique<PointControl>();
            point->_row = r;
            point->_col = c;
            if (cellTemplate) point->views = cellTemplate(*point);
            point->Initialize(this, r, c);
            _points[static_cast<size_t>(r)].push_back(std::move(point));
        }
}

void GridMapControl::HideAllPoints() {
    for (auto& row : _points)
        for (auto& p : row) p->SetActive(false);
}

void GridMapControl::Clear() {
    core::Guard(gm ? gm->errorReporter : nullptr, "[ClearAllOldGameObjects]", core::LogWarning, [&] {
        _currentPoint = nullptr;
        // The points let go of their views first, since those views are about to be destroyed.
        for (auto& row : _points)
            for (auto& p : row) p->views = {};
        for (engine::View* root : {_mapRoot, wayRoot}) {
            if (!root) continue;
            // Destroyed at the end of the frame; hidden from now on.
            std::vector<engine::View*> old;
            // The children are copied to a list of their own, so that hiding and destroying them
            // cannot disturb the loop over the root's children.
            for (const auto& child : root->children()) old.push_back(child.get());
            for (engine::View* v : old) {
                v->SetActive(false);
                v->Destroy();
            }
        }
        _ways.clear();
        _points.clear();
    });
}

// Answers null outside the grid but does return points that are not in play, so callers that need
// a playable cell test active themselves.
PointControl* GridMapControl::GetPoint(int row, int col) const {
    if (row < 0 || row >= static_cast<int>(_points.size())) return nullptr;
    const auto& cells = _points[static_cast<size_t>(row)];
    if (col < 0 || col >= static_cast<int>(cells.size())) return nullptr;
    return cells[static_cast<size_t>(col)].get();
}

// Falls back to the rightmost active point of the row when the cell asked for is missing or not in
// play; null if the row has none.
PointControl* GridMapControl::GetActivePoint(int row, int col) const {
    PointControl* p = GetPoint(row, col);
    if (p && p->active) return p;
    return GetRightPointInLayer(row);
}

// The points come in column order, which is why the front is the leftmost and the back the
// rightmost. A row outside the grid gives an empty list, because GetPoint answers null there.
std::vector<PointControl*> GridMapControl::GetRowPoints(int i) const {
    std::vector<PointControl*> points;
    for (int c = 0; c < _colCount; ++c)
        if (PointControl* p = GetPoint(i, c); p && p->active) points.push_back(p);
    return points;
}

PointControl* GridMapControl::GetLeftPointInLayer(int i) const {
    const auto points = GetRowPoints(i);
    return points.empty() ? nullptr : points.front();
}

PointControl* GridMapControl::GetRightPointInLayer(int i) const {
    const auto points = GetRowPoints(i);
    return points.empty() ? nullptr : points.back();
}

// Prefers the first point from the left that no way leads to. When each one has a way in, a row of
// one or two points gives its leftmost; a longer row gives a random other one, so with four points
// the index is 1, 2 or 3.
PointControl* GridMapControl::GetEpmtyActivePoint(int i) const {
    const auto points = GetRowPoints(i);
    for (PointControl* p : points)
        if (p->inWays.empty()) return p;
    if (points.empty()) return nullptr;
    if (points.size() < 3) return points.front();
    // Never the leftmost: it has its way from the left edge already.
    return points[static_cast<size_t>(engine::SharedRandom().Range(1, static_cast<int>(points.size())))];
}

bool GridMapControl::CheckForAvailebleMines() const {
    for (const auto& row : _points)
        for (const auto& p : row)
            if (p->active && p->isEnableForMining()) return true;
    return false;
}

int GridMapControl::GetMapSprite() {
    // The upper bound is exclusive, so the index is 0 to 3, the same range GetMapSpriteFromPrefs
    // accepts. It is stored right here because SaveToPrefs does not write it.
    mapIndex = engine::SharedRandom().Range(0, 4);
    core::PlayerPrefs::SetInt(Keys::mapIndex, mapIndex);
    if (setMapPicture) setMapPicture(mapIndex);
    return mapIndex;
}

int GridMapControl::GetMapSpriteFromPrefs() {
    mapIndex = core::PlayerPrefs::GetInt(Keys::mapIndex, 0);
    if (mapIndex < 0 || mapIndex > 3) mapIndex = 0;  // a damaged index shows the first picture
    if (setMapPicture) setMapPicture(mapIndex);
    return mapIndex;
}

// ------------------------------------------------------------------ generation

void GridMapControl::InitMap() {
    // The order matters: the grid must exist before points are put in play, and all are hidden
    // first so that only the drawn ones show. The ways come last because they join active points.
    Clear();
    GetMapSprite();
    CreateGrid(Record().rowCount, Record().colCount);
    HideAllPoints();
    FillGridByPoints();
    // The points are laid out by their cells, so the ways follow at once.
    FillGridByWays();
}

// Draws one finish in row 0, one base in the last row and a varying number of points in the rows
// between. Answers of GetPoint are used unchecked, so the grid needs at least one row and one
// column.
void GridMapControl::FillGridByPoints() {
    auto& random = engine::SharedRandom();
    const SettingItem& record = Record();
    std::vector<PointControl*> placed;
    int c = random.Range(0, _colCount);
    GetPoint(0, c)->Activate();
    GetPoint(0, c)->SetAsFin();
    if (_rowCount - 1 > 1)
        for (int r = 1; r <= _rowCount - 2; ++r) {
            // A column may be drawn twice: the point is put in play again and
            // draws its game afresh.
            for (int i = 0; i < record.minPointsInRow; ++i) {
                PointControl* p = GetPoint(r, random.Range(0, _colCount));
                p->Activate();
                placed.push_back(p);
            }
            for (int k = 0; k < _colCount; ++k) {
                // x runs from 0 to 99 and equality counts, so a chance of 30 lets 31 of the 100
                // values through. This draw comes on top of the minPointsInRow draws above, so a
                // point may enter the list more than once.
                const int x = random.Range(0, 100);
                if (x <= record.pointGenerationChance) {
                    GetPoint(r, k)->Activate();
                    placed.push_back(GetPoint(r, k));
                }
            }
        }
    c = random.Range(0, _colCount);
    GetPoint(_rowCount - 1, c)->Activate();
    GetPoint(_rowCount - 1, c)->SetAsBase();
    // The finish and the base were never added to the list, so neither can become an ads point.
    SetAdsPoints(placed);
}

// Draws list positions and removes each one drawn, so no entry is taken twice and the loop ends
// when the list runs out: three entries with a count of 5 stop after three draws. A point listed
// twice can still be drawn twice, which makes adsPointsCount an upper limit on the points marked.
void GridMapControl::SetAdsPoints(const std::vector<PointControl*>& activePoints) {
    std::vector<size_t> positions;
    for (size_t i = 0; i < activePoints.size(); ++i) positions.push_back(i);
    for (int n = 0; n < Record().adsPointsCount && !positions.empty(); ++n) {
        const int i = engine::SharedRandom().Range(0, static_cast<int>(positions.size()));
        activePoints[positions[static_cast<size_t>(i)]]->SetAsAds();
        positions.erase(positions.begin() + i);
    }
}

// Joins each active point of row i with each one of row i + 1: two points above three ask for six
// ways. If either row is empty or outside the grid, nothing happens.
void GridMapControl::CreateWayLayer(int i) {
    for (PointControl* parent : GetRowPoints(i))
        for (PointControl* child : GetRowPoints(i + 1)) parent->CreateWayTo(child);
}

// Each step builds on the ways of the one before: the edge ways must exist before
// GetEpmtyActivePoint looks for points without a way in. With 7 rows, the layers cover rows 0 to 1
// and 5 to 6, and the loops between lead from rows 1 to 4 into rows 2 to 5.
void GridMapControl::FillGridByWays() {
    CreateWayLayer(0);
    // The edges of the map: leftmost to leftmost and rightmost to rightmost.
    for (int r = 1; r <= _rowCount - 3; ++r) {
        if (PointControl* p = GetLeftPointInLayer(r)) p->CreateWayTo(GetLeftPointInLayer(r + 1));
        if (PointControl* p = GetRightPointInLayer(r)) p->CreateWayTo(GetRightPointInLayer(r + 1));
    }
    // Every other point leads to a point of the next row that has no way in
    // yet; the last column is left out, its point is the rightmost of its row.
    for (int r = 1; r <= _rowCount - 3; ++r)
        for (int c = 0; c <= _colCount - 2; ++c)
            if (PointControl* p = GetPoint(r, c); p && p->active) p->CreateWayTo(GetEpmtyActivePoint(r + 1));
    // Row _rowCount - 1 holds just the base, so this leads each active point of the row before to
    // it.
    if (_rowCount >= 2) CreateWayLayer(_rowCount - 2);
    // Each pass works on the ways the pass before it left.
    for (int pass = 0; pass < 4; ++pass)
        for (int r = 1; r <= _rowCount - 2; ++r)
            for (int c = 0; c <= _colCount - 2; ++c)
                if (PointControl* p = GetPoint(r, c); p && p->active) p->CheckMineWays();
    // Saved only after the last pass, so the stored ways are the final ones.
    SaveToPrefs();
}

// ------------------------------------------------------------------ ways

WayControl* GridMapControl::FindWay(const PointControl* parent, const PointControl* child) const {
    // Direction counts: a way from A to B is not found when asked for from B to A.
    for (const auto& w : _ways)
        if (w->ParentPoint == parent && w->ChildePoint == child) return w.get();
    return nullptr;
}

// Does not look for an existing way between the two, which is what FindWay is for. Both points
// must be non-null. The plain pointer is taken before the move, and it stays valid because _ways
// holds the object by unique_ptr, even when the vector grows.
WayControl* GridMapControl::AddWay(PointControl* parent, PointControl* child) {
    auto way = std::make_unique<WayControl>();
    way->ParentPoint = parent;
    way->ChildePoint = child;
    WayControl* w = way.get();
    parent->outWays.push_back(w);
    child->inWays.push_back(w);
    _ways.push_back(std::move(way));
    if (wayTemplate) w->lr = wayTemplate(*w);
    return w;
}

// Both points drop their pointers before the way is freed. Since outWays and inWays shrink here, a
// caller must not be looping over either list while calling this.
void GridMapControl::DestroyWay(WayControl* way) {
    std::erase(way->ParentPoint->outWays, way);
    std::erase(way->ChildePoint->inWays, way);
    if (way->lr) {
        way->lr->SetActive(false);
        way->lr->Destroy();
    }
    // This frees the way, so it has to come last; the caller's pointer is dead afterwards.
    std::erase_if(_ways, [way](const std::unique_ptr<WayControl>& w) { return w.get() == way; });
}

// ------------------------------------------------------------------ the stored map

std::string GridMapControl::PointsString() const {
    // Points out of play are written too, so a 7 x 5 map gives 35 records, each closed by "|".
    // LoadFromPrefs relies on that count.
    std::string s;
    for (const auto& row : _points)
        for (const auto& p : row) s += p->ToPrefString() + "|";
    return s;
}

std::string GridMapControl::WaysString() const {
    // A point at row 1, column 2 with ways to 2,0 and 2,3 becomes "12/20/23/|". An active point
    // without ways out is still listed, as in "61/|". With one digit for each row and column,
    // neither side of the grid may exceed kMaxGridSide.
    std::string s;
    for (const auto& row : _points)
        for (const auto& p : row) {
            if (!p->active) continue;
            s += std::to_string(p->_row) + std::to_string(p->_col) + "/";
            for (const WayControl* w : p->outWays)
                s += std::to_string(w->ChildePoint->_row) + std::to_string(w->ChildePoint->_col) + "/";
            s += "|";
        }
    return s;
}

void GridMapControl::SaveToPrefs() {
    // One save of the map is one commit: a map is never left half written.
    core::PreferenceBatch batch(core::PlayerPrefs::Store());
    core::PlayerPrefs::SetInt(Keys::savedAdventure, 1);
    if (_currentPoint)
        core::PlayerPrefs::SetString(
            Keys::currPoint, std::to_string(_currentPoint->_row) + "/" + std::to_string(_currentPoint->_col));
    core::PlayerPrefs::SetString(Keys::points, PointsString());
    core::PlayerPrefs::SetString(Keys::ways, WaysString());
    core::PlayerPrefs::SetString(Keys::mapSize, std::to_string(_rowCount) + "/" + std::to_string(_colCount));
    batch.Commit();
}

// The keys are blanked, not removed; LoadFromPrefs takes an empty string for the size, current
// point, points or ways as nothing stored. The savedAdventure flag is not among these keys.
void GridMapControl::DeleteSave() {
    core::PreferenceBatch batch(core::PlayerPrefs::Store());
    for (const char* key : {Keys::ways, Keys::points, Keys::currPoint, Keys::mapIndex, Keys::mapSize})
        core::PlayerPrefs::SetString(key, "");
    batch.Commit();
}

void GridMapControl::LoadFromPrefs() {
    // The grid size the map was saved in; a map saved without one takes the
    // record in use.
    int rows = Record().rowCount, cols = Record().colCount;
    if (const std::string size = core::PlayerPrefs::GetString(Keys::mapSize, ""); !size.empty())
        std::tie(rows, cols) = NumberPair(size, "map size");
    // Two rows are the least, one for the finish and one for the base. A size that fails throws
    // before Clear, so the map in memory is kept; the checks further down throw when it is already
    // gone, and the caller has to deal with both.
    if (rows < 2 || cols < 1 || rows > kMaxGridSide || cols > kMaxGridSide)
        throw std::runtime_error("a stored map of " + std::to_string(rows) + " x " + std::to_string(cols) +
                                 " cells cannot be laid out");
    Clear();
    CreateGrid(rows, cols);
    // Looked up only after CreateGrid, which resets _currentPoint and replaces the points it could
    // refer to.
    if (const std::string cur = core::PlayerPrefs::GetString(Keys::currPoint, ""); !cur.empty()) {
        const auto [r, c] = NumberPair(cur, "current point");
        _currentPoint = GetPoint(r, c);
        if (!_currentPoint) throw std::runtime_error("the current point " + cur + " is not on the map");
    }
    HideAllPoints();
    GetMapSpriteFromPrefs();

    const std::string points = core::PlayerPrefs::GetString(Keys::points, "");
    if (!points.empty()) {
        // "a|b|" splits into "a", "b" and an empty last piece. That empty piece shows the text was
        // not cut off in its last record, and it is dropped before counting.
        std::vector<std::string> records = Split(points, '|');
        if (!records.back().empty()) throw std::runtime_error("the stored points do not end with \"|\"");
        records.pop_back();
        if (static_cast<int>(records.size()) != rows * cols)
            throw std::runtime_error("the stored map holds " + std::to_string(records.size()) +
                                     " points, not " + std::to_string(rows * cols));
        // The first two fields name the cell, one digit each; the whole record then goes to the
        // point, which restores itself from it.
        for (const std::string& record : records) {
            const std::vector<std::string> f = Split(record, '/');
            if (f.size() < 2 || f[0].size() != 1 || f[1].size() != 1)
                throw std::runtime_error("a point record names no cell: " + record);
            PointControl* p = GetPoint(Digit(f[0][0], record), Digit(f[1][0], record));
            if (!p) throw std::runtime_error("a point record lies outside the map: " + record);
            p->InitFromString(record);
        }
    }

    const std::string ways = core::PlayerPrefs::GetString(Keys::ways, "");
    if (!ways.empty()) {
        std::vector<std::string> pieces = Split(ways, '|');
        if (!pieces.back().empty()) throw std::runtime_error("the stored ways do not end with \"|\"");
        pieces.pop_back();
        // Turns "23" into the point at row 2, column 3. The point must be active, so the point
        // records have to be restored before the ways are read.
        auto cell = [&](const std::string& s, const std::string& piece) {
            if (s.size() != 2) throw std::runtime_error("a stored way names no cell: " + piece);
            PointControl* p = GetPoint(Digit(s[0], piece), Digit(s[1], piece));
            if (!p || !p->active) throw std::runtime_error("a stored way leads to no point: " + piece);
            return p;
        };
        for (const std::string& piece : pieces) {
            const std::vector<std::string> e = Split(piece, '/');
            // The shortest piece is "12/", which splits into "12" and an empty end: a point with
            // no ways out.
            if (e.size() < 2 || !e.back().empty())
                throw std::runtime_error("a stored way does not read: " + piece);
            PointControl* parent = cell(e[0], piece);
            // Starts after the parent and stops before the empty last piece: "12/20/23/" gives the
            // children 20 and 23.
            for (size_t i = 1; i + 1 < e.size(); ++i) {
                PointControl* child = cell(e[i], piece);
                // Ways lead exactly one row on, so from parent 12 the child 20 is accepted and 30
                // throws.
                if (child->_row != parent->_row + 1)
                    throw std::runtime_error("a stored way skips a row: " + piece);
                parent->CreateWayTo(child);
            }
        }
    }
    // The states were restored before the ways existed; the views show them now.
    for (auto& row : _points)
        for (auto& p : row) p->Refresh();
}

}  // namespace Spider

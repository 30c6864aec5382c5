#pragma once
// The gallery: the card backs, table backgrounds or card face designs as a
// grid of pictures, sorted by the level they need, in rows of three on a tall
// screen and four on a wide one. The player touches a picture to choose it;
// pictures above the player's level are locked. Three tabs change the kind, a
// reset puts all three choices back to the game's defaults, and the exit button
// or the back key leaves for the screen the gallery was opened from.
#include <functional>
#include <string>
#include <vector>

#include "core/PanelControl.h"
#include "engine/Widgets.h"
#include "settings/Option.h"
#include "ui/DialogResult.h"

namespace Spider {

class DialogControl;
class GallaryItem;

class GallaryPanel : public core::PanelControl, public IDialogResult {
public:
    static constexpr float kBackgroundRowHeight = 414;
    static constexpr float kCardRowHeight = 320;
    static constexpr int kItemsInRowPortrait = 3;
    static constexpr int kItemsInRowLandscape = 4;

    // What the next gallery scene shows and where its exit leads. A screen
    // that opens the gallery sets it (Open does); the gallery keeps the kind
    // up to date as the player changes tabs.
    struct Request {
        std::string key = "_Background";  // "_Background", "_Back" or "_Deck"
        std::string returnScene;          // empty: the settings screen, else the board
    };
    static Request request;
    // Opens the gallery scene on a kind, to return to returnScene.
    static void Open(const std::string& key, const std::string& returnScene);

    engine::ButtonView *btnExit = nullptr, *btnBackground = nullptr, *btnBack = nullptr, *btnDeck = nullptr,
                       *btnReset = nullptr;
    // Makes one row under the content area, and one item view of each kind.
    std::function<engine::View*(engine::View* parent, const std::string& name)> rowTemplate;
    std::function<GallaryItem*(engine::View*parent)> backTemplate, backgroundTemplate, deckTemplate;
    engine::ScrollView* scroll = nullptr;
    engine::View* content = nullptr;           // the scrolling area that holds the rows
    engine::View* header = nullptr;            // the bar over the grid; the scroll area starts under it
    engine::ImageView* scrollThumb = nullptr;  // shows where in the grid the player is
    engine::TextView* levelText = nullptr;     // the player's level
    DialogControl* dialog = nullptr;

    float StartPosition = 16;  // content height before the first row
    Option option;
    float rowHeight = 0;
    std::vector<GallaryItem*> items;
    std::vector<engine::View*> rows;  // the rows now shown, from the top
    float contentHeight = 0;

    // ---- set-up ----
    void Start() override;

    // ---- showing a kind ----
    void ShowGallary(const Option& shown);
    void OnDeckClick();
    void OnBackgroundClick();
    void OnBackClick();
    void Clear();
    void SortByLevel();
    void DrawGallery();
    void AddRow(int i);
    static float GetRowHeight(const Option& shown);
    int GetItemsInRowCount() const;
    void UnselectAllItems();

    // ---- reset ----
    void OnResetClick();
    void ReturnDialogResult(bool isOk) override;

    // ---- leaving ----
    void Disable() override;
    void EscapePressed() override;
    // The scene the exit leads to.
    std::string ReturnScene() const;

    // Scrolls by a number of canvas units (positive: further down the grid).
    void ScrollBy(float amount);
    void Update() override;

private:
    void ShowKind(const std::string& key);
    GallaryItem* MakeItem();
    void MarkTab();
    void FitScrollArea();
    void ShowVisibleRows();
    bool builtPortrait_ = false;
    bool leaving_ = false;
};

}  // namespace Spider

#pragma once
// The base of full-screen panels (the board, the main menu, the settings and
// statistics screens). Checks the back key every frame; while the panel's
// dialog is open the key goes to the dialog instead.
#include <string>

#include "core/GameComponent.h"

namespace core {

// What a panel needs of its dialog: to be made ready with the panel, and to
// take the back key first while it is open.
class PanelDialog {
public:
    virtual ~PanelDialog() = default;
    virtual void InitializeDialog() = 0;
    // The dialog is on screen (fading in, shown or fading out).
    virtual bool IsOpen() const { return false; }
    // The back key while the dialog is open: the dialog's own way out.
    virtual void OnBackKey() {}
};

class PanelControl : public GameComponent {
public:
    PanelDialog* dialogControl = nullptr;
    bool isFrameRateSensitive = false;
    bool isInitialized = false;
    engine::View* separatorLine = nullptr;

    virtual void Initialize();
    virtual void Enable();
    virtual void Enable(const std::string& previousPanel);
    virtual void Disable();
    virtual void OnPanelClose() {}
    virtual void OnPanelOpen() {}
    virtual void EscapePressed();
    // The way back: to the scene that opened this one (`PreviousScene`, then
    // unset), or to the board when none did. Any way but the one back to the
    // main menu forgets the menu level that was to be shown on return.
    void ReturnToPreviousScene();

    void Show() override;
    void Update() override;
};

}  // namespace core

#pragma once
// The dialog of a screen, with two faces: the message panel (a header, a text
// and up to three buttons) for questions, confirmations and error reports, and
// the victory panel at the end of a won game with its result, the best result
// of the rule, the experience earned and, once, an invitation to rate the game.
//
// The dialog lies over the whole screen: while it is open nothing below it
// takes the pointer, and the back key goes to it first. It fades in and out.
// The dialog builds its own views under the panel it belongs to the first
// time it is used, unless the screen gave it views of its own.
#include <functional>
#include <optional>
#include <string>

#include "core/EventManager.h"
#include "core/FadeAnimator.h"
#include "core/PanelControl.h"
#include "engine/Event.h"
#include "engine/Routine.h"
#include "engine/Widgets.h"
#include "ui/DialogResult.h"

namespace Spider {

class BoardSPDR;
class DialogButtonRow;
class GameIndicators;
class VictoryDialogControl;

class DialogControl : public core::GameComponent, public core::PanelDialog {
public:
    // The message panel's anchors, fractions of the screen.
    float _portraitXMin = 0.2f, _portraitYMin = 0.4f, _portraitXMax = 0.8f, _portraitYMax = 0.6f;
    float _horizontalXMin = 0.3f, _horizontalYMin = 0.25f, _horizontalXMax = 0.7f, _horizontalYMax = 0.85f;
    // Side insets of the button row by the number of shown buttons.
    static constexpr float kInsetThree = 20, kInsetOne = 120, kInsetOther = 60;
    // The OK caption's colours: red for a confirmation that destroys something.
    static constexpr engine::Color kCriticalColor{1, 0, 0, 1};
    static constexpr engine::Color kCaptionColor{0, 0, 0, 1};
    // Seconds a dialog takes to leave before a new game, and before play goes on.
    static constexpr double kNewGameClose = 0.15, kContinueClose = 0.1;

    // ---- views ----
    engine::View* root = nullptr;          // the whole dialog, over the screen
    engine::ImageView* blocker = nullptr;  // takes the pointer from everything below
    engine::OpacityGroup* canvas = nullptr;
    engine::ImageView* dialogPanel = nullptr;
    engine::ImageView* back = nullptr;  // the frame picture
    engine::ImageView* headerBack = nullptr;
    engine::TextView* header = nullptr;
    engine::TextView* text = nullptr;
    DialogButtonRow* btnsBox = nullptr;
    engine::ButtonView* btnOK = nullptr;
    engine::ButtonView* btnCancel = nullptr;
    engine::ButtonView* btnPromo = nullptr;
    engine::ImageView* victoryPanel = nullptr;
    engine::TextView* vict_title = nullptr;
    engine::TextView* vict_currresultheader = nullptr;
    engine::TextView* vict_currentresult = nullptr;
    engine::TextView* vict_bestresultheader = nullptr;
    engine::TextView* vict_bestresult = nullptr;
    engine::TextView* vict_coins = nullptr;
    DialogButtonRow* vict_btnsBox = nullptr;
    engine::ButtonView* vict_btnOK = nullptr;
    engine::ButtonView* vict_btnCancel = nullptr;
    engine::ButtonView* vict_btnPromo = nullptr;
    VictoryDialogControl* victoryControl = nullptr;

    float fadeSpeed = 6;  // opacity per second
    IDialogResult* requestSource = nullptr;
    // The table this dialog stands over, handed to it when the board's scene is
    // built; none on the other screens.
    BoardSPDR* board = nullptr;
    bool isInitialized = false;

    // What the dialog shows now, for the automation interface: the header and
    // text of the message panel, or the victory panel's title and result.
    struct Shown {
        std::string header;
        std::string text;
    };
    std::optional<Shown> current;

    ~DialogControl() override;

    // ---- set-up ----
    void InitializeDialog() override { Initialize(); }
    void Initialize();

    // ---- message forms ----
    void Show(const std::string& dialogText, bool isCancelActive, bool isPromoActive,
              IDialogResult* iDialogResult, bool isCriticalConfirm = false);
    void ShowHeader(const std::string& dialogText, const std::string& headtext, bool isCancelActive,
                    bool isPromoActive, IDialogResult* iDialogResult, bool isCriticalConfirm = false);
    void ShowYesNo(const std::string& dialogText, IDialogResult* iDialogResult,
                   bool isCriticalConfirm = false);
    // A question under a header of its own, answered Yes or No.
    void ShowQuestion(const std::string& headtext, const std::string& dialogText,
                      IDialogResult* iDialogResult);
    void ResetStatistics(IDialogResult* resource);
    void ResetSettings(IDialogResult* resource);
    void ReetAchievements(IDialogResult* resource);
    void ShowNoMoves();
    void AnounceShow();
    void ShowError(const std::string& errorText, IDialogResult* result);
    void ShowPrmoteMessage(const std::string& msgMessage, bool b = false,
                           void* promoMessageManager = nullptr);

    // ---- victory ----
    // The game's result by the three counter settings, the rule's best result,
    // the experience line and, on the eleventh victory only, the invitation to
    // rate the game. Its shown button leads to a new game.
    virtual void ShowWinGame(const GameIndicators* indicators, const std::string& rule);

    // ---- button actions ----
    void OnOkClick();
    void OnCancelClick();
    void OnNewGameClick();
    void OnContinueClick();
    void OnPromoClick();
    void OnExitGameClick();
    void OnRedealClick();
    void Hide() override;
    // Closes the open dialog the way the back key does.
    void Close() { OnBackKey(); }

    // ---- state ----
    bool IsOpen() const override;
    void OnBackKey() override;
    bool inFadeIn() const { return fade_.inFadeIn; }
    bool inFadeOut() const { return fade_.inFadeOut; }
    bool IsFading() const { return fade_.Running(); }
    float opacity() const { return fade_.alpha; }
    bool victoryShown() const;
    // The side inset the button row has now.
    float ButtonsInset() const;
    // The inset for a number of shown buttons.
    static float InsetFor(int shownButtons);

    void Update() override;

    // The game's result or the rule's best result, part by part: each present
    // only when its counter's setting is on (points, time, moves).
    struct Counters {
        bool points = false, time = false, moves = false;
        static Counters FromSettings();
    };
    std::string ResultText(const Counters& shown, int points, const std::string& time, int moves) const;

private:
    enum class BackAction { Cancel, Ok, Continue };

    void BuildViews();
    std::string Phrase(const std::string& key) const;
    void SetCaption(engine::ButtonView* button, const std::string& key);
    void SetAction(engine::ButtonView* button, void (DialogControl::*action)());
    void SetDefaultActions();
    void SetPictures();
    void Relocalize();
    void ShowMessagePanel(const std::string& headerText, const std::string& dialogText, bool isCancelActive,
                          bool isPromoActive, IDialogResult* source, bool isCriticalConfirm);
    void ShowConfirmation(IDialogResult* resource);
    void Open();
    void ApplyFont();
    void ApplyOpacity();
    void HideNow();
    void CloseWithFade(double seconds, std::function<void()> then = {});
    engine::Routine CloseAfter(double seconds, std::function<void()> then);
    void Answer(bool isOk);

    core::OpacityFade fade_;
    BackAction backAction_ = BackAction::Ok;
    // The caption key of each button, so a change of language re-reads it.
    std::string okKey_, cancelKey_, promoKey_, victOkKey_, victCancelKey_, victPromoKey_;
    std::string headerKey_;  // empty when the header was given as it stands
    engine::Event<>::Handle backgroundHandle_ = 0, languageHandle_ = 0;
    core::EventManager* events_ = nullptr;
    int closing_ = 0;
};

}  // namespace Spider

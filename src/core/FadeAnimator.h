#pragma once
// The screen's shade: a full-screen black layer over the scene that covers it
// during a change of scenes or panels and lets it reappear with a fade.
//
// The scene change uses three triggers: "ToBlack" (fade in over 0.25 s),
// "FromBlack" (fade out over 0.25 s) and "Black" (black at once). A new scene
// starts black and fades out. The panel changes and the shade-only fades with
// the logo are the timed operations below; the dialogs fade by the same rule.
#include <string>

#include "engine/Routine.h"
#include "engine/View.h"
#include "engine/Widgets.h"

namespace core {

// One opacity that fades in or out at a speed: the rule every fade of the game
// follows. Fading in, the opacity grows by frame time x fadeSpeed and the fade
// stops once it reaches 1; fading out it falls and the fade stops once it is
// exactly 0. The opacity never leaves 0..1.
struct OpacityFade {
    float alpha = 0;
    float fadeSpeed = 4;  // opacity per second
    bool inFadeIn = false;
    bool inFadeOut = false;

    void StartFadeIn() {
        inFadeIn = true;
        inFadeOut = false;
    }
    void StartFadeOut() {
        inFadeOut = true;
        inFadeIn = false;
    }
    void StopFades() { inFadeIn = inFadeOut = false; }
    bool Running() const { return inFadeIn || inFadeOut; }
    // One frame of seconds; answers true when the opacity changed.
    bool Step(double seconds);
};

class GameManager;

class FadeAnimator : public engine::Behaviour {
public:
    static constexpr double kFadeSeconds = 0.25;

    // shade: the layer's picture (its tint carries the opacity). The layer is
    // the shade's view; fadePanel and logo are optional parts of it.
    explicit FadeAnimator(engine::ImageView* shade, bool startBlack = true);
    ~FadeAnimator() override;

    engine::View* fadePanel = nullptr;  // the shade's holder, shown with the layer
    engine::View* logo = nullptr;       // the game's logo on the shade
    float pauseTime = 0.25f;            // seconds of each step of a panel change
    float shadowPauseTime = 0.25f;      // seconds of each step of a shade-only fade

    // ---- scene changes ----
    void SetTrigger(const std::string& trigger);
    const std::string& lastTrigger() const { return lastTrigger_; }

    // ---- the shade's operations ----
    // Once: the link to the game manager and the smooth frame rate.
    void Initialize();
    // Opacity 0 and fade in; opacity 1 and fade out.
    void FadeIn();
    void FadeOut();
    // A shade-only fade with the logo, starting at opacity 0 or 1: after
    // shadowPauseTime the shade fades out, after another it is hidden.
    void ShadowFadeIn();
    void ShadowFadeOut();
    // A change of panels through the shade: it fades in, the leaving panel is
    // hidden, it fades out, and the coming panel is shown at the end
    // (2.2 x pauseTime in all). Either panel may be null.
    void FadeInFadeOut(engine::View* hidedPanel, engine::View* showedPanel);
    // A shade-only fade in and out with the given step time.
    void FadeInFadeOutPanel(float pause);
    // Opacity 0 and the layer hidden.
    void HideAnimationPanel();
    // The logo becomes a square of 300 in portrait ("_Orientation" 0), else 350.
    void SetLogoSize();

    float alpha() const { return fade_.alpha; }
    bool inFadeIn() const { return fade_.inFadeIn; }
    bool inFadeOut() const { return fade_.inFadeOut; }
    // A timed operation of the shade is under way.
    bool Busy() const { return routine_ != 0; }
    bool IsInitialized = false;
    GameManager* gm = nullptr;

    void Update() override;

private:
    void SetAlpha(float a);
    void ShowLayer();
    void HideLayer();
    void Run(engine::Routine routine);
    engine::Routine ShadowFade(float startAlpha);
    engine::Routine PanelChange(engine::View* hided, engine::View* showed);
    engine::Routine PanelFade(float pause);
    void Apply();

    engine::ImageView* shade_;
    OpacityFade fade_;
    engine::View* _hidedPanel = nullptr;
    engine::View* _showedPanel = nullptr;
    std::string lastTrigger_;
    int routine_ = 0;
};

}  // namespace core

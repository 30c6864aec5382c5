#include "core/FadeAnimator.h"

#include <algorithm>

#include "core/GameManager.h"
#include "core/PlayerPrefs.h"
#include "engine/Log.h"
#include "engine/Runtime.h"

namespace core {

// ================================================================== the fade rule

bool OpacityFade::Step(double seconds) {
    const float before = alpha;
    const float change = static_cast<float>(seconds) * fadeSpeed;
    if (inFadeIn && alpha <= 1.0f) {
        alpha = std::min(1.0f, alpha + change);
        if (alpha >= 1.0f) inFadeIn = false;
    }
    if (inFadeOut && alpha >= 0.0f) {
        alpha = std::max(0.0f, alpha - change);
        if (alpha == 0.0f) inFadeOut = false;
    }
    return alpha != before;
}

// ================================================================== the shade

FadeAnimator::FadeAnimator(engine::ImageView* shade, bool startBlack) : shade_(shade) {
    fade_.fadeSpeed = static_cast<float>(1.0 / kFadeSeconds);
    fade_.alpha = startBlack ? 1.0f : 0.0f;
    if (startBlack) fade_.StartFadeOut();
    Apply();
}

FadeAnimator::~FadeAnimator() {
    if (auto* rt = engine::Runtime::Instance()) rt->scheduler().StopAllRoutines(this);
}

void FadeAnimator::SetTrigger(const std::string& trigger) {
    if (trigger == "ToBlack") {
        fade_.StartFadeIn();
    } else if (trigger == "FromBlack") {
        fade_.StartFadeOut();
    } else if (trigger == "Black") {
        fade_.StopFades();
        fade_.alpha = 1.0f;
    } else {
        engine::Log::Warning("FadeAnimator: unknown trigger " + trigger);
        return;
    }
    lastTrigger_ = trigger;
    ShowLayer();
    Apply();
}

void FadeAnimator::Initialize() {
    if (IsInitialized) return;
    gm = GameManager::instance;
    if (gm) gm->SetFrameRate(true);
    fade_.StopFades();
    IsInitialized = true;
}

void FadeAnimator::FadeIn() {
    Initialize();
    ShowLayer();
    SetAlpha(0);
    fade_.StartFadeIn();
}

void FadeAnimator::FadeOut() {
    Initialize();
    ShowLayer();
    SetAlpha(1);
    fade_.StartFadeOut();
}

void FadeAnimator::ShadowFadeIn() { Run(ShadowFade(0)); }
void FadeAnimator::ShadowFadeOut() { Run(ShadowFade(1)); }

void FadeAnimator::FadeInFadeOut(engine::View* hidedPanel, engine::View* showedPanel) {
    Run(PanelChange(hidedPanel, showedPanel));
}

void FadeAnimator::FadeInFadeOutPanel(float pause) { Run(PanelFade(pause)); }

void FadeAnimator::HideAnimationPanel() {
    fade_.StopFades();
    SetAlpha(0);
    HideLayer();
}

void FadeAnimator::SetLogoSize() {
    if (!logo) return;
    const float side = PlayerPrefs::GetInt("_Orientation", 0) != 0 ? 350.0f : 300.0f;
    logo->rect.sizeDelta = {side, side};
}

void FadeAnimator::Update() {
    auto* rt = engine::Runtime::Instance();
    if (!rt) return;
    if (fade_.Step(rt->time().unscaledDeltaTime)) Apply();
}

// ---------------------------------------------------------------- helpers

void FadeAnimator::SetAlpha(float a) {
    fade_.alpha = std::clamp(a, 0.0f, 1.0f);
    Apply();
}

void FadeAnimator::ShowLayer() {
    if (shade_) shade_->SetActive(true);
    if (fadePanel) fadePanel->SetActive(true);
}

void FadeAnimator::HideLayer() {
    if (shade_) shade_->SetActive(false);
}

void FadeAnimator::Apply() {
    if (!shade_) return;
    shade_->color = engine::Color{0, 0, 0, fade_.alpha};
    // The shade takes the pointer only while it covers the screen.
    shade_->raycastTarget = fade_.alpha > 0.01f;
    if (logo) logo->SetActive(fade_.alpha > 0.0f);
}

void FadeAnimator::Run(engine::Routine routine) {
    Initialize();
    auto* rt = engine::Runtime::Instance();
    if (!rt) return;
    // One timed operation at a time: a new one takes over the shade.
    if (routine_) rt->scheduler().Stop(routine_);
    routine_ = 0;
    const int id = rt->scheduler().Start(this, std::move(routine));
    // A routine that ran to its end at once is already over.
    if (rt->scheduler().IsRunning(id)) routine_ = id;
}

// ---------------------------------------------------------------- timed operations

engine::Routine FadeAnimator::ShadowFade(float startAlpha) {
    ShowLayer();
    fade_.StopFades();
    SetAlpha(startAlpha);
    SetLogoSize();
    co_await engine::RealSeconds(shadowPauseTime);
    SetAlpha(1);
    fade_.StartFadeOut();
    co_await engine::RealSeconds(shadowPauseTime);
    SetAlpha(0);
    HideLayer();
    routine_ = 0;
}

engine::Routine FadeAnimator::PanelChange(engine::View* hided, engine::View* showed) {
    ShowLayer();
    _hidedPanel = hided;
    _showedPanel = showed;
    fade_.StopFades();
    SetAlpha(0);
    fade_.StartFadeIn();
    co_await engine::RealSeconds(pauseTime);
    if (_hidedPanel) _hidedPanel->SetActive(false);
    co_await engine::RealSeconds(pauseTime);
    SetAlpha(1);
    fade_.StartFadeOut();
    co_await engine::RealSeconds(pauseTime / 5);
    if (_showedPanel) _showedPanel->SetActive(true);
    fade_.StopFades();
    SetAlpha(0);
    HideLayer();
    _hidedPanel = _showedPanel = nullptr;
    routine_ = 0;
}

engine::Routine FadeAnimator::PanelFade(float pause) {
    ShowLayer();
    fade_.StopFades();
    SetAlpha(0);
    fade_.StartFadeIn();
    co_await engine::RealSeconds(pause);
    SetAlpha(1);
    fade_.StartFadeOut();
    co_await engine::RealSeconds(pause / 5);
    fade_.StopFades();
    SetAlpha(0);
    HideLayer();
    routine_ = 0;
}

}  // namespace core

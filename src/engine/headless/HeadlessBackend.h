#pragma once
// The backend without a window: a fixed frame time, nothing drawn, silent
// audio, input only from what is injected. It runs the whole game, so tests
// and the automation interface see exactly what a player would get.
#include "engine/Backend.h"

namespace engine {

class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(double frameTime = 1.0 / 60.0) : frameTime_(frameTime) {}
    bool IsHeadless() const override { return true; }
    void PollEvents(std::vector<InputEvent>&, Vec2) override {}
    double FrameDelta() override { return frameTime_; }
    void Present(const DrawList& list, Vec2) override { ++presented_; }
    void WaitForNextFrame(int) override {}
    // The virtual screen follows the orientation: 1280 x 720 or 720 x 1280,
    // unless a size was set.
    Vec2 WindowSize() const override;
    // A screen of this size in pixels (tests of other screen shapes); {0, 0}
    // goes back to following the orientation.
    void SetWindowSize(Vec2 pixels) { windowSize_ = pixels; }
    Platform& platform() override { return platform_; }
    Audio& audio() override { return audio_; }
    long long presentedFrames() const { return presented_; }
    void SetFrameTime(double t) { frameTime_ = t; }

private:
    double frameTime_;
    Vec2 windowSize_{0, 0};
    long long presented_ = 0;
    Platform platform_;
    Audio audio_;
};

}  // namespace engine

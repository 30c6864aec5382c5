#include "spider/Motion.h"

#include <exception>

#include "core/PlayerPrefs.h"

namespace Spider::Motion {

namespace {
// A store that cannot be read leaves the game at its normal pace.
int Read(const char* key, int otherwise) {
    try {
        return core::PlayerPrefs::GetInt(key, otherwise);
    } catch (const std::exception&) {
        return otherwise;
    }
}
}  // namespace

bool Reduced() { return Read(kReduceMotion, 0) == 1; }

int Speed() {
    const int s = Read("_AnimationSpeed", 1);
    return s >= 0 && s <= 2 ? s : 1;
}

float PauseSeconds(int speed) { return speed == 0 ? 0.9f : speed == 2 ? 0.3f : 0.6f; }

float StepSeconds(int speed) { return speed == 0 ? 0.375f : speed == 2 ? 0.125f : 0.25f; }

float GlideSpeedLimit(int speed) { return speed == 0 ? 1500.0f : speed == 2 ? 2500.0f : 2000.0f; }

}  // namespace Spider::Motion

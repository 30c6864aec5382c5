#include "engine/headless/HeadlessBackend.h"

namespace engine {

Vec2 HeadlessBackend::WindowSize() const {
    if (windowSize_.x > 0 && windowSize_.y > 0) return windowSize_;
    return platform_.orientation == ScreenOrientation::Portrait ? Vec2{720, 1280} : Vec2{1280, 720};
}

}  // namespace engine

#pragma once
// Tells the player, once the first table is up, that the preference file could
// not be read: the damaged file was kept (and where), and the game started
// afresh. Lives beside the game manager, so it outlasts the loading screen.
#include <string>

#include "engine/View.h"

namespace app {

class DamagedStoreNotice : public engine::Behaviour {
public:
    // The phrase keys of the message; the text's "{0}" is where the file was kept.
    static constexpr const char* kHeaderKey = "Store_DamagedHeader";
    static constexpr const char* kTextKey = "Store_DamagedText";

    explicit DamagedStoreNotice(std::string keptAs) : keptAs_(std::move(keptAs)) {}
    void Update() override;
    bool told() const { return told_; }

private:
    std::string keptAs_;
    int settledFrames_ = 0;
    bool told_ = false;
};

}  // namespace app

#include "app/DamagedStoreNotice.h"

#include "core/GameManager.h"
#include "engine/Runtime.h"
#include "game/GameManagerSPDR.h"
#include "spider/BoardSPDR.h"
#include "text/LocalizationManager.h"
#include "ui/DialogControl.h"

namespace app {

void DamagedStoreNotice::Update() {
    if (told_ || keptAs_.empty()) return;
    auto* rt = engine::Runtime::Instance();
    auto* gm = core::GameManager::instance;
    Spider::BoardSPDR* board = gm ? Spider::Game(gm)->board : nullptr;
    // On the first table once it has settled (its own start, the first run's
    // help, has had its frame), over whatever it shows.
    if (!rt || rt->scenes().IsLoading() || !board || !board->Views().dialog || board->Busy() ||
        board->Views().dialog->IsOpen()) {
        settledFrames_ = 0;
        return;
    }
    if (++settledFrames_ < 2) return;
    told_ = true;
    std::string text = Spider::Phrase(kTextKey);
    if (const size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, keptAs_);
    board->Views().dialog->ShowHeader(text, Spider::Phrase(kHeaderKey), false, false, nullptr);
}

}  // namespace app

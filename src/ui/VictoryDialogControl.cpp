#include "ui/VictoryDialogControl.h"

#include "core/GameManager.h"
#include "core/PlayerPrefs.h"
#include "game/GameManagerSPDR.h"
#include "settings/KeySPDR.h"
#include "text/LocalizationManager.h"
#include "ui/DialogKey.h"

namespace Spider {

bool VictoryDialogControl::AnyResultSetting() {
    for (const char* key : {KeySPDR::_IsTimerEnablied, KeySPDR::_IsMovesEnabled, KeySPDR::_IsPointsEnablied,
                            KeySPDR::_ShowIndicators})
        if (core::PlayerPrefs::GetInt(key, 0) == 1) return true;
    return false;
}

void VictoryDialogControl::Refresh(bool isXpEnabled) {
    if (!gm) SetGameManagerLink();
    resultsShown_ = AnyResultSetting();
    for (engine::View* box : resultsBoxes)
        if (box) box->SetActive(resultsShown_);
    if (coinsBox) coinsBox->SetActive(isXpEnabled);
    if (victoryText) {
        victoryText->SetActive(!resultsShown_);
        const std::string key = DialogKey::VictoryMessage;
        victoryText->text =
            (gm && Game(gm)->localizationManager) ? Game(gm)->localizationManager->GetPhrase(key) : key;
    }
}

}  // namespace Spider

#include "services/ErrorsHandlerManager.h"

#include "core/FadeAnimator.h"
#include "core/GameLoader.h"
#include "core/GameManager.h"
#include "core/PanelControl.h"
#include "core/PlayerPrefs.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "game/GameManagerSPDR.h"
#include "services/AnalyticsManager.h"
#include "spider/BoardSPDR.h"
#include "text/LocalizationManager.h"
#include "ui/DialogControl.h"

namespace Spider {

void ErrorsHandlerManager::Initialize() {
    SetGameManagerLink();
    inProcess = false;
    if (gm && gm->loader) gm->loader->incrementSliderEvent.Invoke();
}

std::string ErrorsHandlerManager::LogTypeName(int type) {
    switch (type) {
        case 0:
            return "Error";
        case 1:
            return "Assert";
        case 2:
            return "Warning";
        case 3:
            return "Log";
        case 4:
            return "Exception";
        default:
            return "Log";
    }
}

// The stored form of a time stamp, read back by the screens (TextForms::ReadStamp).
std::string ErrorsHandlerManager::NowText() { return engine::GameClock().LocalText("%Y-%m-%d %H:%M:%S"); }

std::string ErrorsHandlerManager::ErrorText(const std::string& logString) const {
    core::GameManager* g = gm ? gm : core::GameManager::instance;
    auto phrase = [g](const char* key) {
        return (g && Game(g)->localizationManager) ? Game(g)->localizationManager->GetPhrase(key)
                                                   : std::string(key);
    };
    return phrase(ErrorKey::Header) + "\n" + logString + "\n" + phrase(ErrorKey::PleaseSendAMessage);
}

DialogControl* ErrorsHandlerManager::ErrorDialog() const {
    core::GameManager* g = gm ? gm : core::GameManager::instance;
    if (paretn)
        if (auto* d = dynamic_cast<DialogControl*>(paretn->dialogControl)) return d;
    return (g && Game(g)->board) ? Game(g)->board->Views().dialog : nullptr;
}

void ErrorsHandlerManager::HandleException(const std::string& logString, const std::string& stackTrace,
                                           int type) {
    ++reported;
    const engine::LogLevel level =
        type == 0 || type == 4 ? engine::LogLevel::Error : engine::LogLevel::Warning;
    engine::Log::Write(level, logString + " " + stackTrace);
    // Storing must not fail the report: a broken store is written to the log only.
    try {
        core::PlayerPrefs::SetString(ErrorKey::LastError, stackTrace);
        core::PlayerPrefs::SetString(ErrorKey::LastDate, NowText());
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[HandleException] the failure could not be stored: ") + e.what());
    }
    // The analytics error event. A failure while sending it is reported here again
    // (by the analytics, as a warning): that report is stored like any other but
    // sends no event, so a broken analytics never turns one error into a chain.
    if (sendingErrorEvent_) {
        ++chainsEnded;
    } else if (AnalyticsManager* analytics = AnalyticsManager::Of(gm)) {
        sendingErrorEvent_ = true;
        try {
            analytics->ErrorEvent(logString, LogTypeName(type));
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("[HandleException] the error event failed: ") + e.what());
        }
        sendingErrorEvent_ = false;
    }
    // One error dialog at a time; warnings only leave their trace.
    if (type != core::LogError || inProcess) return;
    try {
        DialogControl* dialog = ErrorDialog();
        if (!dialog) return;
        inProcess = true;
        dialog->ShowError(ErrorText(logString), this);
    } catch (const std::exception& e) {
        inProcess = false;
        engine::Log::Error(std::string("[HandleException] the error dialog could not be shown: ") + e.what());
    }
}

void ErrorsHandlerManager::ReturnDialogResult(bool) {
    // The steps are tried twice, the second time with the link taken afresh;
    // the answer ends either way, so the next error can open the dialog again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            StartOver();
            break;
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("[ErrorsHandlerManager.ReturnDialogResult] error = ") + e.what());
            SetGameManagerLink();
        }
    }
    inProcess = false;
}

void ErrorsHandlerManager::StartOver() {
    if (auto* rt = engine::Runtime::Instance()) rt->time().timeScale = 1;
    BoardSPDR* board = gm ? Game(gm)->board : nullptr;
    if (!board) {
        // No table is open: the saved game of the current rule is given up all
        // the same, so the next table deals afresh.
        core::PlayerPrefs::SetString(
            "_currentDealID_" + std::to_string(core::PlayerPrefs::GetInt("_Rule", 0)), "");
        return;
    }
    board->DeleteSaves();
    board->Hide();
    // A fresh table comes in through the screen's shade.
    board->PrepareBoard();
    core::FadeAnimator* shade = gm->GetCurAnimation();
    if (shade)
        shade->FadeInFadeOut(nullptr, board->view());
    else if (board->view())
        board->view()->SetActive(true);
}

}  // namespace Spider

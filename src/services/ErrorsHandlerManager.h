#pragma once
// The one place failures are reported: keeps the last failure and its date in
// the store, writes it to the log, sends the analytics error event and, for a
// real error, opens the error dialog, whose answer throws the saved game away
// so that a game whose state caused the error starts fresh.
#include <string>

#include "core/ErrorReporter.h"
#include "core/GameComponent.h"
#include "ui/DialogResult.h"

namespace core {
class PanelControl;
}

namespace Spider {

class DialogControl;

struct ErrorKey {
    static constexpr const char* LastError = "_Errors_LastError";
    static constexpr const char* LastDate = "_Errors_LastDate";
    // The first and last lines of the error dialog.
    static constexpr const char* Header = "_Errors_header";
    static constexpr const char* PleaseSendAMessage = "_Errors_pleaseSendAMessage";
};

class ErrorsHandlerManager : public core::GameComponent, public core::ErrorReporter, public IDialogResult {
public:
    bool inProcess = false;                // an error dialog is open
    core::PanelControl* paretn = nullptr;  // the panel whose dialog shows the errors (else the board's)

    void Initialize();
    void HandleException(const std::string& logString, const std::string& stackTrace, int type) override;
    // The answer of the error dialog: normal game speed, the saved game deleted
    // and a fresh table, then the next error may open the dialog again.
    void ReturnDialogResult(bool isOk) override;

    // The error dialog's text for a tag.
    std::string ErrorText(const std::string& logString) const;
    // The dialog errors are shown in, or null when the screen has none.
    DialogControl* ErrorDialog() const;
    // The name of a log type ("Error", "Assert", "Warning", "Log", "Exception").
    static std::string LogTypeName(int type);
    // The local date and time as it is stored, in a form that does not follow
    // the language ("2026-12-22 23:05:09"); the screens show it in the player's.
    static std::string NowText();

    int reported = 0;     // reports of this run
    int chainsEnded = 0;  // reports that came back while their error event was being sent

private:
    bool sendingErrorEvent_ = false;
    void StartOver();
};

}  // namespace Spider

#pragma once
// The cloud backup screen: the player's identifier, the address of the WebDAV
// folder with its user name and password, three buttons (back up, restore,
// exit) and a result text that grows line by line. A second device finds the
// backup of the first by that device's identifier: typed into its own field,
// looked up, and restored after the player has confirmed it; the device then
// goes on under that identifier.
#include <optional>
#include <string>

#include "core/PanelControl.h"
#include "engine/Widgets.h"
#include "services/CloudDataService.h"
#include "ui/DialogResult.h"

namespace Spider {

class DialogControl;

struct CloudDataKeys {
    static constexpr const char* Caption = "_CloudData_Caption";
    static constexpr const char* Save = "_CloudData_Save";
    static constexpr const char* Restore = "_CloudData_Restore";
    static constexpr const char* Exit = "Dialog_Exit";
    static constexpr const char* ID = "_CloudData_ID";
    static constexpr const char* NoDataOnServer = "_CloudData_NoDataOnServer";
    static constexpr const char* Error = "_CloudData_Error";
    static constexpr const char* isSaved = "_CloudData_isSaved";
    static constexpr const char* isLastSaved = "_CloudData_isLastSaved";
    static constexpr const char* isRestored = "_CloudData_isRestored";
    // The fields of the cloud folder and the failures the player can mend.
    static constexpr const char* Address = "_CloudData_Address";
    static constexpr const char* User = "_CloudData_User";
    static constexpr const char* Password = "_CloudData_Password";
    static constexpr const char* NoAddress = "_CloudData_NoAddress";
    static constexpr const char* NotSecure = "_CloudData_NotSecure";
    static constexpr const char* WrongCredentials = "_CloudData_WrongCredentials";
    static constexpr const char* Refused = "_CloudData_Refused";
    // Restoring the backup of another device by its identifier.
    static constexpr const char* OtherId = "_CloudData_OtherId";
    static constexpr const char* OtherIdHint = "_CloudData_OtherIdHint";
    static constexpr const char* RestoreOther = "_CloudData_RestoreOther";
    static constexpr const char* BadId = "_CloudData_BadId";
    static constexpr const char* OwnId = "_CloudData_OwnId";
    static constexpr const char* UnknownId = "_CloudData_UnknownId";
    static constexpr const char* BadBackup = "_CloudData_BadBackup";
    static constexpr const char* ConfirmHeader = "_CloudData_ConfirmHeader";
    static constexpr const char* ConfirmOther = "_CloudData_ConfirmOther";
    static constexpr const char* NothingChanged = "_CloudData_NothingChanged";
    static constexpr const char* IdTaken = "_CloudData_IdTaken";
    // The player's own backup cannot be read; a backup replaces it.
    static constexpr const char* Unreadable = "_CloudData_Unreadable";
    // The last backup was never confirmed (the screen or the game closed first, or it failed then).
    static constexpr const char* LastSaveFailed = "_CloudData_LastSaveFailed";
    // Why Back up and Restore wait: the backup is switched off, or the cloud's
    // answer is on its way.
    static constexpr const char* SwitchedOff = "_CloudData_SwitchedOff";
    static constexpr const char* Reading = "_CloudData_Reading";
    static constexpr const char* Saving = "_CloudData_Saving";
};

class CloudDataPanel : public core::PanelControl, public IDialogResult {
public:
    engine::TextView* header = nullptr;
    engine::TextView* resultText = nullptr;
    engine::ButtonView* btnSave = nullptr;
    engine::ButtonView* btnRestore = nullptr;
    engine::ButtonView* btnExit = nullptr;
    engine::InputFieldView* inputAddress = nullptr;
    engine::InputFieldView* inputUser = nullptr;
    engine::InputFieldView* inputPassword = nullptr;
    engine::TextView* labelAddress = nullptr;
    engine::TextView* labelUser = nullptr;
    engine::TextView* labelPassword = nullptr;
    engine::InputFieldView* inputOtherId = nullptr;  // the identifier of another device
    engine::TextView* labelOtherId = nullptr;
    engine::ButtonView* btnRestoreOther = nullptr;
    DialogControl* dialog = nullptr;            // asks before the statistics are replaced
    core::PanelControl* parentPanel = nullptr;  // the panel to return to (else the previous scene)
    CloudDataService* storageService = nullptr;
    bool _inProcess = false;
    // The room of the result box: lines, and characters a line holds before it
    // wraps. The identifier's line stays on top; the newest lines fill the rest.
    size_t resultLines = 7;
    size_t resultLineChars = 80;

    void Start() override { Show(); }
    void Show() override;
    void Enable() override;
    void Initialize() override;
    void Localize();
    void InitServerData();
    void OnSaveClick();
    void OnRestoreClick();
    void OnExitClick();
    void OnCloudReadEvent();
    void OnCloudSaveEvent();
    void OnCloudErrorEvent();
    void OnCloudNoDataEvent();
    // The stored record cannot be read: told, backing up allowed, restoring not.
    void OnCloudUnreadableEvent();
    // Looks up the backup of the identifier in inputOtherId and, when there is
    // one, asks whether to restore it.
    void OnRestoreOtherClick();
    // The confirmation's answer: restores the backup found and takes its identifier.
    void ReturnDialogResult(bool isOk) override;
    ~CloudDataPanel() override;

    // The whole result text (the screen shows its last lines).
    const std::string& Result() const { return result_; }

private:
    void Append(const std::string& line);
    void SetResult(const std::string& text);
    // A field the player changed: kept in the store, then the cloud is asked again.
    void OnFieldEdited(const char* key, const std::string& value);
    void SetCloudButtons(bool save, bool restore);
    // The line that tells the player why the cloud failed last.
    std::string FailureLine() const;
    std::string IdLine(const std::string& id) const;
    std::string result_;
    // The backup of another device waiting for the player's answer, and its identifier.
    std::optional<UserDataObject> pending_;
    std::string pendingId_;
    bool listening_ = false;
};

}  // namespace Spider

#pragma once
// The cloud backup screen: the player's identifier, the address of the WebDAV
// folder with its user name and password, three buttons (back up, restore,
// exit) and a result text that grows line by line.
#include <string>

#include "core/PanelControl.h"
#include "engine/Widgets.h"

namespace Spider {

class CloudDataService;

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
};

class CloudDataPanel : public core::PanelControl {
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
    core::PanelControl* parentPanel = nullptr;  // the panel to return to (else the previous scene)
    CloudDataService* storageService = nullptr;
    bool _inProcess = false;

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
    ~CloudDataPanel() override;

    // The whole result text (the screen shows its last lines).
    const std::string& Result() const { return result_; }

private:
    void Append(const std::string& line);
    void SetResult(const std::string& text);
    // A field the player changed: kept in the store, then the cloud is asked again.
    void OnFieldEdited(const char* key, const std::string& value);
    std::string result_;
    bool listening_ = false;
};

}  // namespace Spider

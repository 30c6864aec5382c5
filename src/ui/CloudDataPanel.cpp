/*
 * Runs the cloud backup panel: it edits the server settings, saves and restores the player's
 * statistics, and takes over another device's backup. A click starts work in storageService, and
 * the handlers added in Initialize report its outcome as lines in the result box and set the
 * buttons. _inProcess keeps a second save or restore from starting while one is under way, and
 * dataIsLoaded tells whether the record in userData can be used. Another device's record waits in
 * pending_ until the player answers the dialog.
 */
#include "ui/CloudDataPanel.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "core/GameManager.h"
#include "core/PlayerPrefs.h"
#include "engine/Log.h"
#include "game/GameManagerSPDR.h"
#include "progress/StatisticsManager.h"
#include "services/CloudDataService.h"
#include "services/CloudManager.h"
#include "services/CloudPassword.h"
#include "services/DefaultSettingsKeys.h"
#include "services/LoginManager.h"
#include "text/LocalizationManager.h"
#include "text/TextForms.h"
#include "ui/DialogControl.h"

namespace Spider {

namespace {

// Changes the text in place, the first occurrence only; a phrase without the marker is left as it
// is.
void Replace(std::string& text, const std::string& what, const std::string& with) {
    const auto at = text.find(what);
    if (at != std::string::npos) text.replace(at, what.size(), with);
}

// The characters of a UTF-8 text.
size_t Characters(const std::string& text) {
    size_t n = 0;
    // Continuation bytes have the form 10xxxxxx and are skipped, so each character counts once by
    // its first byte: "é" is C3 A9, where C3 counts and A9 does not.
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

// What the result box shows: the first line (the player's identifier) and the
// blank one under it always, then as many of the newest lines as fit `rows`
// lines of `width` characters once wrapped.
std::string ShownLines(const std::string& text, size_t rows, size_t width) {
    std::vector<std::string> lines;
    std::stringstream ss(text);
    std::string line;
    while (std::getline(ss, line)) lines.push_back(line);
    auto height = [width](const std::string& l) {
        // Division rounded up: 85 characters at a width of 40 give (85 + 39) / 40 = 3 rows. An
        // empty line still takes one row, and a width of 0 counts each line as one row instead of
        // dividing by zero.
        return width == 0 ? size_t{1} : std::max<size_t>(1, (Characters(l) + width - 1) / width);
    };
    const size_t pinned = std::min<size_t>(2, lines.size());
    size_t used = 0;
    for (size_t i = 0; i < pinned; ++i) used += height(lines[i]);
    // Walks back from the newest line and stops at the first that does not fit, so the lines shown
    // have no gap among them. With 6 rows, 2 of them pinned, and newest heights 1, 2, 2, it takes
    // 1 and 2 (5 rows used) and stops, since 7 is over 6. The pinned lines stay even when they
    // alone exceed the rows.
    size_t from = lines.size();
    while (from > pinned && used + height(lines[from - 1]) <= rows) used += height(lines[--from]);
    std::string out;
    for (size_t i = 0; i < pinned; ++i) out += lines[i] + "\n";
    for (size_t i = from; i < lines.size(); ++i) out += lines[i] + "\n";
    return out;
}

void SetPressable(engine::ButtonView* b, bool on) {
    if (b) b->interactable = on;
}

}  // namespace

CloudDataPanel::~CloudDataPanel() {
    // The pointer is cleared only if it still names this panel; a panel registered later keeps its
    // place.
    if (gm && Game(gm)->cloudManager && Game(gm)->cloudManager->Panel == this)
        Game(gm)->cloudManager->Panel = nullptr;
}

void CloudDataPanel::Show() {
    Initialize();
    if (view()) view()->SetActive(true);
}

void CloudDataPanel::Enable() { Show(); }

void CloudDataPanel::Initialize() {
    // Show calls Initialize each time, but the handlers may be added only once, or one click would
    // act several times. The base Initialize still runs at every call.
    const bool first = !listening_;
    core::PanelControl::Initialize();
    if (first) {
        listening_ = true;
        if (gm && Game(gm)->cloudManager) Game(gm)->cloudManager->Panel = this;
        if (btnExit) btnExit->onClick.Add([this] { OnExitClick(); });
        if (btnSave) btnSave->onClick.Add([this] { OnSaveClick(); });
        if (btnRestore) btnRestore->onClick.Add([this] { OnRestoreClick(); });
        if (btnRestoreOther) btnRestoreOther->onClick.Add([this] { OnRestoreOtherClick(); });
        if (dialog) dialogControl = dialog;
        SetCloudButtons(false, false);
        Localize();
        _inProcess = false;
        if (storageService) {
            storageService->cloudReadEvent.Add([this] { OnCloudReadEvent(); });
            storageService->cloudSaveEvent.Add([this] { OnCloudSaveEvent(); });
            storageService->cloudErrorEvent.Add([this] { OnCloudErrorEvent(); });
            storageService->cloudNoDataEvent.Add([this] { OnCloudNoDataEvent(); });
            storageService->cloudUnreadableEvent.Add([this] { OnCloudUnreadableEvent(); });
        }
        // The fields show what is kept; the password never in the clear.
        const std::pair<engine::InputFieldView*, const char*> fields[] = {
            {inputAddress, ServiceKeys::CloudUrl},
            {inputUser, ServiceKeys::CloudUser},
            {inputPassword, ServiceKeys::CloudPassword}};
        for (const auto& [field, key] : fields) {
            if (!field) continue;
            // Comparing through std::string compares the characters of the keys, not the addresses
            // of the two pointers.
            const bool password = key == std::string(ServiceKeys::CloudPassword);
            // The text is set before the handler is added, so filling the field here cannot reach
            // OnFieldEdited.
            field->SetText(password ? CloudPassword::Get() : core::PlayerPrefs::GetString(key, ""));
            field->onEndEdit.Add([this, key = key](const std::string& v) { OnFieldEdited(key, v); });
        }
        if (inputPassword) inputPassword->masked = true;
        if (inputOtherId) inputOtherId->placeholder = Phrase(CloudDataKeys::OtherIdHint);
    }
    // A record already loaded is kept along with the result text. Otherwise every showing asks the
    // service again, which is also how the panel tries anew after an error.
    if (storageService && storageService->dataIsLoaded) return;
    InitServerData();
}

// Fills the texts of whichever views exist; a missing button, caption or label is passed over.
void CloudDataPanel::Localize() {
    if (header) header->text = Phrase(CloudDataKeys::Caption);
    const std::pair<engine::ButtonView*, const char*> buttons[] = {
        {btnSave, CloudDataKeys::Save},
        {btnRestore, CloudDataKeys::Restore},
        {btnExit, CloudDataKeys::Exit},
        {btnRestoreOther, CloudDataKeys::RestoreOther}};
    for (const auto& [b, key] : buttons)
        if (b && b->Caption()) b->Caption()->text = Phrase(key);
    const std::pair<engine::TextView*, const char*> labels[] = {{labelAddress, CloudDataKeys::Address},
                                                                {labelUser, CloudDataKeys::User},
                                                                {labelPassword, CloudDataKeys::Password},
                                                                {labelOtherId, CloudDataKeys::OtherId}};
    for (const auto& [t, key] : labels)
        if (t) t->text = Phrase(key);
}

void CloudDataPanel::SetResult(const std::string& text) {
    // The full text is kept in result_ and only the view gets the shortened one. Append therefore
    // always builds on the whole text, and the lines to show are chosen afresh each time.
    result_ = text;
    if (resultText) resultText->text = ShownLines(result_, resultLines, resultLineChars);
}

void CloudDataPanel::Append(const std::string& line) { SetResult(result_ + line); }

std::string CloudDataPanel::IdLine(const std::string& id) const {
    // Ends with a line holding one space, so the identifier and the gap make up the two lines that
    // ShownLines pins at the top.
    return TextForms::Labelled(Phrase(CloudDataKeys::ID), id) + "\n \n";
}

// Three states are in use: both off while waiting or after an error, save alone when there is no
// usable backup to restore, and both on once a record is read or saved.
void CloudDataPanel::SetCloudButtons(bool save, bool restore) {
    SetPressable(btnSave, save);
    SetPressable(btnRestore, restore);
    // Another device's backup can be looked for wherever this one's can be written.
    SetPressable(btnRestoreOther, save);
}

void CloudDataPanel::InitServerData() {
    if (!storageService) return;
    // Runs in steps, each of which can end it: a failed start goes to the error handler, and a
    // backup that is switched off stops before any reading. SetResult starts the text anew with
    // the identifier; what follows is appended.
    storageService->Initialize([this](bool ok) {
        if (!ok) return OnCloudErrorEvent();
        SetResult(IdLine(storageService->PlayerId()));
        // A backup that was never confirmed is not left untold.
        if (CloudDataService::TakeUnconfirmedSave()) Append(Phrase(CloudDataKeys::LastSaveFailed) + "\n");
        // With the backup switched off only the identifier is shown, and why
        // the buttons wait.
        if (!gm || !Game(gm)->cloudManager || !Game(gm)->cloudManager->isEnable)
            return Append(Phrase(CloudDataKeys::SwitchedOff) + "\n");
        Append(Phrase(CloudDataKeys::Reading) + "\n");
        // The buttons are not turned on here; that is left to the handlers of the cloud events.
        storageService->GetUserData();
    });
}

// Stores an edited setting and starts over with it. An unchanged value returns early, so merely
// leaving a field does not cause a new read. The password goes through CloudPassword on both
// reading and writing, not through PlayerPrefs directly as the other fields do.
void CloudDataPanel::OnFieldEdited(const char* key, const std::string& value) {
    if (key == std::string(ServiceKeys::CloudPassword)) {
        if (CloudPassword::Get() == value) return;
        CloudPassword::Set(value);
    } else {
        if (core::PlayerPrefs::GetString(key, "") == value) return;
        core::PlayerPrefs::SetString(key, value);
    }
    // Another folder or other credentials: what was read no longer holds.
    if (storageService) storageService->dataIsLoaded = false;
    _inProcess = false;
    SetCloudButtons(false, false);
    InitServerData();
}

void CloudDataPanel::OnSaveClick() {
    if (_inProcess) return;
    _inProcess = true;
    try {
        if (!storageService || !storageService->userData) {
            // With no record to write into, the click only starts the service and gives the flag
            // back; nothing is saved by it.
            if (storageService) storageService->Initialize(nullptr);
            _inProcess = false;
            return;
        }
        // The record in memory is brought up to date first, because SaveDataToServer is given no
        // data of its own.
        storageService->userData->lastUpdate = TodayRecordDate();
        storageService->userData->StatisticsString = gm && Game(gm)->statisticsManager
                                                         ? Game(gm)->statisticsManager->GetStatisticsString()
                                                         : std::string();
        // Save and restore wait for the cloud's answer; it tells through the notifications.
        SetCloudButtons(false, false);
        Append(Phrase(CloudDataKeys::Saving) + "\n");
        // _inProcess stays set after this call; OnCloudSaveEvent or OnCloudErrorEvent clears it.
        storageService->SaveDataToServer();
    } catch (const std::exception& e) {
        // The details go to the log only. The player sees the line chosen by FailureLine, and the
        // error handler clears _inProcess.
        engine::Log::Warning(std::string("[OnSaveClick] ") + e.what());
        OnCloudErrorEvent();
    }
}

void CloudDataPanel::OnRestoreClick() {
    if (_inProcess || !storageService) return;
    _inProcess = true;
    auto restore = [this] {
        // Checked inside the lambda, since it may also run after a load, which need not have
        // brought a record.
        if (!storageService->dataIsLoaded || !storageService->userData) return;
        // A copy, so the date told at the end belongs to the very record that was restored,
        // whatever becomes of userData meanwhile.
        const UserDataObject record = *storageService->userData;
        // The whole record is checked first: it is restored all, or nothing of it.
        std::string why;
        if (!storageService->RestoreStatistics(record, &why)) {
            engine::Log::Warning("[OnRestoreClick] the stored statistics are refused: " + why);
            return Append(Phrase(CloudDataKeys::Unreadable) + "\n");
        }
        std::string line = Phrase(CloudDataKeys::isRestored);
        // The stored date is turned into the player's form: "23.12.2026" shows as "23/12/2026" in
        // the English one.
        Replace(line, "{a}", TextForms::ShownRecordDate(record.lastUpdate));
        Append(line + "\n");
    };
    // With the record at hand the restore runs at once and the flag is released first. Otherwise
    // the same lambda is handed to the load, with the flag still set.
    if (storageService->dataIsLoaded) {
        _inProcess = false;
        restore();
    } else {
        storageService->LoadDataFromServer(restore);
    }
}

void CloudDataPanel::OnExitClick() {
    // A panel opened from another one is only hidden, so its handlers stay in place and its text
    // is kept for the next showing; the parent is then enabled again. Without a parent the exit
    // acts as the escape key does.
    if (parentPanel) {
        if (view()) view()->SetActive(false);
        parentPanel->Enable();
        return;
    }
    EscapePressed();
}

void CloudDataPanel::OnCloudReadEvent() {
    std::string line = Phrase(CloudDataKeys::isLastSaved);
    Replace(line, "{a}",
            TextForms::ShownRecordDate(
                storageService && storageService->userData ? storageService->userData->lastUpdate : ""));
    Append(line + "\n");
    _inProcess = false;
    SetCloudButtons(true, true);
}

void CloudDataPanel::OnCloudNoDataEvent() {
    Append(Phrase(CloudDataKeys::NoDataOnServer) + "\n");
    SetCloudButtons(true, false);
}

void CloudDataPanel::OnCloudUnreadableEvent() {
    Append(Phrase(CloudDataKeys::Unreadable) + "\n");
    _inProcess = false;
    // A record that cannot be read leaves nothing to restore, but a new backup may still be
    // written.
    SetCloudButtons(true, false);
}

void CloudDataPanel::OnCloudSaveEvent() {
    // Told once both keys are stored (the analytics hear of it from the backup itself).
    Append(
        TextForms::Labelled(Phrase(CloudDataKeys::isSaved),
                            TextForms::ShownRecordDate(storageService ? storageService->lastSavedDate : "")) +
        "\n");
    _inProcess = false;
    // The record just saved is itself something to restore, so both buttons open.
    SetCloudButtons(true, true);
}

std::string CloudDataPanel::FailureLine() const {
    using F = CloudDataService::Failure;
    // Without a service the reason is None, which ends in the general error line below.
    const F why = storageService ? storageService->lastFailure : F::None;
    std::string line;
    switch (why) {
        case F::NoAddress:
            return Phrase(CloudDataKeys::NoAddress);
        case F::NotSecure:
            return Phrase(CloudDataKeys::NotSecure);
        case F::WrongCredentials:
            return Phrase(CloudDataKeys::WrongCredentials);
        case F::Refused:
            line = Phrase(CloudDataKeys::Refused);
            // This reason can only have come from storageService, so the pointer is not null here.
            // A status of 403 puts "403" in place of the marker.
            Replace(line, "{a}", std::to_string(storageService->lastStatus));
            return line;
        default:
            return Phrase(CloudDataKeys::Error);
    }
}

void CloudDataPanel::OnCloudErrorEvent() {
    Append(FailureLine() + "\n");
    _inProcess = false;
    SetCloudButtons(false, false);
    // Leaving must stay possible when the cloud cannot be used.
    SetPressable(btnExit, true);
    // Makes the next Show ask the service again instead of stopping at the loaded check.
    if (storageService) storageService->dataIsLoaded = false;
}

void CloudDataPanel::OnRestoreOtherClick() {
    if (_inProcess || !storageService) return;
    // The typed text is first made into an identifier and then checked. Both refusals below return
    // before _inProcess is set, so they have nothing to release.
    const std::string id = LoginManager::IdentifierFromText(inputOtherId ? inputOtherId->text() : "");
    if (!LoginManager::IsAnonymousId(id)) return Append(Phrase(CloudDataKeys::BadId) + "\n");
    if (storageService->PlayerId() == id) return Append(Phrase(CloudDataKeys::OwnId) + "\n");
    _inProcess = true;
    storageService->RetrieveRecordOf(
        id, [this, id](CloudDataService::Lookup found, std::optional<UserDataObject> record) {
            // Released ahead of all the outcomes, so none of the returns below can leave the panel
            // locked.
            _inProcess = false;
            using L = CloudDataService::Lookup;
            if (found == L::NotFound) return Append(Phrase(CloudDataKeys::UnknownId) + "\n");
            if (found == L::Failed) return Append(FailureLine() + "\n");
            // An answer without a record is treated as a bad backup, so pending_ is never filled
            // from nothing.
            if (found == L::BadRecord || !record) return Append(Phrase(CloudDataKeys::BadBackup) + "\n");
            pending_ = std::move(record);
            // The identifier is kept with its record, because the input field may be edited before
            // the dialog is answered.
            pendingId_ = id;
            std::string question = Phrase(CloudDataKeys::ConfirmOther);
            Replace(question, "{a}", TextForms::ShownRecordDate(pending_->lastUpdate));
            // Nothing is replaced without the player's yes.
            if (dialog)
                dialog->ShowHeader(question, Phrase(CloudDataKeys::ConfirmHeader), true, false, this, true);
        });
}

void CloudDataPanel::ReturnDialogResult(bool isOk) {
    // An answer with no record waiting belongs to no question of this panel and is ignored.
    if (!pending_) return;
    const UserDataObject record = *pending_;
    const std::string id = pendingId_;
    // Cleared before the answer is looked at, so a yes, a no or a refused record all end the
    // question, and a second answer finds nothing to act on.
    pending_.reset();
    pendingId_.clear();
    if (!isOk) return Append(Phrase(CloudDataKeys::NothingChanged) + "\n");
    if (!storageService) return;
    std::string why;
    // The statistics go first. If they are refused, the device keeps its own identifier and
    // userData is not replaced.
    if (!storageService->RestoreStatistics(record, &why)) {
        engine::Log::Warning("[OnRestoreOtherClick] the stored statistics are refused: " + why);
        return Append(Phrase(CloudDataKeys::BadBackup) + "\n");
    }
    // From now on this device is that player: its backups go to the same folder.
    storageService->AdoptIdentifier(id);
    storageService->userData = record;
    // Set after the copy above, which would otherwise overwrite it with the identifier stored in
    // the record.
    storageService->userData->userID = id;
    // The record now in userData counts as read, so the next Show keeps it and the text below.
    storageService->dataIsLoaded = true;
    if (inputOtherId) inputOtherId->SetText("");
    std::string restored = Phrase(CloudDataKeys::isRestored);
    Replace(restored, "{a}", TextForms::ShownRecordDate(record.lastUpdate));
    // The text is replaced, not appended to, because its pinned first line still names the former
    // identifier.
    SetResult(IdLine(id) + restored + "\n" + Phrase(CloudDataKeys::IdTaken) + "\n");
    SetCloudButtons(true, true);
}

}  // namespace Spider

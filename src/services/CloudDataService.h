#pragma once
// The cloud store of the statistics backup: a WebDAV folder (PUT, GET, MKCOL)
// named by the player's identifier under the address the player gave, over
// HTTPS with basic authentication. Each cloud key is one resource,
// "<address>/<player id>/<key>.json". Every call returns at once; its outcome
// arrives between frames through the four notifications.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/GameComponent.h"
#include "engine/Event.h"

namespace Spider {

namespace net {
class HttpClient;
struct HttpResponse;
}  // namespace net

// The cloud record.
struct UserDataObject {
    std::string userID;
    std::string userName;
    std::string StatisticsString;
    std::string AchievementsString;
    std::string lastUpdate;  // "dd.MM.yyyy"

    // The record as JSON text: the five fields in their order, all texts.
    std::string ToJsonText() const;
    // Throws when the record is not an object or a field is not a text; a lacking field stays empty.
    static UserDataObject FromJson(const nlohmann::json& j);
};

// The text of a cloud key in the number-or-text form: a whole number as an
// integer, else a number as a floating-point number, else the text.
nlohmann::json NumberOrText(const std::string& text);
// A date in the record's form, "dd.MM.yyyy".
std::string RecordDate(int year, int month, int day);
// Today's local date in that form.
std::string TodayRecordDate();
// Whether a statistics text reads back whole (every entry has its four parts and
// an integer value), so that a restore from it cannot stop halfway.
bool StatisticsTextReads(const std::string& statistics);

class CloudDataService : public core::GameComponent {
public:
    // NotSecure: the address is not https, and credentials never travel in the clear.
    enum class Failure { None, NoAddress, NotSecure, WrongCredentials, Unreachable, Refused, BadRecord };

    std::optional<UserDataObject> userData;
    bool dataIsLoaded = false;
    engine::Event<> cloudReadEvent, cloudSaveEvent, cloudErrorEvent, cloudNoDataEvent;
    // Why the last cloudErrorEvent was raised.
    Failure lastFailure = Failure::None;
    long lastStatus = 0;

    // The transfers used (the game manager's when null) and the time-out of each.
    net::HttpClient* client = nullptr;
    long timeoutMs = 10000;

    // Signs in (anonymously, on the device) and makes a fresh userData of the
    // player; `done` hears whether that worked.
    void Initialize(const std::function<void(bool ok)>& done);
    // Reads one key; `done` gets the record, or none (after cloudNoDataEvent or cloudErrorEvent).
    void RetrieveSpecificData(const std::string& key,
                              const std::function<void(std::optional<nlohmann::json>)>& done);
    // Reads "userData" into userData; raises cloudReadEvent when one was read.
    void LoadDataFromServer(const std::function<void()>& done = nullptr);
    void GetUserData(const std::function<void()>& done = nullptr) { LoadDataFromServer(done); }
    // Writes a key, overwriting what is stored; a refusal raises cloudErrorEvent.
    void ForceSaveObjectData(const std::string& key, const UserDataObject& record);
    void ForceSaveSingleData(const std::string& key, const std::string& text);
    // Makes the player's folder when it is not there, then writes "userData" and
    // "userName" side by side; raises cloudSaveEvent at once.
    void SaveDataToServer();

    // What a look into another player's folder found.
    enum class Lookup { Found, NotFound, Failed, BadRecord };
    // Reads the record kept under another player identifier (the backup of
    // another device). This device's record, dataIsLoaded and the four
    // notifications are left alone; a failure sets lastFailure and lastStatus.
    void RetrieveRecordOf(const std::string& playerId,
                          const std::function<void(Lookup, std::optional<UserDataObject>)>& done);

    // The folder and a key's resource, from the address in the store (empty without one).
    std::string FolderUrl() const;
    std::string ResourceUrl(const std::string& key) const;
    // The same for the folder of any player identifier.
    static std::string FolderUrlOf(const std::string& playerId);
    static std::string ResourceUrlOf(const std::string& playerId, const std::string& key);

private:
    net::HttpClient* Client() const;
    // A request to the cloud with the stored credentials; when it cannot be made
    // (no address, no https) nothing is sent and the reason is returned.
    Failure Send(const std::string& method, const std::string& url, std::string body,
                 std::function<void(const net::HttpResponse&)> done);
    // Sends, or raises cloudErrorEvent with the reason; true when sent.
    bool SendOrFail(const std::string& method, const std::string& url, std::string body,
                    std::function<void(const net::HttpResponse&)> done);
    void Fail(Failure why, long status = 0);
    // The failure an answer stands for (None for a success), with the status in *status.
    static Failure FailureOf(const net::HttpResponse& r, long* status);
    // Classifies an answer that is not a success and raises cloudErrorEvent; true when it was one.
    bool Failed(const net::HttpResponse& r);
    void Put(const std::string& key, const std::string& body, const std::string& shown);

    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace Spider

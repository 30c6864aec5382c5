#pragma once
// The deals database: the table of known winnable deals, filled at start-up
// from the deals backup file shipped with the game (never written back), and
// the developer's local deal files under the data folder.
//
// Backup file: lines ended by a line feed; a line holding "INFO" is an
// information line; every other line is one deal record as JSON.
#include <memory>
#include <string>
#include <vector>

#include "core/GameComponent.h"
#include "deals/Deals.h"

namespace Spider {

class DataBaseManager : public core::GameComponent {
public:
    DataBaseManager();
    ~DataBaseManager() override;

    // Set once the table was written to its local file; nothing reads it.
    bool DataIsUpdated = false;
    // Path of the deals backup file (an asset of the game).
    std::string backupFile;
    // Data folder used when the platform names none (no runtime, or an empty one).
    std::string dataFolder;
    // The deal table; never null, and the same table for the manager's whole life.
    Deals* SuccessDeals() const { return successDeals_.get(); }

    // Takes the link and makes a new, empty table.
    virtual void Initialize();
    // Fills the table from the backup file, now (see LoadDataFromText). When
    // the file cannot be read the table keeps what it holds.
    void LoadDataFromBackUpFile();
    // The same, done when the table is first looked at (start-up: a resumed
    // game never reads the file).
    void LoadDataFromBackUpFileOnFirstUse();
    // Fills the table from the text of a backup file. Information lines and
    // blank lines are skipped; a record marked played is left out. Each line is
    // only looked over here (its id, rule and played flag) and read as a record
    // when the table needs it (DealRows). A record that does not read, whose
    // start position is not the pack of its rule dealt as the game deals it, or
    // whose id is already in the table is left out with a log line (when it is
    // read, for the first two), and loading goes on with the next line.
    void LoadDataFromText(std::string text);
    // Fills the table from the won-deal files of each rule under
    // <data folder>/DataBase (the deal-file maker's input).
    void LoadDataFromLocalFile();
    // Writes the whole table to <data folder>/DataBase/SuccessDeals.txt.
    void SaveDataToLocalFile();
    // Writes each row followed by a line feed as the whole content of
    // <data folder><saveDataPath>/<fileName>; true on success.
    bool SaveRowToFile(const std::vector<std::string>& rows, const std::string& fileName,
                       const std::string& saveDataPath);

    // The per-user data folder; throws when there is none.
    std::string DataFolder() const;

private:
    std::unique_ptr<Deals> successDeals_;
    // Reads the records of one rule file into the table; answers how many were added.
    int LoadRuleFile(const std::string& path, bool onlyRuleZero);
};

}  // namespace Spider

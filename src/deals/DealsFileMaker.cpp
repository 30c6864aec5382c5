#include "deals/DealsFileMaker.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>

#include "engine/Clock.h"
#include "engine/Log.h"

namespace Spider {

void DealsFileMaker::Append(const std::string& text) {
    outputLog += text;
    if (txtOutputLog) txtOutputLog->text = outputLog;
}

std::string DealsFileMaker::MakerFolder() const { return db.DataFolder() + "FileMaker"; }

void DealsFileMaker::SetUp() {
    SetGameManagerLink();
    db.Initialize();
    if (btnGenerate) btnGenerate->onClick.Add([this] { OnGenerate(); });
    if (btnLoadFromFile) btnLoadFromFile->onClick.Add([this] { OnLoadFromFile(); });
    Append("======   Start FileMaker   =======\n");
}

void DealsFileMaker::OnLoadFromFile() {
    Append("==== Load From File ==== \n");
    Append(" for rule  1: \n");
    db.LoadDataFromLocalFile();
    const Deals* table = db.SuccessDeals();
    Append("Loaded  " + std::to_string(table->Rows.size()) + " deals\n");
    int counts[3] = {0, 0, 0};
    for (const Deal& d : table->Rows) {
        if (d.Rules == "0") ++counts[0];
        if (d.Rules == "1") ++counts[1];
        if (d.Rules == "2") ++counts[2];
    }
    Append("  - rule0: " + std::to_string(counts[0]) + "\n");
    Append("  - rule1: " + std::to_string(counts[1]) + "\n");
    Append("  - rule2: " + std::to_string(counts[2]) + "\n");
    usedIds = loadUsedDeals();
    Append("Loaded " + std::to_string(usedIds.size()) + " used deals ids\n");
}

std::vector<std::string> DealsFileMaker::loadUsedDeals() {
    std::vector<std::string> ids;
    try {
        std::ifstream in(MakerFolder() + "/usedIDs.txt");
        if (!in) return ids;  // no earlier backup file
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty()) ids.push_back(line);
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Erroe {loadUsedDeals} ") + e.what());
        ids.clear();
    }
    return ids;
}

void DealsFileMaker::OnGenerate() {
    int n = 0;
    if (inputDeals) {
        try {
            n = std::stoi(inputDeals->text());
        } catch (const std::exception&) {
            Append("The number of deals is not a whole number\n");
            return;
        }
    }
    OnGenerate(n);
}

void DealsFileMaker::OnGenerate(int dealsPerRule) {
    Append("==== Generate ==== \n");
    int m[3] = {0, 0, 0};
    std::vector<std::string> lines;
    const Deals* table = db.SuccessDeals();
    if (!table->Rows.empty()) {
        lines.push_back("INFO: " + engine::GameClock().LocalText("%m/%d/%Y %I:%M:%S %p"));
        for (const Deal& d : table->Rows) {
            const int r = d.Rules == "0" ? 0 : d.Rules == "1" ? 1 : d.Rules == "2" ? 2 : -1;
            if (r < 0 || m[r] >= dealsPerRule) continue;
            if (std::find(usedIds.begin(), usedIds.end(), d.id) != usedIds.end()) continue;
            ++m[r];
            lines.push_back(d.ToJson());
            usedIds.push_back(d.id);
        }
    }
    // A rule left without a deal starts the used list afresh.
    if (m[0] == 0 || m[1] == 0 || m[2] == 0) usedIds.clear();
    if (!lines.empty()) db.SaveRowToFile(lines, "backUpDeals.txt", "FileMaker");
    db.SaveRowToFile(usedIds, "usedIDs.txt", "FileMaker");
    Append(" rule0 :" + std::to_string(m[0]) + "\n");
    Append(" rule1 :" + std::to_string(m[1]) + "\n");
    Append(" rule2 :" + std::to_string(m[2]) + "\n");
}

}  // namespace Spider

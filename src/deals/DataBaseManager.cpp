#include "deals/DataBaseManager.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "core/AppSettings.h"
#include "core/ErrorReporter.h"
#include "deals/DealLineScan.h"
#include "deals/StartPosition.h"
#include "engine/Log.h"
#include "engine/Runtime.h"

namespace Spider {

namespace fs = std::filesystem;

namespace {

const char* const kLoadError = "[LoadTabeFromFile]  error = ";

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    // Read whole into one piece of memory: the deals file is some megabytes.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size < 0 || !in) throw std::runtime_error("cannot read " + path);
    std::string text(static_cast<size_t>(size), '\0');
    in.read(text.data(), size);
    if (in.gcount() != size) throw std::runtime_error("cannot read " + path);
    return text;
}

// The lines of a text as [offset, length) pieces between line feeds, empty ones
// kept; a carriage return before a line feed belongs to the line end.
struct LineSpan {
    size_t offset, length;
};
std::vector<LineSpan> SplitLines(std::string_view text) {
    std::vector<LineSpan> lines;
    size_t from = 0;
    while (true) {
        const size_t at = text.find('\n', from);
        size_t length = (at == std::string_view::npos ? text.size() : at) - from;
        if (length > 0 && text[from + length - 1] == '\r') --length;
        lines.push_back({from, length});
        if (at == std::string_view::npos) break;
        from = at + 1;
    }
    return lines;
}

bool IsBlank(std::string_view line) { return line.find_first_not_of(" \t\r") == std::string_view::npos; }

// A deal record of the table: it needs its id and a start position as the game
// deals it, made of exactly the pack of its rule.
Deal ReadRecord(std::string_view line) {
    Deal d = Deal::FromJson(std::string(line));
    if (d.id.empty()) throw std::invalid_argument("the deal record has no id");
    StartPosition::Check(d);
    return d;
}

std::string LineError(size_t lineNo) {
    return kLoadError + std::string("line ") + std::to_string(lineNo) + ": " +
           core::CurrentExceptionMessage();
}

}  // namespace

DataBaseManager::DataBaseManager()
    : backupFile(core::AssetPath("deals/backUpDeals.txt")), successDeals_(std::make_unique<Deals>(this)) {}

DataBaseManager::~DataBaseManager() = default;

void DataBaseManager::Initialize() {
    SetGameManagerLink();
    // A fresh table in the same place, so a link to the table stays good.
    *successDeals_ = Deals(this);
}

std::string DataBaseManager::DataFolder() const {
    if (auto* rt = engine::Runtime::Instance(); rt && !rt->platform().dataFolder.empty())
        return rt->platform().dataFolder;
    if (dataFolder.empty()) throw std::runtime_error("no data folder is set");
    return dataFolder;
}

// ------------------------------------------------------------------ backup file

void DataBaseManager::LoadDataFromBackUpFile() {
    std::string text;
    try {
        text = ReadText(backupFile);
    } catch (...) {
        engine::Log::Error(kLoadError + core::CurrentExceptionMessage());
        return;
    }
    LoadDataFromText(std::move(text));
}

void DataBaseManager::LoadDataFromBackUpFileOnFirstUse() {
    successDeals_->Rows.SetPendingLoad([this] { LoadDataFromBackUpFile(); });
}

void DataBaseManager::LoadDataFromText(std::string text) {
    DealRows& rows = successDeals_->Rows;
    rows.clear();
    auto source = std::make_shared<const std::string>(std::move(text));
    rows.SetSource(
        source, [](std::string_view line, size_t lineNo, const DealLineKeys& keys) -> std::optional<Deal> {
            try {
                Deal d = ReadRecord(line);
                // The look over the line stopped at the members it needed; one
                // repeated further on makes the record another than it was taken for.
                if (d.id != keys.id || d.Rules != keys.rules || d.werePlayed != keys.werePlayed)
                    throw std::invalid_argument("deal " + keys.id + " repeats its id, rule or played flag");
                return d;
            } catch (...) {
                engine::Log::Error(LineError(lineNo));
                return std::nullopt;
            }
        });
    const std::string_view all(*source);
    const std::vector<LineSpan> lines = SplitLines(all);
    rows.ReserveWaiting(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = all.substr(lines[i].offset, lines[i].length);
        if (line.find("INFO") != std::string_view::npos || IsBlank(line)) continue;
        try {
            // The usual line is only looked over here and read when it is needed.
            // A played one, or one in another form than the game writes, is read
            // now: played records are left out, and reading tells what is wrong.
            // An id met again is a duplicate only when the record that took it
            // first reads: a damaged one does not keep an intact one out.
            auto taken = [&](const std::string& id) { return rows.Find(id) != nullptr; };
            const std::optional<DealLineKeys> keys = ScanDealLine(line);
            if (keys && !keys->werePlayed && !keys->id.empty()) {
                if (!rows.AddWaiting(*keys, lines[i].offset, lines[i].length, i + 1) &&
                    (taken(keys->id) || !rows.AddWaiting(*keys, lines[i].offset, lines[i].length, i + 1)))
                    throw std::invalid_argument("deal " + keys->id + " is already in the table");
                continue;
            }
            const Deal d = ReadRecord(line);
            if (d.werePlayed) continue;
            if (!rows.Add(d) && (taken(d.id) || !rows.Add(d)))
                throw std::invalid_argument("deal " + d.id + " is already in the table");
        } catch (...) {
            engine::Log::Error(LineError(i + 1));
        }
    }
}

// ------------------------------------------------------------------ local files

int DataBaseManager::LoadRuleFile(const std::string& path, bool onlyRuleZero) {
    DealRows& rows = successDeals_->Rows;
    const std::string text = ReadText(path);
    const std::vector<LineSpan> lines = SplitLines(text);
    int added = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = std::string_view(text).substr(lines[i].offset, lines[i].length);
        if (IsBlank(line)) continue;
        try {
            const Deal d = ReadRecord(line);
            if (onlyRuleZero) {
                // Every one-suit deal of the file counts, played or not; a deal
                // already read from another file is left out.
                if (d.Rules != "0") continue;
                if (rows.Contains(d.id)) {
                    engine::Log::Warning("Dublicate : " + d.id);
                    continue;
                }
            } else if (d.werePlayed) {
                continue;
            }
            if (!rows.Add(d)) throw std::invalid_argument("deal " + d.id + " is already in the table");
            ++added;
        } catch (...) {
            engine::Log::Error(LineError(i + 1) + " (" + path + ")");
        }
    }
    return added;
}

void DataBaseManager::LoadDataFromLocalFile() {
    engine::Log::Info("======= Load from files =======");
    try {
        successDeals_->Rows.clear();
        const std::string folder = DataFolder() + successDeals_->SavedDataPath;
        for (const char* name : {"SuccessDeals_Rule_1.txt", "SuccessDeals_Rule_2.txt"}) {
            const std::string path = folder + "/" + name;
            if (!fs::exists(path)) continue;
            successDeals_->DictionaryFullName = path;
            engine::Log::Info(std::to_string(LoadRuleFile(path, false)));
        }
        const std::string path0 = folder + "/SuccessDeals_Rule_0.txt";
        if (fs::exists(path0)) {
            successDeals_->DictionaryFullName = path0;
            LoadRuleFile(path0, true);
        }
    } catch (...) {
        engine::Log::Error(kLoadError + core::CurrentExceptionMessage());
        LoadDataFromBackUpFile();
    }
}

void DataBaseManager::SaveDataToLocalFile() {
    engine::Log::Info("!!!!!!!");
    try {
        std::vector<std::string> lines;
        lines.reserve(successDeals_->Rows.size());
        for (const Deal& d : successDeals_->Rows) lines.push_back(d.ToJson());
        if (SaveRowToFile(lines, successDeals_->FileName, successDeals_->SavedDataPath)) DataIsUpdated = true;
        engine::Log::Info("12312312");
    } catch (...) {
        engine::Log::Error(kLoadError + core::CurrentExceptionMessage());
    }
}

bool DataBaseManager::SaveRowToFile(const std::vector<std::string>& rows, const std::string& fileName,
                                    const std::string& saveDataPath) {
    fs::path temp;
    try {
        const fs::path folder = DataFolder() + saveDataPath;
        fs::create_directories(folder);
        const fs::path file = folder / fileName;
        std::string text;
        for (const std::string& row : rows) {
            text += row;
            text += '\n';
        }
        // Written beside the file and then put in its place, so that a failed
        // write leaves the older file whole.
        temp = file;
        temp += ".tmp";
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            if (!out) throw std::runtime_error("cannot write " + temp.string());
            out << text;
            out.flush();
            if (!out) throw std::runtime_error("cannot write " + temp.string());
        }
        fs::rename(temp, file);
        return true;
    } catch (...) {
        engine::Log::Error("[SaveRowToFile]  error = " + core::CurrentExceptionMessage());
        if (!temp.empty()) {
            std::error_code ec;
            fs::remove(temp, ec);
        }
        return false;
    }
}

}  // namespace Spider

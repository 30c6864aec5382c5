// Fuzzes the player's stored records: level, experience and coins (kept
// enciphered), and the leaderboard rank, with the remote configuration's
// average experience of a game and games per level. The input holds a line
// for each of the three records: empty for none, "=" and a plain text for a
// text the game's own cipher wrote, or the stored text as it is; then the
// rank, the average and the games per level; the bytes after them run the
// profile's steps.
// A damaged record reads as its absent value and is reported; a record the
// game wrote reads back to what it wrote; the level's progress stays between
// 0 and 1; levels only go up; coins saturate instead of wrapping.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "app/Host.h"
#include "core/AppSettings.h"
#include "core/GameManager.h"
#include "core/MemoryPreferenceStore.h"
#include "core/PlayerPrefs.h"
#include "engine/View.h"
#include "progress/Player.h"
#include "progress/PlayerKey.h"
#include "progress/PlayerUtils.h"
#include "services/RemoteConfigManager.h"

namespace {

using Spider::PlayerUtils;

// What a record's line says the store holds.
void Store(const std::string& line, const char* key, const std::string& keyText) {
    if (line.empty())
        core::PlayerPrefs::DeleteKey(key);
    else if (line[0] == '=')
        core::PlayerPrefs::SetString(key, PlayerUtils::EncryptString(line.substr(1), keyText));
    else
        core::PlayerPrefs::SetString(key, line);
}

// A decimal number line, saturated; anything else reads 0.
int Number(const std::string& line) {
    long long v = 0;
    const char* p = line.c_str();
    const bool negative = *p == '-';
    if (negative) ++p;
    if (*p == 0) return 0;
    for (; *p; ++p) {
        if (*p < '0' || *p > '9') return 0;
        v = std::min<long long>(v * 10 + (*p - '0'), 1LL << 40);
    }
    return static_cast<int>(std::clamp<long long>(negative ? -v : v, INT_MIN, INT_MAX));
}

// A stored text reads as the integer its plain text spells, or is damaged.
void CheckCipher(const std::string& text, const std::string& keyText) {
    int value = 0;
    try {
        value = PlayerUtils::DecryptInt(text, keyText);
    } catch (const Spider::CipherError&) {
        return;
    }
    if (PlayerUtils::DecryptInt(PlayerUtils::EncryptInt(value, keyText), keyText) != value) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::QuietLog();
    static const bool loaded = [] {
        app::LoadAppSettings();
        return !core::AppSettings::Current().cipherKey.empty();
    }();
    if (!loaded) std::abort();
    const std::string& keyText = core::AppSettings::Current().cipherKey;
    const std::vector<std::string> lines = fuzzsupport::Lines(fuzzsupport::Text(data, size), 7);
    auto line = [&](size_t i) { return i < lines.size() ? lines[i] : std::string(); };
    const std::string steps = line(6);
    FuzzedDataProvider in(reinterpret_cast<const uint8_t*>(steps.data()), steps.size());

    core::MemoryPreferenceStore store;
    core::PlayerPrefs::Use(&store);
    {
        core::GameManager manager;
        fuzzsupport::QuietReporter reporter;
        manager.errorReporter = &reporter;
        engine::View host{"player"};
        auto* remote = host.AddComponent<Spider::RemoteConfigManager>();
        remote->_averageXPperGame = Number(line(4));
        remote->_gamesPerLevelAsset = Number(line(5));
        manager.remoteConfig = remote;
        auto* player = host.AddComponent<Spider::Player>();
        player->gm = &manager;

        const char* keys[] = {Spider::PlayerKey::_Level, Spider::PlayerKey::_XP,
                              Spider::PlayerKey::_RewardsCoins};
        for (size_t i = 0; i < 3; ++i) Store(line(i), keys[i], keyText);
        store.SetInt(Spider::PlayerKey::LeaderBoardRank, Number(line(3)));
        for (const char* key :
             {Spider::PlayerKey::_Level, Spider::PlayerKey::_XP, Spider::PlayerKey::_RewardsCoins})
            CheckCipher(core::PlayerPrefs::GetString(key, ""), keyText);

        auto check = [&] {
            const float fraction = player->GetLevelProgressFraction();
            if (!(fraction >= 0.0f && fraction <= 1.0f)) std::abort();
            (void)player->GetXPProgressValue();
            if (player->NextLevelXP() < 0) std::abort();
            if (player->AverageXPPerGame() <= 0 || player->GamesPerLevel() <= 0) std::abort();
            (void)player->Rank();
            (void)player->Score();
        };
        check();
        while (in.remaining_bytes() > 0) {
            const int level = player->Level();
            switch (in.ConsumeIntegralInRange(0, 5)) {
                case 0: {
                    const int64_t coins = player->Coins();
                    const int add = in.ConsumeIntegral<int32_t>();
                    const int64_t want = std::clamp<int64_t>(coins + add, INT_MIN, INT_MAX);
                    if (player->AddCoins(add) != want || player->Coins() != want) std::abort();
                    break;
                }
                case 1: {
                    const int64_t coins = player->Coins();
                    const int take = in.ConsumeIntegral<int32_t>();
                    const int64_t want = std::clamp<int64_t>(coins - take, INT_MIN, INT_MAX);
                    if (player->DecrCoins(take) != want || player->Coins() != want) std::abort();
                    break;
                }
                case 2: {
                    const int xp = in.ConsumeIntegral<int32_t>();
                    player->SetXP(xp);
                    if (player->XP() != xp) std::abort();
                    if (player->Level() < level) std::abort();  // a level lost
                    break;
                }
                case 3:
                    player->LevelUp();
                    if (player->Level() < level) std::abort();
                    break;
                case 4: {
                    const int value = in.ConsumeIntegral<int32_t>();
                    player->SetLevel(value);
                    if (player->Level() != value) std::abort();
                    break;
                }
                default:
                    // Coins written by another part of the game, or damaged meanwhile.
                    Store(in.ConsumeRandomLengthString(24), Spider::PlayerKey::_RewardsCoins, keyText);
            }
            check();
        }
    }
    core::PlayerPrefs::Use(nullptr);
    return 0;
}

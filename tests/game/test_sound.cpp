// The sound manager, the clicks of the controls and the sound files the build
// synthesizes, on the headless backend (whose audio only counts what it is asked
// to play).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/AppSettings.h"
#include "engine/Widgets.h"
#include "sound/ClickSound.h"
#include "sound/SoundManager.h"
#include "support/GameFixture.h"

using testsupport::GameRun;
using testsupport::GameTest;

namespace {

class SoundTest : public GameTest {
protected:
    GameRun run;
    Spider::SoundManager* sound = nullptr;

    void SetUp() override {
        GameTest::SetUp();
        const auto r = run.Cmd("start");
        ASSERT_TRUE(r["ok"]) << r.dump();
        ASSERT_NE(run.gm(), nullptr);
        sound = run.gm()->soundManager;
        ASSERT_NE(sound, nullptr);
        sound->SeedRandom(7);
        run.Cmd("wait 1");  // the deal-all sound of the new game is over
    }
    engine::Audio& audio() { return run.backend.audio(); }
    int plays() { return run.backend.audio().playCount; }
    // Runs frames for that much game time, so every pending sound is started.
    void Wait(double seconds) { ASSERT_TRUE(run.Cmd("wait " + std::to_string(seconds))["ok"]); }
    void SetSound(bool on) {
        store.SetInt("_Sound", on ? 1 : 0);
        sound->RefreshSettings();
    }
};

TEST_F(SoundTest, StartUpAndTheSoundSwitchSetTheMasterVolume) {
    EXPECT_EQ(audio().soundFolder(), core::GeneratedPath("sounds"));
    EXPECT_FLOAT_EQ(sound->GetCurrentVolume(), 1.0f);  // first run: sound on

    SetSound(false);
    EXPECT_FLOAT_EQ(sound->GetCurrentVolume(), 0.0f);
    SetSound(true);
    EXPECT_FLOAT_EQ(sound->GetCurrentVolume(), 1.0f);
}

TEST_F(GameTest, AStartWithTheSoundSwitchedOffIsMuted) {
    store.SetInt("_Sound", 0);
    GameRun run;
    ASSERT_TRUE(run.Cmd("start")["ok"]);
    EXPECT_FLOAT_EQ(run.gm()->soundManager->GetCurrentVolume(), 0.0f);
    EXPECT_EQ(run.backend.audio().playCount, 0) << "not even the deal of the first game";
}

TEST_F(SoundTest, WithTheSoundOffNothingPlaysClicksIncluded) {
    SetSound(false);
    const int before = plays();
    sound->Click();
    sound->ClickHelp();
    sound->FlipCard();
    sound->Deal();
    sound->DealAllCards();
    sound->DealFoundation();
    for (int code = 1; code <= 4; ++code) sound->CardSound(code);
    sound->win.Play();
    auto* button = run.runtime->scenes().Current()->root()->AddChild<engine::ButtonView>("muted");
    Spider::ClickSound::AddTo(button);
    ASSERT_TRUE(button->Press());
    Wait(0.5);
    EXPECT_EQ(plays(), before);

    // Switched on again, the same calls are heard.
    SetSound(true);
    sound->Click();
    EXPECT_EQ(plays(), before + 1);
    EXPECT_EQ(audio().lastPlayed, "click");
}

TEST_F(SoundTest, SetVolumeTakesTheSlidersHundredths) {
    struct Case {
        float slider, volume;
    };
    const Case cases[] = {{50, 0.5f}, {0, 0}, {100, 1}, {7, 0.07f}, {150, 1}, {-20, 0}};
    for (const Case& c : cases) {
        sound->SetVolume(c.slider);
        EXPECT_FLOAT_EQ(sound->GetCurrentVolume(), c.volume) << c.slider;
    }
    sound->SetVolume(50);
    sound->SetVolume(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(sound->GetCurrentVolume(), 0.5f) << "a volume that is no number changes nothing";

    // Only a master volume of 0 silences; a low one still plays.
    sound->SetVolume(1);
    const int before = plays();
    sound->Click();
    EXPECT_EQ(plays(), before + 1);
    sound->SetVolume(0);
    sound->Click();
    EXPECT_EQ(plays(), before + 1);
}

TEST_F(SoundTest, EachEffectPlaysItsOwnClip) {
    struct Case {
        const char* name;
        void (*play)(Spider::SoundManager&);
        std::string clip;
    };
    const Case cases[] = {
        {"Click", [](Spider::SoundManager& s) { s.Click(); }, sound->click.clip},
        {"ClickHelp", [](Spider::SoundManager& s) { s.ClickHelp(); }, sound->clickHelp.clip},
        {"FlipCard", [](Spider::SoundManager& s) { s.FlipCard(); }, sound->flipCard.clip},
        {"win", [](Spider::SoundManager& s) { s.win.Play(); }, sound->win.clip},
    };
    std::set<std::string> clips;
    for (const Case& c : cases) {
        const int before = plays();
        c.play(*sound);
        EXPECT_EQ(plays(), before + 1) << c.name;
        EXPECT_EQ(audio().lastPlayed, c.clip) << c.name;
        clips.insert(c.clip);
    }
    for (const auto& d : sound->deals) clips.insert(d.clip);
    EXPECT_EQ(clips.size(), 4 + sound->deals.size()) << "no two effects share a clip";
}

TEST_F(SoundTest, DealPicksEverySourceAboutEquallyOften) {
    ASSERT_GE(sound->deals.size(), 2u);
    std::map<std::string, int> picks;
    const int kPicks = 3000;
    for (int i = 0; i < kPicks; ++i) {
        sound->Deal();
        ++picks[audio().lastPlayed];
    }
    ASSERT_EQ(picks.size(), sound->deals.size());
    const double expected = static_cast<double>(kPicks) / sound->deals.size();
    for (const auto& d : sound->deals) EXPECT_NEAR(picks[d.clip], expected, expected * 0.15) << d.clip;
}

TEST_F(SoundTest, RoutinesSpreadTheirDealSoundsAndCardCodesChooseThem) {
    struct Case {
        int code;
        int sounds;        // how many deal or flip sounds the code makes
        bool allAtOnce;    // all of them without waiting
        const char* clip;  // the clip every one of them plays; null: a deal source
    };
    const Case cases[] = {
        {1, 1, true, nullptr}, {2, 3, false, nullptr}, {3, 5, false, nullptr}, {4, 1, true, "flipCard"},
        {0, 0, true, nullptr}, {5, 0, true, nullptr},  {-1, 0, true, nullptr},
    };
    std::set<std::string> dealClips;
    for (const auto& d : sound->deals) dealClips.insert(d.clip);
    for (const Case& c : cases) {
        const int before = plays();
        sound->CardSound(c.code);
        // The first sound at once, the others 0.04 s apart: one frame of 1/60 s
        // adds none of them.
        EXPECT_EQ(plays() - before, c.sounds == 0 ? 0 : 1) << c.code;
        ASSERT_TRUE(run.Cmd("frames 1")["ok"]);
        EXPECT_EQ(plays() - before, c.allAtOnce ? c.sounds : 1) << c.code;
        Wait(0.25);
        EXPECT_EQ(plays() - before, c.sounds) << c.code;
        if (c.sounds > 0) {
            if (c.clip)
                EXPECT_EQ(audio().lastPlayed, c.clip) << c.code;
            else
                EXPECT_TRUE(dealClips.count(audio().lastPlayed)) << c.code << " " << audio().lastPlayed;
        }
    }

    // The named routines make the same counts.
    int before = plays();
    sound->DealAllCards();
    Wait(0.25);
    EXPECT_EQ(plays() - before, Spider::SoundManager::kDealAllCount);
    before = plays();
    sound->DealFoundation();
    Wait(0.25);
    EXPECT_EQ(plays() - before, Spider::SoundManager::kDealFoundationCount);
}

TEST_F(SoundTest, ButtonsClickOnEveryPressTogglesOnlyWhenSwitchedOn) {
    engine::View* root = run.runtime->scenes().Current()->root();
    auto* button = root->AddChild<engine::ButtonView>("clicks");
    Spider::ClickSound* once = Spider::ClickSound::AddTo(button);
    EXPECT_EQ(Spider::ClickSound::AddTo(button), once) << "a second click is not put on";
    EXPECT_EQ(Spider::ClickSound::AddTo(static_cast<engine::ButtonView*>(nullptr)), nullptr);

    int before = plays();
    ASSERT_TRUE(button->Press());
    ASSERT_TRUE(button->Press());
    EXPECT_EQ(plays() - before, 2) << "one click a press, however often it was put on";
    EXPECT_EQ(audio().lastPlayed, sound->click.clip);
    button->interactable = false;
    button->Press();
    EXPECT_EQ(plays() - before, 2) << "a button that cannot be pressed does not click";

    auto* group = root->AddChild<engine::ToggleGroup>("group");
    auto* a = root->AddChild<engine::ToggleView>("a");
    auto* b = root->AddChild<engine::ToggleView>("b");
    a->SetGroup(group);
    b->SetGroup(group);
    Spider::ClickSound::AddTo(a);
    Spider::ClickSound::AddTo(b);

    before = plays();
    a->SetIsOn(true);
    EXPECT_EQ(plays() - before, 1) << "switched on";
    b->SetIsOn(true);  // the group switches a off
    EXPECT_EQ(plays() - before, 2) << "b on clicks, a going off does not";
    b->SetIsOn(false);
    EXPECT_EQ(plays() - before, 2) << "switching off makes no click";

    auto* lone = root->AddChild<engine::ToggleView>("lone");
    Spider::ClickSound::AddTo(lone);
    before = plays();
    lone->Press();  // on
    lone->Press();  // off
    lone->Press();  // on
    EXPECT_EQ(plays() - before, 2);
}

// ---------------------------------------------------------------- the files

struct Wav {
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::vector<int16_t> samples;
};

uint32_t Le32(const unsigned char* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Reads a RIFF WAV file chunk by chunk; answers false with a reason when it is not one.
bool ReadWav(const std::string& path, Wav& wav, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return why = "cannot open", false;
    const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return why = "no RIFF WAVE header", false;
    if (Le32(b.data() + 4) != b.size() - 8) return why = "the RIFF size is not the file's", false;
    bool haveFormat = false, haveData = false;
    for (size_t at = 12; at + 8 <= b.size();) {
        const uint32_t size = Le32(b.data() + at + 4);
        const unsigned char* body = b.data() + at + 8;
        if (at + 8 + size > b.size()) return why = "a chunk runs past the end", false;
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && size >= 16) {
            wav.format = Le16(body);
            wav.channels = Le16(body + 2);
            wav.rate = static_cast<int>(Le32(body + 4));
            wav.bits = Le16(body + 14);
            if (Le32(body + 8) != static_cast<uint32_t>(wav.rate * wav.channels * wav.bits / 8))
                return why = "bytes a second do not match", false;
            haveFormat = true;
        } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
            if (size % 2) return why = "odd data size", false;
            for (uint32_t i = 0; i < size; i += 2)
                wav.samples.push_back(static_cast<int16_t>(Le16(body + i)));
            haveData = true;
        }
        at += 8 + size + (size & 1);
    }
    if (!haveFormat || !haveData) return why = "no format or no data", false;
    return true;
}

TEST_F(SoundTest, EveryClipIsASoundFileOfTheBuild) {
    namespace fs = std::filesystem;
    const fs::path folder = core::GeneratedPath("sounds");
    std::set<std::string> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.path().extension() == ".wav") files.insert(e.path().stem().string());
    ASSERT_FALSE(ec) << folder << ": " << ec.message();
    const std::vector<std::string> clips = sound->Clips();
    EXPECT_EQ(files, std::set<std::string>(clips.begin(), clips.end()));

    // How long each kind of effect may last: card and click sounds are over before
    // the next card moves, the chime and the fanfare have a short tail.
    struct Length {
        const char* prefix;
        double shortest, longest;
    };
    const Length lengths[] = {{"deal", 0.05, 0.2},
                              {"flipCard", 0.05, 0.2},
                              {"click", 0.01, 0.08},
                              {"clickHelp", 0.3, 1.5},
                              {"win", 1.0, 3.5}};
    for (const std::string& clip : clips) {
        SCOPED_TRACE(clip);
        const Length* limit = nullptr;
        for (const Length& l : lengths)
            if (clip.rfind(l.prefix, 0) == 0 &&
                (!limit || std::strlen(l.prefix) > std::strlen(limit->prefix)))
                limit = &l;
        ASSERT_NE(limit, nullptr) << "no length for this clip";

        Wav wav;
        std::string why;
        ASSERT_TRUE(ReadWav((folder / (clip + ".wav")).string(), wav, why)) << why;
        EXPECT_EQ(wav.format, 1);
        EXPECT_EQ(wav.channels, 1);
        EXPECT_EQ(wav.rate, 44100);
        EXPECT_EQ(wav.bits, 16);
        const double seconds = static_cast<double>(wav.samples.size()) / wav.rate;
        EXPECT_GE(seconds, limit->shortest);
        EXPECT_LE(seconds, limit->longest);

        // Loud enough to hear, never clipped, and starting and ending at rest, so
        // neither end clicks.
        int peak = 0;
        double sum = 0;
        for (int16_t v : wav.samples) {
            peak = std::max(peak, std::abs(static_cast<int>(v)));
            sum += v;
        }
        const double peakDb = 20 * std::log10(peak / 32768.0);
        EXPECT_LT(peakDb, -1.0);
        EXPECT_GT(peakDb, -20.0);
        EXPECT_LT(std::fabs(sum / wav.samples.size()), 32768 * 1e-3) << "no offset";
        EXPECT_LT(std::abs(wav.samples.front()), 16);
        EXPECT_LT(std::abs(wav.samples.back()), 16);
        // No step at the start: the first tenth of a millisecond stays low.
        int start = 0;
        for (size_t i = 0; i < static_cast<size_t>(wav.rate / 10000); ++i)
            start = std::max(start, std::abs(static_cast<int>(wav.samples[i])));
        EXPECT_LT(start, peak / 4);
    }
}

}  // namespace

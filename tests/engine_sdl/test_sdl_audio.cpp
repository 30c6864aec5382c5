// The window backend's sound: the device opened on its own thread, effects read
// from the sound folder, and silence without a device. SDL's dummy driver stands
// in for a sound card; it needs no display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "engine/sdl/PeakLimiter.h"
#include "engine/sdl/SdlServices.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

void WriteWav(const fs::path& path, const std::vector<int16_t>& samples) {
    const int rate = 44100, n = static_cast<int>(samples.size());
    auto put = [](std::ofstream& o, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) o.put(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    std::ofstream o(path, std::ios::binary);
    o.write("RIFF", 4);
    put(o, 36 + n * 2, 4);
    o.write("WAVEfmt ", 8);
    put(o, 16, 4);
    put(o, 1, 2);
    put(o, 1, 2);
    put(o, rate, 4);
    put(o, rate * 2, 4);
    put(o, 2, 2);
    put(o, 16, 2);
    o.write("data", 4);
    put(o, n * 2, 4);
    for (int16_t v : samples) put(o, static_cast<uint16_t>(v), 2);
}

// Four seconds of a soft 440 Hz tone, 16-bit mono: long enough to be still
// sounding when a test asks, however busy the machine is.
void WriteTone(const fs::path& path) {
    std::vector<int16_t> s(44100 * 4);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<int16_t>(8000 * std::sin(2 * 3.14159265 * 440 * static_cast<double>(i) / 44100));
    WriteWav(path, s);
}

// The loudest card sound the game may ship (its peak 1 dB under full scale, as
// the sound files are checked to be): a tenth of a second of a knock whose
// peak comes early, as a card's does.
std::vector<float> LoudKnock() {
    const int n = 4410;
    std::vector<float> s(n);
    for (int i = 0; i < n; ++i) {
        const double t = i / 44100.0;
        const double envelope = std::min(1.0, t / 0.004) * std::exp(-t / 0.02);
        s[i] = static_cast<float>(envelope * std::sin(2 * 3.14159265 * 900 * t));
    }
    const float peak = *std::max_element(s.begin(), s.end());
    for (float& v : s) v *= 0.891f / peak;
    return s;
}

int LinesWith(const std::string& text) {
    int n = 0;
    for (const std::string& line : Log::Recent()) n += line.find(text) != std::string::npos;
    return n;
}

class SdlAudioTest : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        const char* tmp = std::getenv("SPIDER_TEST_TMP");
        dir = fs::path(tmp ? tmp : fs::temp_directory_path().string()) / "sdl_audio";
        fs::remove_all(dir);
        fs::create_directories(dir / "good");
        fs::create_directories(dir / "broken");
        WriteTone(dir / "good" / "tone.wav");
        WriteTone(dir / "tone.wav");  // one level up, for names that climb out
        std::ofstream(dir / "broken" / "tone.wav") << "not a sound";
        Driver("dummy");
        Log::ClearRecent();
    }
    void TearDown() override { Driver("dummy"); }
    static void Driver(const char* name) { setenv("SDL_AUDIODRIVER", name, 1); }
};

TEST_F(SdlAudioTest, EffectsOfTheFolderPlayOnceTheDeviceIsOpen) {
    sdl::SdlAudio audio;
    audio.SetSoundFolder((dir / "good").string());  // usually before the device is open
    audio.SetMasterVolume(0.5f);
    ASSERT_TRUE(audio.WaitForDevice()) << "the dummy driver always opens";
    EXPECT_FLOAT_EQ(audio.MasterVolume(), 0.5f);
    EXPECT_EQ(audio.Playing(), 0);
    audio.Play("tone");
    audio.Play("tone");
    EXPECT_EQ(audio.Playing(), 2) << "effects overlap";
    EXPECT_EQ(audio.playCount, 2);
    EXPECT_EQ(audio.lastPlayed, "tone");
}

TEST_F(SdlAudioTest, MissingBrokenAndClimbingNamesAreLoggedOnceAndNotHeard) {
    sdl::SdlAudio audio;
    audio.SetSoundFolder((dir / "broken").string());
    ASSERT_TRUE(audio.WaitForDevice());
    for (int i = 0; i < 3; ++i) {
        audio.Play("tone");       // there, but no sound
        audio.Play("nothing");    // not there
        audio.Play("../tone");    // outside the folder
        audio.Play("good/tone");  // inside another folder
    }
    EXPECT_EQ(audio.Playing(), 0);
    EXPECT_EQ(LinesWith("cannot load the sound"), 1);
    EXPECT_EQ(LinesWith("\"nothing\" not found"), 1);
    EXPECT_EQ(LinesWith("\"../tone\" not found"), 1);
    EXPECT_EQ(LinesWith("\"good/tone\" not found"), 1);

    // Another folder: the same name is another file, loaded afresh.
    audio.SetSoundFolder((dir / "good").string());
    audio.Play("tone");
    EXPECT_EQ(audio.Playing(), 1);
    EXPECT_EQ(audio.soundFolder(), (dir / "good").string());
}

TEST_F(SdlAudioTest, WithoutADeviceTheGameStaysSilentAndSaysSoOnce) {
    Driver("no_such_driver");
    sdl::SdlAudio audio;
    audio.SetSoundFolder((dir / "good").string());
    EXPECT_FALSE(audio.WaitForDevice());
    audio.SetMasterVolume(0.3f);
    audio.Play("tone");
    audio.Play("tone");
    EXPECT_FALSE(audio.deviceOpen());
    EXPECT_EQ(audio.Playing(), 0);
    EXPECT_EQ(audio.playCount, 2) << "still counted, as the headless audio does";
    EXPECT_FLOAT_EQ(audio.MasterVolume(), 0.3f);
    EXPECT_EQ(LinesWith("stays silent"), 1);
}

TEST_F(SdlAudioTest, ClosingWhileTheDeviceIsStillOpeningIsSafe) {
    for (int i = 0; i < 5; ++i) {
        sdl::SdlAudio audio;
        audio.Play("tone");  // may come before the device is open: not heard, no harm
    }
    sdl::SdlAudio again;  // the device opens again after being closed
    EXPECT_TRUE(again.WaitForDevice());
}

// ---------------------------------------------------------------- headroom

// Knocks, each started `apart` frames after the one before, summed as the
// mixer sums its channels (at `level` each), in stereo.
std::vector<float> Knocks(int count, int apart, float level) {
    const std::vector<float> knock = LoudKnock();
    std::vector<float> mix(2 * (knock.size() + static_cast<size_t>(count * apart) + 200), 0.0f);
    for (int k = 0; k < count; ++k)
        for (size_t i = 0; i < knock.size(); ++i)
            for (int c = 0; c < 2; ++c) mix[2 * (i + static_cast<size_t>(k * apart)) + c] += level * knock[i];
    return mix;
}

float Peak(const std::vector<float>& s) {
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    return peak;
}

TEST(PeakLimiter, NoSumOfCardSoundsReachesFullScaleAndALoneOneIsLeftAlone) {
    struct Case {
        const char* name;
        int count, apart;  // apart in frames
        bool limited;      // the sum goes over the ceiling, so the limiter must act
    };
    const Case cases[] = {
        {"a dealt row: ten knocks at once", 10, 0, true},
        {"all sixteen channels at once", 16, 0, true},
        {"two a millisecond apart", 2, 49, true},
        // The channel level leaves room for the overlaps of a row dealt card
        // by card, 0.04 s apart: nothing to limit there.
        {"a row dealt 0.04 s apart", 10, 1764, false},
        {"a lone knock", 1, 0, false},
    };
    const float level = 0.75f;  // the mixer's channel volume
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> in = Knocks(c.count, c.apart, level);
        EXPECT_EQ(Peak(in) > 0.891f, c.limited) << Peak(in);
        // The mixer hands the sum over in pieces of its own size; the limiter
        // carries on across them.
        std::vector<float> out = in;
        sdl::PeakLimiter limiter(2, 0.891f, 66, 3528);
        for (size_t at = 0, piece = 0; at < out.size() / 2; at += piece) {
            piece = std::min<size_t>(out.size() / 2 - at, 1024 - 333 * (at % 3));
            limiter.Process(out.data() + 2 * at, piece);
        }
        EXPECT_LE(Peak(out), 0.891f) << "never over the ceiling, 1 dB under full scale";
        EXPECT_GT(Peak(out), 0.891f * (c.limited ? 0.9f : level)) << "still heard at its height";
        if (!c.limited) {
            // Under the ceiling all the way: only late by the look-ahead.
            for (size_t i = 0; i + 2 * 66 < in.size(); ++i) ASSERT_EQ(out[i + 2 * 66], in[i]) << i;
        }
    }
}

TEST_F(SdlAudioTest, ARowOfTenCardSoundsDealtAtOnceReachesTheSpeakerUnclipped) {
    // SDL's disk driver stands in for the sound card and keeps what it was sent.
    std::vector<int16_t> knock;
    for (float v : LoudKnock()) knock.push_back(static_cast<int16_t>(std::lround(v * 32767)));
    WriteWav(dir / "good" / "deal.wav", knock);
    const fs::path out = dir / "speaker.raw";
    Driver("disk");
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    {
        sdl::SdlAudio audio;
        audio.SetSoundFolder((dir / "good").string());
        ASSERT_TRUE(audio.WaitForDevice());
        ASSERT_TRUE(audio.Limited()) << "the mix is made in floating point and limited";
        audio.Play("deal");  // loaded, so the row below starts together
        for (int i = 0; i < 40 && audio.Playing() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        for (int i = 0; i < 10; ++i) audio.Play("deal");
        EXPECT_EQ(audio.Playing(), 10);
        for (int i = 0; i < 50 && audio.Playing() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(audio.Playing(), 0) << "the row has been heard";
    }
    std::ifstream in(out, std::ios::binary);
    std::vector<float> sent;
    for (float v; in.read(reinterpret_cast<char*>(&v), sizeof v);) sent.push_back(v);
    ASSERT_GT(sent.size(), 2u * 4410 * 2) << "the two plays reached the device";
    const float peak = Peak(sent);
    EXPECT_LT(peak, 1.0f) << "no sample at full scale";
    EXPECT_LE(peak, 0.8915f);
    EXPECT_GT(peak, 0.8f) << "ten cards sound louder than one, up to the ceiling";
}

}  // namespace
}  // namespace engine

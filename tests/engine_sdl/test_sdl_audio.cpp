// The window backend's sound: the device opened on its own thread, effects read
// from the sound folder, and silence without a device. SDL's dummy driver stands
// in for a sound card; it needs no display.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/sdl/SdlServices.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Four seconds of a soft 440 Hz tone, 16-bit mono: long enough to be still
// sounding when a test asks, however busy the machine is.
void WriteTone(const fs::path& path) {
    const int rate = 44100, n = rate * 4;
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
    for (int i = 0; i < n; ++i)
        put(o, static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(2 * 3.14159265 * 440 * i / rate))),
            2);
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

}  // namespace
}  // namespace engine

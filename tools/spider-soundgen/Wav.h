#pragma once
// Writes a clip as a WAV file: 16-bit PCM, one channel, 44.1 kHz.
#include <string>
#include <vector>

#include "Synth.h"

namespace soundgen {

// The clip's samples as they will be stored (rounded, clamped to 16 bits).
std::vector<int16_t> ToPcm16(const Signal& s);
// Answers false and fills error when the file cannot be written.
bool WriteWav(const std::string& path, const std::vector<int16_t>& pcm, std::string& error);

}  // namespace soundgen

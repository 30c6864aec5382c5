/*
 * Turns a float signal into 16-bit samples and stores them as a WAV file. The two steps are
 * separate, so a caller can examine the very samples that get stored. The writer builds the whole
 * file in memory, then sends it to disk in one write.
 */
#include "Wav.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace soundgen {

std::vector<int16_t> ToPcm16(const Signal& s) {
    std::vector<int16_t> pcm(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // 1.0 becomes 32767 and -1.0 becomes -32767; 1.5 would give 49151, which the clamp holds
        // at 32767 before the narrowing cast.
        const long v = std::lround(static_cast<double>(s[i]) * 32767.0);
        pcm[i] = static_cast<int16_t>(std::clamp(v, -32768L, 32767L));
    }
    return pcm;
}

namespace {
// WAV is little-endian whatever the machine is.
void Put16(std::vector<unsigned char>& b, unsigned v) {
    b.push_back(static_cast<unsigned char>(v & 0xFF));
    b.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}
void Put32(std::vector<unsigned char>& b, unsigned long v) {
    Put16(b, static_cast<unsigned>(v & 0xFFFF));
    Put16(b, static_cast<unsigned>((v >> 16) & 0xFFFF));
}
void PutTag(std::vector<unsigned char>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }
}  // namespace

bool WriteWav(const std::string& path, const std::vector<int16_t>& pcm, std::string& error) {
    const unsigned long dataBytes = static_cast<unsigned long>(pcm.size()) * 2;
    std::vector<unsigned char> b;
    b.reserve(44 + dataBytes);
    PutTag(b, "RIFF");
    // Counts the bytes after this field: 4 for WAVE, 24 for the format chunk, 8 for the data
    // heading, then the samples.
    Put32(b, 36 + dataBytes);
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    Put32(b, 16);               // size of the format block
    Put16(b, 1);                // PCM
    Put16(b, 1);                // one channel
    Put32(b, kSampleRate);      // samples a second
    Put32(b, kSampleRate * 2);  // bytes a second
    Put16(b, 2);                // bytes a frame
    Put16(b, 16);               // bits a sample
    PutTag(b, "data");
    Put32(b, dataBytes);
    // The uint16_t step keeps the bits of negatives: -2 becomes 0xFFFE, stored as FE FF.
    for (int16_t v : pcm) Put16(b, static_cast<unsigned>(static_cast<uint16_t>(v)));

    std::ofstream out(path, std::ios::binary);
    if (!out) {
        error = "cannot create " + path;
        return false;
    }
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    out.close();  // a full disk may only show here
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace soundgen

/*
 * Turns integers into the text kept in the preference store and back. Writing goes from decimal
 * text through the cipher to Base64, and reading undoes these steps in reverse order, each step
 * checking its input. Failures travel up as CipherError; ReadStoredInt turns them into a report
 * and the absent value, while WriteStoredInt lets them through to its caller.
 */
#include "progress/PlayerUtils.h"

#include <openssl/evp.h>

#include <charconv>
#include <memory>
#include <vector>

#include "core/AppSettings.h"
#include "core/ErrorReporter.h"
#include "core/PlayerPrefs.h"
#include "engine/Log.h"

namespace Spider {

namespace {

constexpr size_t kKeyBytes = 32;  // AES-256
// The AES block size, which is also the length of the initialization vector and the most that
// PKCS#7 padding can add.
constexpr size_t kBlockBytes = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext NewContext() {
    // The deleter frees the context on every way out of Run, including the throws.
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx) throw CipherError("the cipher could not be prepared");
    return ctx;
}

const unsigned char* KeyBytes(const std::string& keyText) {
    // The cipher call takes a bare pointer and reads 32 bytes from it, so the length has to be
    // checked here. The pointer returned belongs to keyText and lasts only as long as that string
    // is unchanged.
    if (keyText.size() != kKeyBytes)
        throw CipherError("the key text has " + std::to_string(keyText.size()) + " bytes instead of 32");
    return reinterpret_cast<const unsigned char*>(keyText.data());
}

// Enciphers (encrypt = 1) or deciphers (0) the bytes; PKCS#7 padding is the
// cipher's default.
std::string Run(const std::string& in, const std::string& keyText, int encrypt) {
    const unsigned char* key = KeyBytes(keyText);
    // Both directions must start from the same vector; with another one, the first block of the
    // texts already stored would decipher to something else.
    const unsigned char iv[kBlockBytes] = {};
    CipherContext ctx = NewContext();
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key, iv, encrypt) != 1)
        throw CipherError("the cipher could not be started");
    // Padding adds 1 to 16 bytes: a 1-byte text becomes 16 and a 16-byte text becomes 32, which
    // just fills this buffer.
    std::vector<unsigned char> out(in.size() + kBlockBytes);
    int written = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written, reinterpret_cast<const unsigned char*>(in.data()),
                         static_cast<int>(in.size())) != 1)
        throw CipherError(encrypt ? "the value could not be enciphered" : "the text does not decipher");
    int last = 0;
    // Writes the block held back by the update call. When deciphering, this is where the padding
    // is checked, so a wrong key or a damaged text usually shows here.
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &last) != 1)
        throw CipherError(encrypt ? "the value could not be enciphered" : "the text does not decipher");
    return std::string(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(written + last));
}

// The "=" is left out on purpose: Base64Decode counts the padding separately and accepts it only
// at the end.
bool IsBase64Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

}  // namespace

const std::string& PlayerUtils::KeyText() { return core::AppSettings::Current().cipherKey; }

std::string PlayerUtils::EncryptString(const std::string& plainText) {
    return EncryptString(plainText, KeyText());
}

std::string PlayerUtils::DecryptString(const std::string& cipherText) {
    return DecryptString(cipherText, KeyText());
}

std::string PlayerUtils::EncryptString(const std::string& plainText, const std::string& keyText) {
    return Base64Encode(Run(plainText, keyText, 1));
}

std::string PlayerUtils::DecryptString(const std::string& cipherText, const std::string& keyText) {
    const std::string bytes = Base64Decode(cipherText);
    // Padding gives even an empty plain text one full block, so no bytes at all cannot be a result
    // of Run.
    if (bytes.empty() || bytes.size() % kBlockBytes != 0)
        throw CipherError("the text is not a whole number of cipher blocks");
    return Run(bytes, keyText, 0);
}

std::string PlayerUtils::EncryptInt(int value, const std::string& keyText) {
    return EncryptString(std::to_string(value), keyText);
}

int PlayerUtils::DecryptInt(const std::string& cipherText, const std::string& keyText) {
    const std::string plain = DecryptString(cipherText, keyText);
    int value = 0;
    const char* first = plain.data();
    const char* end = plain.data() + plain.size();
    // from_chars takes no "+" and no spaces: only what EncryptInt writes.
    const auto [ptr, ec] = std::from_chars(first, end, value);
    // Reaching the end matters as much as the error code: "12x" parses as 12 without an error, but
    // ptr stops at the "x".
    if (plain.empty() || ec != std::errc() || ptr != end)
        throw CipherError("the deciphered text is not a decimal integer");
    return value;
}

std::string PlayerUtils::Base64Encode(const std::string& bytes) {
    // The extra byte takes the terminating zero that EVP_EncodeBlock writes; the resize below
    // drops it. For 16 bytes the buffer is 4 * 6 + 1 = 25 and n is 24.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

std::string PlayerUtils::Base64Decode(const std::string& text) {
    if (text.size() % 4 != 0) throw CipherError("the text is not Base64: its length is not a multiple of 4");
    size_t padding = 0;
    if (!text.empty() && text.back() == '=') ++padding;
    if (text.size() >= 2 && text[text.size() - 2] == '=') ++padding;
    // Checked before decoding because EVP_DecodeBlock itself tolerates white space around the
    // text. An "=" that is not part of the final padding also fails here, as in "ab=c".
    for (size_t i = 0; i < text.size() - padding; ++i)
        if (!IsBase64Char(text[i])) throw CipherError("the text is not Base64");
    if (text.empty()) return std::string();
    // Each 4 characters give 3 bytes. One cipher block is 24 characters ending in "==", which
    // decode to 18 bytes, and taking off the 2 for padding leaves 16.
    std::string out(text.size() / 4 * 3, '\0');
    const int n =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0) throw CipherError("the text is not Base64");
    // EVP_DecodeBlock counts the padding characters as zero bytes.
    out.resize(static_cast<size_t>(n) - padding);
    return out;
}

int PlayerUtils::ReadStoredInt(const std::string& prefKey, int absentValue, const std::string& keyText,
                               core::ErrorReporter* reporter, const std::string& tag) {
    const std::string text = core::PlayerPrefs::GetString(prefKey, "");
    // Nothing stored yet is the normal state of a new player, so it is not reported.
    if (text.empty()) return absentValue;
    try {
        return DecryptInt(text, keyText);
    } catch (const CipherError& e) {
        const std::string trace = std::string(e.what()) + " (stored under " + prefKey + ")";
        if (reporter)
            reporter->HandleException(tag, trace, core::LogError);
        else
            engine::Log::Error(tag + " " + trace);
        // The damaged text stays in the store, so each later read reports it again until a write
        // replaces it.
        return absentValue;
    }
}

void PlayerUtils::WriteStoredInt(const std::string& prefKey, int value, const std::string& keyText) {
    // The value is enciphered before the store is touched, so a CipherError leaves the earlier
    // text in place.
    core::PlayerPrefs::SetString(prefKey, EncryptInt(value, keyText));
}

}  // namespace Spider

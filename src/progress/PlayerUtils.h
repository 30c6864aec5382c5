#pragma once
// The enciphered form of the player's stored numbers (level, experience,
// coins): the decimal text of the value, enciphered with AES-256 in CBC mode
// with a zero initialization vector and PKCS#7 padding, then written as
// standard Base64. The key is the UTF-8 bytes of a 32-character key text from
// the build settings, the same for every class that reads or writes these
// values, so each reads what another wrote.
#include <stdexcept>
#include <string>

namespace core {
class ErrorReporter;
}

namespace Spider {

// A stored text that is not Base64, does not decipher with the key, or is not
// a decimal integer; also a key text that is not 32 bytes long. The message
// never contains the key.
class CipherError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PlayerUtils {
public:
    PlayerUtils() = delete;

    // The key text of the build settings, shared by every reader and writer.
    static const std::string& KeyText();

    // With the shared key text.
    static std::string EncryptString(const std::string& plainText);
    static std::string DecryptString(const std::string& cipherText);

    // With a given key text (32 bytes); throw CipherError.
    static std::string EncryptString(const std::string& plainText, const std::string& keyText);
    static std::string DecryptString(const std::string& cipherText, const std::string& keyText);

    // An integer to and from its stored text. DecryptInt accepts only an
    // optional "-" and decimal digits that fit 32 bits; throws CipherError.
    static std::string EncryptInt(int value, const std::string& keyText);
    static int DecryptInt(const std::string& cipherText, const std::string& keyText);

    static std::string Base64Encode(const std::string& bytes);
    // Standard alphabet with "=" padding, length a multiple of 4, nothing else
    // (no spaces or line breaks); throws CipherError.
    static std::string Base64Decode(const std::string& text);

    // The integer stored enciphered under a preference key. An absent or empty
    // text answers absentValue; a damaged one is reported to the reporter with
    // the tag and log type error (written to the log when there is no
    // reporter) and also answers absentValue.
    static int ReadStoredInt(const std::string& prefKey, int absentValue, const std::string& keyText,
                             core::ErrorReporter* reporter, const std::string& tag);
    static void WriteStoredInt(const std::string& prefKey, int value, const std::string& keyText);
};

}  // namespace Spider

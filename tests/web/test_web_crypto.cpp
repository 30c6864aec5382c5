// The web build's AES-256-CBC, Base64 and random bytes (web/crypto), built here
// under the names web_EVP_... beside libcrypto, must answer exactly as
// libcrypto does: the same cipher text for the same key and text, the same
// refusals, the same Base64 both ways. A save written by the desktop game then
// reads in the browser and the other way round.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <random>
#include <string>
#include <vector>

extern "C" {
EVP_CIPHER_CTX* web_EVP_CIPHER_CTX_new(void);
void web_EVP_CIPHER_CTX_free(EVP_CIPHER_CTX* ctx);
const EVP_CIPHER* web_EVP_aes_256_cbc(void);
int web_EVP_CipherInit_ex(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher, ENGINE* impl,
                          const unsigned char* key, const unsigned char* iv, int enc);
int web_EVP_CipherUpdate(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl, const unsigned char* in,
                         int inl);
int web_EVP_CipherFinal_ex(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl);
int web_EVP_EncodeBlock(unsigned char* t, const unsigned char* f, int n);
int web_EVP_DecodeBlock(unsigned char* t, const unsigned char* f, int n);
int web_RAND_bytes(unsigned char* buf, int num);
}

namespace {

using Bytes = std::vector<unsigned char>;

struct Calls {
    EVP_CIPHER_CTX* (*ctxNew)();
    void (*ctxFree)(EVP_CIPHER_CTX*);
    const EVP_CIPHER* (*aes)();
    int (*init)(EVP_CIPHER_CTX*, const EVP_CIPHER*, ENGINE*, const unsigned char*, const unsigned char*, int);
    int (*update)(EVP_CIPHER_CTX*, unsigned char*, int*, const unsigned char*, int);
    int (*final)(EVP_CIPHER_CTX*, unsigned char*, int*);
};
const Calls kOpenSsl{EVP_CIPHER_CTX_new, EVP_CIPHER_CTX_free, EVP_aes_256_cbc,
                     EVP_CipherInit_ex,  EVP_CipherUpdate,    EVP_CipherFinal_ex};
const Calls kWeb{web_EVP_CIPHER_CTX_new, web_EVP_CIPHER_CTX_free, web_EVP_aes_256_cbc,
                 web_EVP_CipherInit_ex,  web_EVP_CipherUpdate,    web_EVP_CipherFinal_ex};

// The whole text through one cipher, fed in pieces of `piece` bytes (0: at once);
// nullopt-like {false, ...} when the cipher refuses it.
struct Outcome {
    bool ok = false;
    Bytes bytes;
    bool operator==(const Outcome&) const = default;
};
Outcome Cipher(const Calls& c, const Bytes& key, const Bytes& iv, const Bytes& in, int encrypt,
               size_t piece = 0) {
    EVP_CIPHER_CTX* ctx = c.ctxNew();
    Outcome o;
    Bytes out(in.size() + 32);
    int total = 0;
    bool ok = c.init(ctx, c.aes(), nullptr, key.data(), iv.data(), encrypt) == 1;
    for (size_t at = 0; ok && at < in.size();) {
        const size_t n = piece ? std::min(piece, in.size() - at) : in.size() - at;
        int written = 0;
        ok = c.update(ctx, out.data() + total, &written, in.data() + at, static_cast<int>(n)) == 1;
        total += written;
        at += n;
    }
    int last = 0;
    ok = ok && c.final(ctx, out.data() + total, &last) == 1;
    c.ctxFree(ctx);
    if (!ok) return o;
    o.ok = true;
    o.bytes.assign(out.begin(), out.begin() + total + last);
    return o;
}

Bytes RandomBytes(std::mt19937& gen, size_t n) {
    Bytes b(n);
    for (auto& x : b) x = static_cast<unsigned char>(gen());
    return b;
}

TEST(WebCrypto, EnciphersAndDeciphersExactlyAsLibcryptoForEveryLength) {
    std::mt19937 gen(7);
    for (size_t length = 0; length <= 70; ++length) {
        const Bytes key = RandomBytes(gen, 32), iv = RandomBytes(gen, 16), plain = RandomBytes(gen, length);
        const Outcome expected = Cipher(kOpenSsl, key, iv, plain, 1);
        ASSERT_TRUE(expected.ok);
        for (size_t piece : {0, 1, 5, 16, 17})
            EXPECT_EQ(Cipher(kWeb, key, iv, plain, 1, piece), expected)
                << "length " << length << " piece " << piece;
        const Outcome back = Cipher(kWeb, key, iv, expected.bytes, 0);
        ASSERT_TRUE(back.ok) << "length " << length;
        EXPECT_EQ(back.bytes, plain);
        EXPECT_EQ(Cipher(kWeb, key, iv, expected.bytes, 0, 7), back);
    }
}

TEST(WebCrypto, RefusesWhatLibcryptoRefuses) {
    std::mt19937 gen(11);
    const Bytes key = RandomBytes(gen, 32), iv(16, 0);
    const Outcome good = Cipher(kOpenSsl, key, iv, RandomBytes(gen, 40), 1);
    struct Case {
        const char* what;
        Bytes text;
        Bytes key;
    };
    Bytes cut = good.bytes;
    cut.pop_back();
    Bytes tail = good.bytes;
    tail.back() ^= 0x5a;  // the padding block no longer deciphers to padding
    const Case cases[] = {
        {"a text that is not whole blocks", cut, key},
        {"a damaged last block", tail, key},
        {"another key", good.bytes, RandomBytes(gen, 32)},
        {"an empty text", {}, key},
    };
    for (const Case& c : cases) {
        const Outcome expected = Cipher(kOpenSsl, c.key, iv, c.text, 0);
        EXPECT_EQ(Cipher(kWeb, c.key, iv, c.text, 0), expected) << c.what;
    }
}

TEST(WebCrypto, Base64BothWaysAsLibcrypto) {
    std::mt19937 gen(3);
    for (size_t length = 0; length <= 40; ++length) {
        const Bytes in = RandomBytes(gen, length);
        std::string a(4 * ((length + 2) / 3) + 1, '\0'), b = a;
        const int na =
            EVP_EncodeBlock(reinterpret_cast<unsigned char*>(a.data()), in.data(), static_cast<int>(length));
        const int nb = web_EVP_EncodeBlock(reinterpret_cast<unsigned char*>(b.data()), in.data(),
                                           static_cast<int>(length));
        ASSERT_EQ(na, nb);
        EXPECT_EQ(a, b);
        Bytes da(a.size()), db(a.size());
        const int ma = EVP_DecodeBlock(da.data(), reinterpret_cast<const unsigned char*>(a.data()),
                                       static_cast<int>(na));
        const int mb = web_EVP_DecodeBlock(db.data(), reinterpret_cast<const unsigned char*>(a.data()),
                                           static_cast<int>(na));
        ASSERT_EQ(ma, mb) << "length " << length;
        EXPECT_EQ(Bytes(da.begin(), da.begin() + ma), Bytes(db.begin(), db.begin() + mb));
    }
    // Texts that are not Base64: characters outside the alphabet.
    for (const std::string bad : {"ab$d", "abc\x80"}) {
        Bytes out(16);
        const auto* t = reinterpret_cast<const unsigned char*>(bad.data());
        EXPECT_EQ(web_EVP_DecodeBlock(out.data(), t, static_cast<int>(bad.size())), -1) << bad;
        EXPECT_EQ(EVP_DecodeBlock(out.data(), t, static_cast<int>(bad.size())), -1) << bad;
    }
    // Padding before the last group: libcrypto reads it as zero bits, this one
    // refuses it (the game refuses such a text before it decodes anything).
    for (const std::string inner : {"a=bc", "ab=cdefg"}) {
        Bytes out(16);
        const auto* t = reinterpret_cast<const unsigned char*>(inner.data());
        EXPECT_EQ(web_EVP_DecodeBlock(out.data(), t, static_cast<int>(inner.size())), -1) << inner;
    }
}

TEST(WebCrypto, RandomBytesFillTheBuffer) {
    Bytes a(600, 0), b(600, 0);
    ASSERT_EQ(web_RAND_bytes(a.data(), static_cast<int>(a.size())), 1);
    ASSERT_EQ(web_RAND_bytes(b.data(), static_cast<int>(b.size())), 1);
    EXPECT_NE(a, b);
    // More than the 256 bytes one call of the system gives: the end is filled too.
    EXPECT_NE(Bytes(a.end() - 32, a.end()), Bytes(32, 0));
}

}  // namespace

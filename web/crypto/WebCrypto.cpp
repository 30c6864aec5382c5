// AES-256-CBC (FIPS-197, PKCS#7 padding), Base64 and random bytes for the web
// build, behind the libcrypto calls the game uses (include/openssl). The whole
// of libcrypto would add more than a megabyte of WebAssembly to every visit for
// these few functions; this is a plain table-free AES, small and constant in
// what it does, fast enough for the short texts the game enciphers.
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "openssl/evp.h"
#include "openssl/rand.h"

// Runs a cipher as a stream of calls on one context, next to stateless Base64 and random-byte
// functions. The init call expands the key into round keys and stores the chaining block; each
// update passes whole blocks through the AES block functions and buffers the rest; the final call
// adds the padding or checks and strips it. Both directions share one key schedule, and the
// S-boxes are computed on first use. Init with a key must come before update and final, and a new
// message needs init again with its own iv, as final does not restore the chaining block.
struct evp_cipher_st {
    int keyBytes;
};

namespace {

constexpr int kBlock = 16;
constexpr int kRounds = 14;  // AES-256
// Known by its address: init compares the caller's pointer with this object and refuses any other
// non-null cipher.
const evp_cipher_st kAes256Cbc{32};

uint8_t Sbox(uint8_t x);
uint8_t InvSbox(uint8_t x);

// Multiplies in GF(2^8), adding a (as XOR) for each set bit of b while a doubles. A doubling that
// overflows eight bits is reduced by 0x1b: Mul(0x80, 2) gives 0x1b, not 0.
uint8_t Mul(uint8_t a, uint8_t b) {
    uint8_t p = 0;
    while (b) {
        if (b & 1) p ^= a;
        a = static_cast<uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1b : 0));
        b >>= 1;
    }
    return p;
}

// The S-box from its definition: the inverse in GF(2^8), then the affine map.
struct Boxes {
    uint8_t s[256], inv[256];
    Boxes() {
        for (int x = 0; x < 256; ++x) {
            uint8_t i = 0;
            if (x)
                for (int y = 1; y < 256; ++y)
                    if (Mul(static_cast<uint8_t>(x), static_cast<uint8_t>(y)) == 1)
                        i = static_cast<uint8_t>(y);
            uint8_t r = i;
            // XORs in i rotated left by 1 to 4 bits. For x = 1, i is 1, r becomes 0x1f, and 0x63
            // turns it into s[1] = 0x7c.
            for (int k = 1; k < 5; ++k) r ^= static_cast<uint8_t>((i << k) | (i >> (8 - k)));
            r ^= 0x63;
            s[x] = r;
            inv[r] = static_cast<uint8_t>(x);
        }
    }
};
// The local static is built at the first call and shared by all contexts afterwards.
const Boxes& TheBoxes() {
    static const Boxes b;
    return b;
}
uint8_t Sbox(uint8_t x) { return TheBoxes().s[x]; }
uint8_t InvSbox(uint8_t x) { return TheBoxes().inv[x]; }

// Fills 60 words of four bytes, which make 15 round keys: one before the first round and one after
// each of the 14. The first eight words are the key itself; each later one is the word eight
// places back XORed with a transformed copy of its predecessor.
void ExpandKey(const unsigned char* key, uint8_t w[(kRounds + 1) * kBlock]) {
    std::memcpy(w, key, 32);
    uint8_t rcon = 1;
    for (int i = 8; i < 4 * (kRounds + 1); ++i) {
        uint8_t t[4];
        std::memcpy(t, w + (i - 1) * 4, 4);
        if (i % 8 == 0) {
            // Kept aside because t[0] is overwritten before the rotation needs it for t[3].
            const uint8_t first = t[0];
            t[0] = static_cast<uint8_t>(Sbox(t[1]) ^ rcon);
            t[1] = Sbox(t[2]);
            t[2] = Sbox(t[3]);
            t[3] = Sbox(first);
            // Doubles at every eighth word, so it runs 1, 2, 4 up to 64 at word 56.
            rcon = Mul(rcon, 2);
        } else if (i % 8 == 4) {
            for (uint8_t& b : t) b = Sbox(b);
        }
        for (int k = 0; k < 4; ++k) w[i * 4 + k] = static_cast<uint8_t>(w[(i - 8) * 4 + k] ^ t[k]);
    }
}

void AddRoundKey(uint8_t s[kBlock], const uint8_t* k) {
    for (int i = 0; i < kBlock; ++i) s[i] ^= k[i];
}

// The state is column by column, as the bytes come.
void EncryptBlock(uint8_t s[kBlock], const uint8_t* w) {
    AddRoundKey(s, w);
    for (int round = 1; round <= kRounds; ++round) {
        uint8_t t[kBlock];
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) t[c * 4 + r] = Sbox(s[((c + r) % 4) * 4 + r]);  // SubBytes, ShiftRows
        // The last round leaves out MixColumns; DecryptBlock relies on this when it starts with a
        // round key and no column step.
        if (round != kRounds)
            for (int c = 0; c < 4; ++c) {  // MixColumns
                const uint8_t a0 = t[c * 4], a1 = t[c * 4 + 1], a2 = t[c * 4 + 2], a3 = t[c * 4 + 3];
                s[c * 4] = static_cast<uint8_t>(Mul(a0, 2) ^ Mul(a1, 3) ^ a2 ^ a3);
                s[c * 4 + 1] = static_cast<uint8_t>(a0 ^ Mul(a1, 2) ^ Mul(a2, 3) ^ a3);
                s[c * 4 + 2] = static_cast<uint8_t>(a0 ^ a1 ^ Mul(a2, 2) ^ Mul(a3, 3));
                s[c * 4 + 3] = static_cast<uint8_t>(Mul(a0, 3) ^ a1 ^ a2 ^ Mul(a3, 2));
            }
        else
            std::memcpy(s, t, kBlock);
        AddRoundKey(s, w + round * kBlock);
    }
}

// Undoes EncryptBlock from the last round key to the first. The round key is added before
// InvMixColumns, the exact reverse order, which lets the enciphering key schedule serve unchanged.
void DecryptBlock(uint8_t s[kBlock], const uint8_t* w) {
    AddRoundKey(s, w + kRounds * kBlock);
    for (int round = kRounds - 1; round >= 0; --round) {
        uint8_t t[kBlock];
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                t[((c + r) % 4) * 4 + r] = InvSbox(s[c * 4 + r]);  // InvShiftRows, InvSubBytes
        AddRoundKey(t, w + round * kBlock);
        if (round != 0)
            for (int c = 0; c < 4; ++c) {  // InvMixColumns
                const uint8_t a0 = t[c * 4], a1 = t[c * 4 + 1], a2 = t[c * 4 + 2], a3 = t[c * 4 + 3];
                s[c * 4] = static_cast<uint8_t>(Mul(a0, 14) ^ Mul(a1, 11) ^ Mul(a2, 13) ^ Mul(a3, 9));
                s[c * 4 + 1] = static_cast<uint8_t>(Mul(a0, 9) ^ Mul(a1, 14) ^ Mul(a2, 11) ^ Mul(a3, 13));
                s[c * 4 + 2] = static_cast<uint8_t>(Mul(a0, 13) ^ Mul(a1, 9) ^ Mul(a2, 14) ^ Mul(a3, 11));
                s[c * 4 + 3] = static_cast<uint8_t>(Mul(a0, 11) ^ Mul(a1, 13) ^ Mul(a2, 9) ^ Mul(a3, 14));
            }
        else
            std::memcpy(s, t, kBlock);
    }
}

// Answers -1 for '=' too; EVP_DecodeBlock decides where padding is allowed.
int Base64Value(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

struct evp_cipher_ctx_st {
    bool ready = false;
    bool encrypt = true;
    uint8_t keys[(kRounds + 1) * kBlock] = {};
    // The iv at first, then the latest ciphertext block, in both directions.
    uint8_t chain[kBlock] = {};
    std::vector<uint8_t> pending;  // bytes of a block not yet whole (and, deciphering, the last block)
};

extern "C" {

// Answers null when memory runs out. A new context is not ready, so update and final answer 0
// until init has been given a key.
EVP_CIPHER_CTX* EVP_CIPHER_CTX_new(void) { return new (std::nothrow) evp_cipher_ctx_st; }

void EVP_CIPHER_CTX_free(EVP_CIPHER_CTX* ctx) {
    if (!ctx) return;
    std::memset(ctx->keys, 0, sizeof ctx->keys);
    delete ctx;
}

const EVP_CIPHER* EVP_aes_256_cbc(void) { return &kAes256Cbc; }

// A null key keeps the present round keys and a null iv keeps the present chaining block, so parts
// can be set in separate calls. Bytes still pending are dropped each time.
int EVP_CipherInit_ex(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher, ENGINE*, const unsigned char* key,
                      const unsigned char* iv, int enc) {
    if (!ctx || (cipher && cipher != &kAes256Cbc)) return 0;
    if (enc != -1) ctx->encrypt = enc != 0;
    if (key) ExpandKey(key, ctx->keys);
    if (iv) std::memcpy(ctx->chain, iv, kBlock);
    ctx->pending.clear();
    ctx->ready = key != nullptr || ctx->ready;
    return 1;
}

// Writes whole blocks only, so out can receive up to 15 bytes more than inl. Enciphering 20 bytes
// writes 16 and keeps 4; deciphering 32 writes 16 and holds 16 back.
int EVP_CipherUpdate(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl, const unsigned char* in, int inl) {
    if (!ctx || !ctx->ready || inl < 0 || !outl) return 0;
    ctx->pending.insert(ctx->pending.end(), in, in + inl);
    // Deciphering keeps the last whole block back: its padding is taken off at the end.
    size_t whole = ctx->pending.size() / kBlock * kBlock;
    if (!ctx->encrypt && whole == ctx->pending.size() && whole > 0) whole -= kBlock;
    for (size_t at = 0; at < whole; at += kBlock) {
        uint8_t block[kBlock];
        std::memcpy(block, ctx->pending.data() + at, kBlock);
        if (ctx->encrypt) {
            for (int i = 0; i < kBlock; ++i) block[i] ^= ctx->chain[i];
            EncryptBlock(block, ctx->keys);
            std::memcpy(ctx->chain, block, kBlock);
        } else {
            uint8_t next[kBlock];
            // DecryptBlock works in place, so the ciphertext is saved first: the next block is
            // XORed with it.
            std::memcpy(next, block, kBlock);
            DecryptBlock(block, ctx->keys);
            for (int i = 0; i < kBlock; ++i) block[i] ^= ctx->chain[i];
            std::memcpy(ctx->chain, next, kBlock);
        }
        std::memcpy(out + at, block, kBlock);
    }
    ctx->pending.erase(ctx->pending.begin(), ctx->pending.begin() + static_cast<long>(whole));
    *outl = static_cast<int>(whole);
    return 1;
}

int EVP_CipherFinal_ex(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl) {
    if (!ctx || !ctx->ready || !outl) return 0;
    *outl = 0;
    uint8_t block[kBlock];
    if (ctx->encrypt) {
        const size_t n = ctx->pending.size();
        // Update leaves 0 to 15 bytes here, so pad is 1 to 16. With 4 left, twelve bytes of value
        // 12 follow; with none left, a full block of 16s is added.
        const uint8_t pad = static_cast<uint8_t>(kBlock - n);
        std::memcpy(block, ctx->pending.data(), n);
        std::memset(block + n, pad, kBlock - n);
        for (int i = 0; i < kBlock; ++i) block[i] ^= ctx->chain[i];
        EncryptBlock(block, ctx->keys);
        std::memcpy(ctx->chain, block, kBlock);
        std::memcpy(out, block, kBlock);
        *outl = kBlock;
        ctx->pending.clear();
        return 1;
    }
    // Empty input fails here too, since even an empty text enciphers to one block.
    if (ctx->pending.size() != kBlock) return 0;  // not a whole number of blocks
    std::memcpy(block, ctx->pending.data(), kBlock);
    ctx->pending.clear();
    DecryptBlock(block, ctx->keys);
    for (int i = 0; i < kBlock; ++i) block[i] ^= ctx->chain[i];
    const uint8_t pad = block[kBlock - 1];
    // A failed padding check leaves out untouched and *outl at 0.
    if (pad == 0 || pad > kBlock) return 0;
    for (int i = kBlock - pad; i < kBlock; ++i)
        if (block[i] != pad) return 0;
    std::memcpy(out, block, kBlock - pad);
    *outl = kBlock - pad;
    return 1;
}

// t needs four characters per started group of three bytes, plus one for the NUL. The single byte
// 0x4D becomes "TQ==".
int EVP_EncodeBlock(unsigned char* t, const unsigned char* f, int n) {
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    int o = 0;
    for (int i = 0; i < n; i += 3) {
        const unsigned v = (unsigned{f[i]} << 16) | (i + 1 < n ? unsigned{f[i + 1]} << 8 : 0u) |
                           (i + 2 < n ? unsigned{f[i + 2]} : 0u);
        t[o++] = static_cast<unsigned char>(kDigits[(v >> 18) & 63]);
        t[o++] = static_cast<unsigned char>(kDigits[(v >> 12) & 63]);
        t[o++] = static_cast<unsigned char>(i + 1 < n ? kDigits[(v >> 6) & 63] : '=');
        t[o++] = static_cast<unsigned char>(i + 2 < n ? kDigits[v & 63] : '=');
    }
    t[o] = '\0';
    return o;
}

// The length counts padding as bytes: "TQ==" gives 0x4D, 0, 0 and answers 3, so the caller must
// subtract one for each '='. On -1, earlier groups may already be in t.
int EVP_DecodeBlock(unsigned char* t, const unsigned char* f, int n) {
    if (n % 4 != 0) return -1;
    int o = 0;
    for (int i = 0; i < n; i += 4) {
        unsigned v = 0;
        for (int k = 0; k < 4; ++k) {
            const unsigned char c = f[i + k];
            int d = Base64Value(c);
            // Padding only at the very end, and as zero bits.
            if (c == '=' && i + 4 == n && (k == 3 || (k == 2 && f[i + 3] == '='))) d = 0;
            if (d < 0) return -1;
            v = (v << 6) | static_cast<unsigned>(d);
        }
        t[o++] = static_cast<unsigned char>(v >> 16);
        t[o++] = static_cast<unsigned char>(v >> 8);
        t[o++] = static_cast<unsigned char>(v);
    }
    return o;
}

// Fills buf in pieces, 600 bytes as 256, 256 and 88. On a 0 answer, the start of buf may already
// be overwritten.
int RAND_bytes(unsigned char* buf, int num) {
    // getentropy gives at most 256 bytes a call.
    for (int done = 0; done < num;) {
        const int n = num - done < 256 ? num - done : 256;
        if (getentropy(buf + done, static_cast<size_t>(n)) != 0) return 0;
        done += n;
    }
    return 1;
}

}  // extern "C"

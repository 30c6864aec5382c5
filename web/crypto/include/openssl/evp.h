#pragma once
// The web build's stand-in for the few libcrypto calls the game makes:
// AES-256-CBC with PKCS#7 padding through the EVP cipher calls, and Base64
// blocks. Same names, arguments and answers as OpenSSL's, so the game's code
// is the same on every platform; see WebCrypto.cpp.
#ifdef __cplusplus
extern "C" {
#endif

typedef struct evp_cipher_st EVP_CIPHER;
typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;
typedef struct engine_st ENGINE;

EVP_CIPHER_CTX* EVP_CIPHER_CTX_new(void);
void EVP_CIPHER_CTX_free(EVP_CIPHER_CTX* ctx);
const EVP_CIPHER* EVP_aes_256_cbc(void);
// enc: 1 enciphers, 0 deciphers, -1 keeps the direction. Answers 1, or 0 on failure.
int EVP_CipherInit_ex(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher, ENGINE* impl, const unsigned char* key,
                      const unsigned char* iv, int enc);
int EVP_CipherUpdate(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl, const unsigned char* in, int inl);
int EVP_CipherFinal_ex(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl);
// Base64 of n bytes with padding and a closing NUL; answers the length without the NUL.
int EVP_EncodeBlock(unsigned char* t, const unsigned char* f, int n);
// Decodes whole groups of four characters, padding as zero bytes; -1 when the text is not Base64.
int EVP_DecodeBlock(unsigned char* t, const unsigned char* f, int n);

#ifdef __cplusplus
}
#endif

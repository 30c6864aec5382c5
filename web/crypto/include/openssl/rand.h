#pragma once
// The web build's stand-in for libcrypto's random bytes: the browser's
// cryptographic generator (crypto.getRandomValues, through getentropy).
#ifdef __cplusplus
extern "C" {
#endif

// Answers 1 when num random bytes were written, 0 otherwise.
int RAND_bytes(unsigned char* buf, int num);

#ifdef __cplusplus
}
#endif

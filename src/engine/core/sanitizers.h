#pragma once
// PACKWARDEN_ASAN is defined when AddressSanitizer is on (GCC and clang tell it differently): code
// that stands in front of the heap steps aside then, so that the sanitizer sees every allocation.

#if defined(__SANITIZE_ADDRESS__)
#define PACKWARDEN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PACKWARDEN_ASAN 1
#endif
#endif

#pragma once
// What kind of build the tests run in, for the few tests whose limits
// depend on it.

#if defined(__SANITIZE_ADDRESS__)
#define MORVANE_TESTS_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MORVANE_TESTS_UNDER_ASAN 1
#endif
#endif

#ifdef MORVANE_TESTS_UNDER_ASAN
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif

#ifdef NDEBUG
inline constexpr bool kOptimisedBuild = !kAddressSanitizer;
#else
inline constexpr bool kOptimisedBuild = false;
#endif

// Time budgets hold for an optimised build; sanitizers and debug builds run
// several times slower.
inline constexpr int kTimeScale = kOptimisedBuild ? 1 : 10;

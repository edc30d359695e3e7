#pragma once
// CURBSIDE_ASSERT(condition, "why"): an invariant the engine's own code relies
// on, checked where it is relied on.
//
// On in builds configured with CURBSIDE_ASSERTS=ON (the dev, asan and tsan
// presets): a broken one prints file:line, the condition and the why to stderr
// and aborts, so the fault shows where it happens rather than frames later.
// Off otherwise (a plain or packaged build): it costs nothing, but the
// condition and the why are still compiled (unevaluated, inside sizeof), so
// an assertion cannot rot while it is off.

namespace curbside {

/// Whether CURBSIDE_ASSERT checks anything in this build.
#if defined(CURBSIDE_ASSERTS)
inline constexpr bool kAssertionsOn = true;
#else
inline constexpr bool kAssertionsOn = false;
#endif

/// Prints "file:line: assertion failed: condition: why" to stderr and aborts.
[[noreturn]] void assertionFailed(const char* file, int line, const char* condition, const char* why);

}  // namespace curbside

#if defined(CURBSIDE_ASSERTS)
#define CURBSIDE_ASSERT(condition, why)                  \
    (static_cast<bool>(condition) ? static_cast<void>(0) \
                                  : ::curbside::assertionFailed(__FILE__, __LINE__, #condition, why))
#else
#define CURBSIDE_ASSERT(condition, why) static_cast<void>(sizeof(static_cast<bool>(condition)) + sizeof(why))
#endif

#pragma once
// <coroutine>. The browser toolchain's standard library predates it and has
// only <experimental/coroutine>; its names are the same, so they are brought
// into std there and the routines read alike on every build.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif

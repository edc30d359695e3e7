#pragma once
// The GL entry points. Desktop: through epoxy, which serves a desktop GL or an
// OpenGL ES context alike. Browser: the compiler's GLES 3.0 headers (WebGL 2).
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

// The distribution's widget library leaves font rasterising and atlas packing
// to the system's stb; its code is compiled here, once, for the UI's fonts.
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

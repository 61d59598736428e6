// The program's pictures and icons at a window's DPI: a picture's own version for 96, 120,
// 144 or 192 DPI where there is one, else the next larger one reduced to the size wanted;
// icons at 16 pixels for 96 DPI, in proportion otherwise (the icon files hold 16, 20, 24, 32
// and 48).
#pragma once

#include <windows.h>

namespace ostrel::app {

// The picture `id` (a resource of type "JPEG") as a bitmap of its 96-DPI size scaled to dpi.
// Keyed pictures (drawn with a transparent colour) are scaled without blending. The caller
// owns the bitmap; null when the picture cannot be loaded.
HBITMAP LoadPictureAtDpi(int id, int dpi, bool keyed = false);

// The size of a 16-pixel icon at dpi.
int IconSizeAtDpi(int dpi);

// The icon `id` at its size for dpi, drawn in the middle of a width x height bitmap with an
// alpha channel (premultiplied, for picture controls; straight, for image lists).
HBITMAP LoadIconAtDpi(int id, int dpi, int width, int height, bool premultiplied);

}  // namespace ostrel::app

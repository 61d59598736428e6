// Icons as bitmaps with an alpha channel: an icon resource is loaded at the size wanted (the
// system picks the best of the sizes the file holds) and drawn into a 32-bit bitmap, so that
// it can stand in an image list or a picture control and blend into what lies behind it.
#pragma once

#include <windows.h>

namespace ostrel::ui {

// The icon `id` of the module (null: the program's) at size x size pixels; the caller owns it
// (DestroyIcon; CIcon holds it). Null when there is none.
HICON LoadIconOfSize(int id, int size, HMODULE module = nullptr);

// A width x height 32-bit bitmap, transparent but for the icon drawn at its own size in the
// middle. Premultiplied: the colours are multiplied by the alpha (what AlphaBlend wants);
// otherwise straight (what an image list of 32-bit colour wants). The caller owns it.
HBITMAP IconBitmap(HICON icon, int width, int height, bool premultiplied);

}  // namespace ostrel::ui

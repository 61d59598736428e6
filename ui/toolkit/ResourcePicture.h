// LoadResourcePicture: decodes a GIF or JPEG picture stored as a resource (the program keeps
// all its pictures as resources of type "JPEG", whatever their format).
#pragma once

#include <windows.h>

namespace ostrel::ui {

// Finds the resource (type, numeric id) in the module (null: the program's executable),
// decodes it with the OLE picture loader and returns an independent copy of its bitmap, of
// the picture's own size. The caller owns the bitmap (DeleteObject; CBitmap holds it). Any
// failure returns null. COM must be initialised on the thread.
HBITMAP LoadResourcePicture(const wchar_t* type, int id, HMODULE module = nullptr);

}  // namespace ostrel::ui

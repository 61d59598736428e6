/*
 * Turns a picture resource into a bitmap the caller owns, passing the data through a movable
 * memory block, a stream over that block and an OLE picture read from the stream. A failing step
 * returns null, and what has been acquired by then is released.
 */
#include "ui/toolkit/ResourcePicture.h"

#include <objidl.h>
#include <ocidl.h>
#include <olectl.h>

#include <cstring>

namespace ostrel::ui {
namespace {

// Releases a COM interface on scope exit.
template <class Interface>
class CComRelease {
 public:
  explicit CComRelease(Interface* pointer) : m_pointer(pointer) {}
  // A copy would release the same reference a second time.
  CComRelease(const CComRelease&) = delete;
  CComRelease& operator=(const CComRelease&) = delete;
  ~CComRelease() {
    if (m_pointer != nullptr) m_pointer->Release();
  }

 private:
  Interface* m_pointer;
};

}  // namespace

HBITMAP LoadResourcePicture(const wchar_t* type, int id, HMODULE module) {
  if (module == nullptr) module = ::GetModuleHandleW(nullptr);
  HRSRC resource = ::FindResourceW(module, MAKEINTRESOURCEW(id), type);
  if (resource == nullptr) return nullptr;
  const DWORD size = ::SizeofResource(module, resource);
  HGLOBAL loaded = ::LoadResource(module, resource);
  const void* bytes = loaded ? ::LockResource(loaded) : nullptr;
  if (bytes == nullptr || size == 0) return nullptr;

  // CreateStreamOnHGlobal works on a block from GlobalAlloc, which resource memory is not, so the
  // bytes are copied into one.
  HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, size);
  if (memory == nullptr) return nullptr;
  void* target = ::GlobalLock(memory);
  if (target == nullptr) {
    ::GlobalFree(memory);
    return nullptr;
  }
  std::memcpy(target, bytes, size);
  ::GlobalUnlock(memory);

  IStream* stream = nullptr;
  // TRUE hands the block to the stream, whose release then frees it; when the call fails the block
  // is still ours to free.
  if (FAILED(::CreateStreamOnHGlobal(memory, TRUE, &stream))) {
    ::GlobalFree(memory);
    return nullptr;
  }
  CComRelease<IStream> releaseStream(stream);  // frees the memory too

  IPicture* picture = nullptr;
  if (FAILED(::OleLoadPicture(stream, static_cast<LONG>(size), FALSE, IID_IPicture,
                              reinterpret_cast<void**>(&picture))) ||
      picture == nullptr) {
    return nullptr;
  }
  // Declared after releaseStream and therefore destroyed before it: the picture goes first, then
  // the stream, and both only after the final copy has been made.
  CComRelease<IPicture> releasePicture(picture);

  short kind = PICTYPE_UNINITIALIZED;
  OLE_HANDLE handle = 0;
  // Icons and metafiles are refused, since the handle is treated as an HBITMAP below.
  if (FAILED(picture->get_Type(&kind)) || kind != PICTYPE_BITMAP ||
      FAILED(picture->get_Handle(&handle)) || handle == 0) {
    return nullptr;
  }
  // The picture owns its bitmap: hand out a copy that outlives it.
  return static_cast<HBITMAP>(::CopyImage(reinterpret_cast<HBITMAP>(static_cast<UINT_PTR>(handle)),
                                          IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

}  // namespace ostrel::ui

#include "ui/app/DpiPictures.h"

#include <iterator>

#include "resources/ResourceIds.h"
#include "ui/toolkit/Gdi.h"
#include "ui/toolkit/IconBitmap.h"
#include "ui/toolkit/ResourcePicture.h"

namespace ostrel::app {

HBITMAP LoadPictureAtDpi(int id, int dpi, bool keyed) {
  // The first version drawn for this DPI or more (the largest when none is).
  int version = static_cast<int>(std::size(kPictureDpis)) - 1;
  for (int i = 0; i < static_cast<int>(std::size(kPictureDpis)); ++i) {
    if (kPictureDpis[i] >= dpi) {
      version = i;
      break;
    }
  }
  HBITMAP picture = ui::LoadResourcePicture(L"JPEG", id + version * kPictureDpiStep);
  if (picture == nullptr && version != 0) {
    picture = ui::LoadResourcePicture(L"JPEG", id);
    version = 0;
  }
  if (picture == nullptr || kPictureDpis[version] == dpi) return picture;
  ui::CBitmap drawn(picture);
  // The size wanted is the 96-DPI picture's, scaled as the window scales its measures.
  ui::CBitmap base(version == 0 ? nullptr : ui::LoadResourcePicture(L"JPEG", id));
  const ui::wxSize size = ui::GetBitmapSize(version == 0 ? drawn.Get() : base.Get());
  return ui::ScaleBitmapTo(drawn, MulDiv(size.width, dpi, USER_DEFAULT_SCREEN_DPI),
                           MulDiv(size.height, dpi, USER_DEFAULT_SCREEN_DPI), !keyed);
}

int IconSizeAtDpi(int dpi) {
  return MulDiv(16, dpi, USER_DEFAULT_SCREEN_DPI);
}

HBITMAP LoadIconAtDpi(int id, int dpi, int width, int height, bool premultiplied) {
  ui::CIcon icon(ui::LoadIconOfSize(id, IconSizeAtDpi(dpi)));
  return ui::IconBitmap(icon, width, height, premultiplied);
}

}  // namespace ostrel::app

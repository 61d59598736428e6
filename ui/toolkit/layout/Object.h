// Common base of sizers, sizer items and the user data an item may carry.
#pragma once

namespace ostrel::ui {

class wxObject {
 public:
  wxObject() = default;
  wxObject(const wxObject&) = delete;
  wxObject& operator=(const wxObject&) = delete;
  virtual ~wxObject() = default;
};

}  // namespace ostrel::ui

// Plain pixel geometry shared by the layout classes. No platform types.
#pragma once

namespace ostrel::ui {

struct wxSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const wxSize&, const wxSize&) = default;
};

struct wxPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const wxPoint&, const wxPoint&) = default;
};

struct wxRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const wxRect&, const wxRect&) = default;
};

}  // namespace ostrel::ui

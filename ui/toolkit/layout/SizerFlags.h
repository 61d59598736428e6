// Flags of a sizer item and the orientations of a box sizer.
#pragma once

namespace ostrel::ui {

inline constexpr int CENTER = 0x1;  // centre on the cross axis
inline constexpr int BORDER_LEFT = 0x10;
inline constexpr int BORDER_RIGHT = 0x20;
inline constexpr int BORDER_TOP = 0x40;
inline constexpr int BORDER_BOTTOM = 0x80;
inline constexpr int BORDER_ALL = 0xF0;
inline constexpr int ALIGN_CENTER_HORIZONTAL = 0x100;
inline constexpr int ALIGN_RIGHT = 0x200;
inline constexpr int ALIGN_BOTTOM = 0x400;
inline constexpr int ALIGN_CENTER_VERTICAL = 0x800;
inline constexpr int ALIGN_CENTER = 0x900;
inline constexpr int EXPAND = 0x2000;         // fill the cross axis
inline constexpr int SHAPED = 0x4000;         // like EXPAND, keeping the width-to-height ratio
inline constexpr int FIXED_MINSIZE = 0x8000;  // the window's size when added is its minimum

inline constexpr int HORIZONTAL = 4;
inline constexpr int VERTICAL = 8;

}  // namespace ostrel::ui

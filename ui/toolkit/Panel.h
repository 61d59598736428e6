// CPanel: a plain area that paints its background only (frame lines, the instructions
// panel). Its best size is the wxWindow default: its size when first asked, or its minimum.
#pragma once

#include "ui/toolkit/Control.h"

namespace ostrel::ui {

class CPanel : public CControl {
 protected:
  WindowClassInfo GetWindowClassInfo() const override { return {L"Ostrel.Panel"}; }
};

}  // namespace ostrel::ui

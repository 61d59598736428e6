// wxSizerItem: one entry of a sizer: a window, a nested sizer or a spacer.
#pragma once

#include "ui/toolkit/layout/Geometry.h"
#include "ui/toolkit/layout/Object.h"

namespace ostrel::ui {

class wxSizer;
class wxWindow;

class wxSizerItem : public wxObject {
 public:
  enum Kind { KindNone = 0, KindWindow = 1, KindSizer = 2, KindSpacer = 3 };

  // A window item (not owned). Its minimum size starts as the window's outer size; with
  // FIXED_MINSIZE that size also becomes the window's minimum size.
  wxSizerItem(wxWindow* window, int proportion, int flags, int border, wxObject* userData);
  // A nested sizer item; the item owns the sizer.
  wxSizerItem(wxSizer* sizer, int proportion, int flags, int border, wxObject* userData);
  // A spacer of the given minimum size, shown.
  wxSizerItem(int width, int height, int proportion, int flags, int border, wxObject* userData);
  // Deletes the nested sizer and the user data; clears the window's containing sizer.
  ~wxSizerItem() override;

  // Destroys the window (clearing its containing sizer, the item becomes KindNone) or,
  // for a nested sizer, its windows.
  virtual void DeleteWindows();
  // Current size plus borders.
  virtual wxSize GetSize() const;
  // Refreshes the minimum size and returns it plus borders.
  virtual wxSize CalcMin();
  // Places the item in the slot (x, y, width, height); see the .cpp for SHAPED and borders.
  virtual void SetDimension(int x, int y, int width, int height);
  // The rectangle last assigned, after borders.
  virtual wxRect GetRect() const { return m_rect; }

  wxSize GetMinSizeWithBorder() const;
  wxSize GetMinSize() const { return m_minSize; }
  void SetMinSize(int width, int height) { m_minSize = {width, height}; }
  bool IsShown() const;
  void Show(bool show);

  Kind GetKind() const { return m_kind; }
  wxWindow* GetWindow() const { return m_kind == KindWindow ? m_window : nullptr; }
  wxSizer* GetSizer() const { return m_kind == KindSizer ? m_sizer : nullptr; }
  // Gives up the nested sizer without deleting it (the item becomes KindNone).
  wxSizer* ReleaseSizer();
  wxPoint GetPosition() const { return m_position; }
  int GetProportion() const { return m_proportion; }
  void SetProportion(int proportion) { m_proportion = proportion; }
  int GetBorder() const { return m_border; }
  void SetBorder(int border) { m_border = border; }
  int GetFlag() const { return m_flags; }
  void SetFlag(int flags) { m_flags = flags; }
  double GetRatio() const { return m_ratio; }
  void SetRatio(int width, int height);
  wxObject* GetUserData() const { return m_userData; }

 private:
  struct Spacer {
    int width;
    int height;
    bool shown;
  };

  wxSize AddBorder(wxSize size) const;

  Kind m_kind = KindNone;
  wxWindow* m_window = nullptr;
  wxSizer* m_sizer = nullptr;
  Spacer* m_spacer = nullptr;
  wxPoint m_position;
  wxSize m_minSize;
  int m_proportion = 0;
  int m_border = 0;
  int m_flags = 0;
  wxRect m_rect;
  double m_ratio = 0;
  wxObject* m_userData = nullptr;
};

}  // namespace ostrel::ui

// A window for the layout tests: a rectangle, a frame around the client area and a
// visible flag, with no platform behind it; and a sizer that records its deletion.
#pragma once

#include "ui/toolkit/layout/BoxSizer.h"
#include "ui/toolkit/layout/Window.h"

namespace ostrel::ui::testing {

class FakeWindow : public wxWindow {
 public:
  explicit FakeWindow(int width = 0, int height = 0) : m_rect{0, 0, width, height} {}
  // A top-level window with a frame of the given thickness around its client area.
  FakeWindow(int width, int height, int frameX, int frameY)
      : m_rect{0, 0, width, height}, m_topLevel(true), m_frameX(frameX), m_frameY(frameY) {}

  bool IsTopLevel() const override { return m_topLevel; }
  wxSize GetSize() const override { return {m_rect.width, m_rect.height}; }
  wxSize GetClientSize() const override {
    return {m_rect.width - m_frameX, m_rect.height - m_frameY};
  }
  wxPoint GetPosition() const override { return {m_rect.x, m_rect.y}; }
  bool IsShown() const override { return m_shown; }
  void Show(bool show) override { m_shown = show; }
  void Destroy() override { m_destroyed = true; }
  int GetCharHeight() const override { return m_charHeight; }

  void SetParent(wxWindow* parent) { SetParentPart(parent); }
  void SetCharHeight(int height) { m_charHeight = height; }
  wxRect Rect() const { return m_rect; }
  int MoveCount() const { return m_moves; }
  bool Destroyed() const { return m_destroyed; }

 protected:
  void DoMove(int x, int y, int width, int height) override {
    m_rect = {x, y, width, height};
    ++m_moves;
  }

 private:
  wxRect m_rect;
  bool m_topLevel = false;
  int m_frameX = 0;
  int m_frameY = 0;
  bool m_shown = true;
  bool m_destroyed = false;
  int m_charHeight = 0;
  int m_moves = 0;
};

// A vertical box that sets a flag when it is deleted (ownership tests).
class RecordingSizer : public wxBoxSizer {
 public:
  explicit RecordingSizer(bool* deleted) : wxBoxSizer(VERTICAL), m_deleted(deleted) {}
  ~RecordingSizer() override { *m_deleted = true; }

 private:
  bool* m_deleted;
};

}  // namespace ostrel::ui::testing

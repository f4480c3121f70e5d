// Where a control stands in a window the user made larger than its
// template: the anchors of its template (res/dialog_template.h) applied to
// the room the window gained. Pure; every backend lays its controls out
// with it, in its own pixels.
#pragma once

#include <algorithm>
#include <cstdint>

#include "res/dialog_template.h"
#include "res/template_styles.h"

namespace ui {

struct LayoutRect {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const LayoutRect&, const LayoutRect&) = default;
};

// `at_template`: the control's place at the template's size; `grown_x`,
// `grown_y`: how much wider and taller the window's client area is than
// the template's (never below zero: the template's size is the least).
inline LayoutRect AnchoredRect(LayoutRect at_template, std::uint32_t anchors, int grown_x, int grown_y) {
  grown_x = std::max(grown_x, 0);
  grown_y = std::max(grown_y, 0);
  if (anchors & kGrowWidth) at_template.width += grown_x;
  if (anchors & kGrowHeight) at_template.height += grown_y;
  if (anchors & kFollowBottom) at_template.y += grown_y;
  return at_template;
}

// Whether the user may change the window's size.
inline bool IsResizable(const DialogTemplate& resource) { return (resource.style & WS_THICKFRAME) != 0; }

}  // namespace ui

// Dialog templates as data: every backend lays a dialog out from these
// tables, so the layout exists once. Positions and sizes are dialog units;
// texts are UTF-8 as written in the source (the controls hold them as CP932).
#pragma once

#include <cstdint>
#include <span>

namespace ui {

enum class ControlKind { PushButton, CheckBox, Edit, Static, ListView, ComboBox, ProgressBar };

// How a control follows a window that the user made larger than its
// template (ui/layout.h): its width and height grow with the window's, and
// a control along the bottom moves down with it. Flags; kFixed stays where
// the template puts it.
enum Anchor : std::uint32_t {
  kFixed = 0,
  kGrowWidth = 1,
  kGrowHeight = 2,
  kFollowBottom = 4,
};

struct ControlTemplate {
  int id;  // -1 for labels that no code addresses
  ControlKind kind;
  const char* text;
  int x, y, width, height;
  std::uint32_t style;
  std::uint32_t anchors = kFixed;
};

// A template whose style has WS_THICKFRAME can be resized and maximised by
// the user, never below the template's size.
struct DialogTemplate {
  int id;
  int x, y, width, height;  // (0, 0) means: centred by the framework
  const char* caption;
  const char* font_name;
  int font_points;
  std::uint32_t style;
  std::uint32_t extended_style;
  int menu_id;  // 0 for none
  int icon_id;  // 0 for none
  std::span<const ControlTemplate> controls;  // in tab order
};

struct MenuItem {
  int command_id;
  const char* text;
};

// A menu bar whose commands stand directly on the bar.
struct MenuTemplate {
  int id;
  std::span<const MenuItem> items;
};

// Provided by the resources (res/).
const DialogTemplate* FindDialogTemplate(int id);
const MenuTemplate* FindMenuTemplate(int id);

}  // namespace ui

// The small set of Win32 types and constants that the dialog logic is written
// against. The values are those of the Windows headers, so that a native
// backend can pass them through unchanged; nothing else of the platform is
// used here.
#pragma once

#include <cstdint>

#include "res/template_styles.h"

using BOOL = int;
using UINT = unsigned int;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LRESULT = std::intptr_t;
using INT_PTR = std::intptr_t;
using HICON = int;  // the resource id of an icon; 0 for none

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

struct POINT {
  long x = 0;
  long y = 0;
};

struct SIZE {
  long cx = 0;
  long cy = 0;
};

// Window messages.
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_SIZE = 0x0005;  // here: the user changed the window's size
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_QUERYDRAGICON = 0x0037;
inline constexpr UINT WM_NOTIFY = 0x004E;
inline constexpr UINT WM_COMMAND = 0x0111;

// Command notification codes (the high word of WM_COMMAND's wParam). Menu
// commands arrive with code 0, the same value as BN_CLICKED.
inline constexpr UINT BN_CLICKED = 0;
inline constexpr UINT CBN_SELCHANGE = 1;
inline constexpr UINT EN_CHANGE = 0x0300;

// WM_NOTIFY codes: negative numbers carried as unsigned values.
inline constexpr UINT NM_FIRST = 0u;
inline constexpr UINT NM_DBLCLK = NM_FIRST - 3;
inline constexpr UINT LVN_FIRST = 0u - 100;
inline constexpr UINT LVN_ENDLABELEDIT = LVN_FIRST - 6;
inline constexpr UINT LVN_KEYDOWN = LVN_FIRST - 55;

// Command ids of the standard dialog buttons (IDOK and IDCANCEL, which the
// templates use, in res/template_styles.h) and the Help command.
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr int ID_HELP = 0xE146;  // 57670

// Message box buttons.
inline constexpr UINT MB_OK = 0x0;
inline constexpr UINT MB_YESNO = 0x4;

// Virtual-key codes.
inline constexpr WORD VK_RETURN = 0x0D;
inline constexpr WORD VK_CONTROL = 0x11;
inline constexpr WORD VK_ESCAPE = 0x1B;
inline constexpr WORD VK_F2 = 0x71;
inline constexpr WORD VK_F3 = 0x72;
inline constexpr WORD VK_F5 = 0x74;

// List view: next-item flags, item states, extended styles, hit-test flags.
inline constexpr UINT LVNI_ALL = 0x0;
inline constexpr UINT LVNI_FOCUSED = 0x1;
inline constexpr UINT LVNI_SELECTED = 0x2;
inline constexpr UINT LVIS_FOCUSED = 0x1;
inline constexpr UINT LVIS_SELECTED = 0x2;
inline constexpr DWORD LVS_EX_GRIDLINES = 0x1;
inline constexpr DWORD LVS_EX_FULLROWSELECT = 0x20;
inline constexpr DWORD LVS_EX_REGIONAL = 0x200;
inline constexpr int LVCFMT_LEFT = 0x0;
inline constexpr UINT LVHT_NOWHERE = 0x1;
inline constexpr UINT LVHT_ONITEMICON = 0x2;
inline constexpr UINT LVHT_ONITEMLABEL = 0x4;
inline constexpr UINT LVHT_ONITEMSTATEICON = 0x8;
inline constexpr UINT LVHT_ONITEM = LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON;

// Header of every WM_NOTIFY message.
struct NMHDR {
  int idFrom = 0;
  UINT code = 0;
};

// LVN_KEYDOWN.
struct NMLVKEYDOWN {
  NMHDR hdr;
  WORD wVKey = 0;
  UINT flags = 0;
};

// LVN_ENDLABELEDIT: the edited row and the text typed (null when the edit was
// cancelled).
struct LVITEM {
  int iItem = -1;
  int iSubItem = 0;
  const char* pszText = nullptr;
};
struct NMLVDISPINFO {
  NMHDR hdr;
  LVITEM item;
};

// Sub-item hit test of a list view (client coordinates in, row and column out).
struct LVHITTESTINFO {
  POINT pt;
  UINT flags = 0;
  int iItem = -1;
  int iSubItem = 0;
};

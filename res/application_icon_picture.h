// Icon 128, kestrune's application icon, as one picture for every painter: a
// page of text with its top right corner folded and a pen lying across it,
// in colours of the classic 16-colour palette, designed on a 32 x 32 grid.
// The window draws it (ui/qt/application_icon.cpp with QPainter,
// ui/win32/native_icon.cpp with GDI), and the build writes the icon files of
// the desktop and of Explorer from it (packaging/icon_writer.cpp). Standard
// C++ only, so that the native Windows files may include it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace res::icon {

inline constexpr double kGridSize = 32.0;

// Pictures smaller than this many pixels are the small variant: fewer and
// thicker lines of text, a thicker page outline, no antialiasing.
inline constexpr int kSmallBelow = 24;

struct Colour {
  std::uint8_t red, green, blue;
};

inline constexpr Colour kBlack{0, 0, 0};
inline constexpr Colour kWhite{255, 255, 255};
inline constexpr Colour kSilver{192, 192, 192};
inline constexpr Colour kGray{128, 128, 128};
inline constexpr Colour kNavy{0, 0, 128};
inline constexpr Colour kYellow{255, 255, 0};
inline constexpr Colour kRed{255, 0, 0};

struct GridPoint {
  double x, y;
};

// A polygon filled with `fill` and outlined in black, or a line in `stroke`.
struct Element {
  enum class Kind { kPolygon, kLine } kind;
  std::array<GridPoint, 5> points;  // a polygon's corners, or a line's two ends
  std::size_t point_count;
  Colour fill;    // a polygon's inside
  Colour stroke;  // a polygon's outline, or the line
  double width;   // of the outline or the line, in grid units
};

struct Picture {
  std::array<Element, 10> elements;
  std::size_t count = 0;
  bool small = false;  // drawn without antialiasing

  constexpr void Add(const Element& element) { elements[count++] = element; }
};

// The picture at size x size pixels, its elements in drawing order.
constexpr Picture PictureForSize(int size) {
  Picture picture;
  picture.small = size < kSmallBelow;
  const bool small = picture.small;
  using Kind = Element::Kind;
  // The page, with its top right corner folded.
  const double page_outline = small ? 2.0 : 1.0;
  picture.Add({Kind::kPolygon, {{{4, 2}, {20, 2}, {26, 8}, {26, 30}, {4, 30}}}, 5, kWhite, kBlack, page_outline});
  picture.Add({Kind::kPolygon, {{{20, 2}, {20, 8}, {26, 8}}}, 3, kSilver, kBlack, page_outline});
  // Lines of text; fewer and thicker in the small picture so they stay
  // visible.
  const int line_step = small ? 6 : 4;
  for (int y = 12; y <= 26; y += line_step) {
    picture.Add({Kind::kLine, {{{8, double(y)}, {small ? 20.0 : 22.0, double(y)}}}, 2, kNavy, kNavy,
                 small ? 2.0 : 1.5});
  }
  // The pen, lying from the bottom right corner up to the left: barrel, cap
  // and nib.
  picture.Add({Kind::kPolygon, {{{30, 14}, {26, 10}, {14, 22}, {18, 26}}}, 4, kYellow, kBlack, 1.0});
  picture.Add({Kind::kPolygon, {{{30, 14}, {26, 10}, {28, 8}, {32, 12}}}, 4, kRed, kBlack, 1.0});
  picture.Add({Kind::kPolygon, {{{14, 22}, {18, 26}, {12, 28}}}, 3, kGray, kBlack, 1.0});
  return picture;
}

}  // namespace res::icon

#include "ui/win32/native_icon.h"

#include <array>
#include <cmath>

namespace ui::win32 {
namespace {

// Colours of the 16-colour palette that the picture uses.
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kSilver = RGB(192, 192, 192);
constexpr COLORREF kGray = RGB(128, 128, 128);
constexpr COLORREF kNavy = RGB(0, 0, 128);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);

struct GridPoint {
  double x, y;
};

// Draws the picture, designed on a 32 × 32 grid, into dc at size × size
// pixels. For the mask every shape is drawn in black (opaque) instead of its
// colours.
class IconPainter {
 public:
  IconPainter(HDC dc, int size, bool mask) : m_dc(dc), m_scale(size / 32.0), m_mask(mask) {}

  void Polygon(std::initializer_list<GridPoint> corners, COLORREF fill, int pen_pixels) {
    std::array<POINT, 8> points{};
    int count = 0;
    for (const GridPoint& corner : corners) points[count++] = Pixel(corner);
    HPEN pen = CreatePen(PS_SOLID, pen_pixels, Colour(kBlack));
    HBRUSH brush = CreateSolidBrush(Colour(fill));
    HGDIOBJ old_pen = SelectObject(m_dc, pen);
    HGDIOBJ old_brush = SelectObject(m_dc, brush);
    ::Polygon(m_dc, points.data(), count);
    SelectObject(m_dc, old_brush);
    SelectObject(m_dc, old_pen);
    DeleteObject(brush);
    DeleteObject(pen);
  }

  void Line(GridPoint from, GridPoint to, COLORREF colour, int pen_pixels) {
    HPEN pen = CreatePen(PS_SOLID, pen_pixels, Colour(colour));
    HGDIOBJ old_pen = SelectObject(m_dc, pen);
    const POINT start = Pixel(from);
    const POINT end = Pixel(to);
    MoveToEx(m_dc, start.x, start.y, nullptr);
    LineTo(m_dc, end.x, end.y);
    SelectObject(m_dc, old_pen);
    DeleteObject(pen);
  }

 private:
  POINT Pixel(GridPoint point) const {
    return POINT{static_cast<LONG>(std::lround(point.x * m_scale)), static_cast<LONG>(std::lround(point.y * m_scale))};
  }
  COLORREF Colour(COLORREF colour) const { return m_mask ? kBlack : colour; }

  HDC m_dc;
  double m_scale;
  bool m_mask;
};

void DrawPicture(HDC dc, int size, bool mask) {
  IconPainter painter(dc, size, mask);
  const bool small = size < 24;
  // The page, with its top right corner folded.
  painter.Polygon({{4, 2}, {20, 2}, {26, 8}, {26, 30}, {4, 30}}, kWhite, 1);
  painter.Polygon({{20, 2}, {20, 8}, {26, 8}}, kSilver, 1);
  // Lines of text; fewer and thicker in the small picture so they stay
  // visible.
  const int line_step = small ? 6 : 4;
  for (int y = 12; y <= 26; y += line_step)
    painter.Line({8, double(y)}, {small ? 20.0 : 22.0, double(y)}, kNavy, small ? 1 : 2);
  // The pen, lying from the bottom right corner up to the left.
  painter.Polygon({{30, 14}, {26, 10}, {14, 22}, {18, 26}}, kYellow, 1);
  painter.Polygon({{30, 14}, {26, 10}, {28, 8}, {32, 12}}, kRed, 1);
  painter.Polygon({{14, 22}, {18, 26}, {12, 28}}, kGray, 1);
}

}  // namespace

HICON CreateApplicationIcon(int size) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // The colour image: the picture on black, since the icon's XOR image must
  // be black where the mask lets the background through.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = size;
  info.bmiHeader.biHeight = size;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* pixels = nullptr;
  HBITMAP colour = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  // The mask: white (1) is transparent, black (0) is the picture.
  HBITMAP mask = CreateBitmap(size, size, 1, 1, nullptr);
  HICON icon = nullptr;
  if (colour && mask && dc) {
    HGDIOBJ old = SelectObject(dc, colour);
    PatBlt(dc, 0, 0, size, size, BLACKNESS);
    DrawPicture(dc, size, false);
    SelectObject(dc, mask);
    PatBlt(dc, 0, 0, size, size, WHITENESS);
    DrawPicture(dc, size, true);
    SelectObject(dc, old);
    // GDI leaves the alpha bytes 0, so the mask decides what is shown.
    ICONINFO parts{};
    parts.fIcon = TRUE;
    parts.hbmMask = mask;
    parts.hbmColor = colour;
    icon = CreateIconIndirect(&parts);
  }
  if (mask) DeleteObject(mask);
  if (colour) DeleteObject(colour);
  if (dc) DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return icon;
}

}  // namespace ui::win32

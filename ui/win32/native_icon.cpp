#include "ui/win32/native_icon.h"

#include <array>
#include <cmath>

#include "res/application_icon_picture.h"

namespace ui::win32 {
namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);

// Draws the picture at size × size pixels into dc. For the mask every shape
// is drawn in black (opaque) instead of its colours.
class IconPainter {
 public:
  IconPainter(HDC dc, int size, bool mask) : m_dc(dc), m_scale(size / res::icon::kGridSize), m_mask(mask) {}

  void Polygon(const res::icon::Element& element) {
    std::array<POINT, 5> points{};
    for (std::size_t k = 0; k < element.point_count; ++k) points[k] = Pixel(element.points[k]);
    HPEN pen = CreatePen(PS_SOLID, PenPixels(element.width), Colour(element.stroke));
    HBRUSH brush = CreateSolidBrush(Colour(element.fill));
    HGDIOBJ old_pen = SelectObject(m_dc, pen);
    HGDIOBJ old_brush = SelectObject(m_dc, brush);
    ::Polygon(m_dc, points.data(), static_cast<int>(element.point_count));
    SelectObject(m_dc, old_brush);
    SelectObject(m_dc, old_pen);
    DeleteObject(brush);
    DeleteObject(pen);
  }

  void Line(const res::icon::Element& element) {
    HPEN pen = CreatePen(PS_SOLID, PenPixels(element.width), Colour(element.stroke));
    HGDIOBJ old_pen = SelectObject(m_dc, pen);
    const POINT start = Pixel(element.points[0]);
    const POINT end = Pixel(element.points[1]);
    MoveToEx(m_dc, start.x, start.y, nullptr);
    LineTo(m_dc, end.x, end.y);
    SelectObject(m_dc, old_pen);
    DeleteObject(pen);
  }

 private:
  POINT Pixel(res::icon::GridPoint point) const {
    return POINT{static_cast<LONG>(std::lround(point.x * m_scale)), static_cast<LONG>(std::lround(point.y * m_scale))};
  }
  // GDI pens are whole pixels, one at least.
  int PenPixels(double width) const {
    const int pixels = static_cast<int>(std::lround(width * m_scale));
    return pixels < 1 ? 1 : pixels;
  }
  COLORREF Colour(res::icon::Colour colour) const {
    return m_mask ? kBlack : RGB(colour.red, colour.green, colour.blue);
  }

  HDC m_dc;
  double m_scale;
  bool m_mask;
};

void DrawPicture(HDC dc, int size, bool mask) {
  IconPainter painter(dc, size, mask);
  const res::icon::Picture picture = res::icon::PictureForSize(size);
  for (std::size_t index = 0; index < picture.count; ++index) {
    const res::icon::Element& element = picture.elements[index];
    if (element.kind == res::icon::Element::Kind::kLine) {
      painter.Line(element);
    } else {
      painter.Polygon(element);
    }
  }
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

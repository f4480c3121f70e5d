/*
 * Paints the elements of the icon picture with QPainter, scaled from the picture's grid to the
 * requested pixel size, and offers the drawings as a QIcon looked up by resource id.
 */
#include "ui/qt/application_icon.h"

#include <QPainter>
#include <QPolygonF>

#include "res/application_icon_picture.h"
#include "res/resource.h"

namespace ui::qt {
namespace {

QColor Colour(res::icon::Colour colour) { return QColor(colour.red, colour.green, colour.blue); }

}  // namespace

QPixmap DrawApplicationIcon(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.scale(size / res::icon::kGridSize, size / res::icon::kGridSize);
  const res::icon::Picture picture = res::icon::PictureForSize(size);
  // The small picture is drawn without smoothing, so its edges stay on whole pixels instead of
  // blurring.
  painter.setRenderHint(QPainter::Antialiasing, !picture.small);
  for (std::size_t index = 0; index < picture.count; ++index) {
    const res::icon::Element& element = picture.elements[index];
    QPolygonF points;
    // Points and pen widths stay in grid units; the painter's scale turns them into pixels.
    for (std::size_t k = 0; k < element.point_count; ++k) points << QPointF(element.points[k].x, element.points[k].y);
    painter.setPen(QPen(Colour(element.stroke), element.width));
    if (element.kind == res::icon::Element::Kind::kLine) {
      // A line element uses its first two points, so it must have at least two.
      painter.drawLine(points[0], points[1]);
    } else {
      painter.setBrush(Colour(element.fill));
      painter.drawPolygon(points);
    }
  }
  return pixmap;
}

QIcon ApplicationIcon() {
  QIcon icon;
  icon.addPixmap(DrawApplicationIcon(32));
  icon.addPixmap(DrawApplicationIcon(16));
  return icon;
}

QIcon IconResource(int icon_id) { return icon_id == IDR_MAINFRAME ? ApplicationIcon() : QIcon(); }

}  // namespace ui::qt

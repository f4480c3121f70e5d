#include "ui/qt/application_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include "res/resource.h"

namespace ui::qt {
namespace {

// Colours of the 16-colour palette that the picture uses.
const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);
const QColor kSilver(192, 192, 192);
const QColor kGray(128, 128, 128);
const QColor kNavy(0, 0, 128);
const QColor kYellow(255, 255, 0);
const QColor kRed(255, 0, 0);

}  // namespace

QPixmap DrawApplicationIcon(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  // The picture is designed on a 32 x 32 grid.
  painter.scale(size / 32.0, size / 32.0);
  const bool small = size < 24;
  painter.setRenderHint(QPainter::Antialiasing, !small);

  // The page, with its top right corner folded.
  const QPolygonF page({QPointF(4, 2), QPointF(20, 2), QPointF(26, 8), QPointF(26, 30), QPointF(4, 30)});
  painter.setPen(QPen(kBlack, small ? 2.0 : 1.0));
  painter.setBrush(kWhite);
  painter.drawPolygon(page);
  painter.setBrush(kSilver);
  painter.drawPolygon(QPolygonF({QPointF(20, 2), QPointF(20, 8), QPointF(26, 8)}));

  // Lines of text; fewer and thicker in the small picture so they stay visible.
  painter.setPen(QPen(kNavy, small ? 2.0 : 1.5));
  const int line_step = small ? 6 : 4;
  for (int y = 12; y <= 26; y += line_step) painter.drawLine(QPointF(8, y), QPointF(small ? 20 : 22, y));

  // The pen, lying from the bottom right corner up to the left.
  painter.setPen(QPen(kBlack, 1.0));
  painter.setBrush(kYellow);
  const QPolygonF barrel({QPointF(30, 14), QPointF(26, 10), QPointF(14, 22), QPointF(18, 26)});
  painter.drawPolygon(barrel);
  painter.setBrush(kRed);
  painter.drawPolygon(QPolygonF({QPointF(30, 14), QPointF(26, 10), QPointF(28, 8), QPointF(32, 12)}));
  painter.setBrush(kGray);
  painter.drawPolygon(QPolygonF({QPointF(14, 22), QPointF(18, 26), QPointF(12, 28)}));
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

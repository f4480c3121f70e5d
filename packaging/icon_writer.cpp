// Writes kestrune's icon files at build time from the picture the window
// draws (res/application_icon_picture.h); runs on the build machine, also
// when the programs are cross-built for Windows, so it needs nothing but
// standard C++.
//
//   icon_writer svg SIZE FILE      the picture as SVG, SIZE x SIZE pixels
//                                  (the small variant below 24)
//   icon_writer ico FILE PNG...    a Windows icon holding the PNG pictures
//                                  (each square, 256 pixels at most)
//
// The build renders each SVG to PNG (rsvg-convert) for the desktop's icon
// theme and for the icon resource of the Windows programs.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "res/application_icon_picture.h"

namespace {

std::string Hex(res::icon::Colour colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
  return text;
}

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// QPainter's default pen, which the window's icon is drawn with: square
// caps, bevelled corners.
std::string Svg(int size) {
  const res::icon::Picture picture = res::icon::PictureForSize(size);
  std::ostringstream out;
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << size << "\" height=\"" << size
      << "\" viewBox=\"0 0 " << Number(res::icon::kGridSize) << ' ' << Number(res::icon::kGridSize) << "\"";
  if (picture.small) out << " shape-rendering=\"crispEdges\"";
  out << ">\n";
  for (std::size_t index = 0; index < picture.count; ++index) {
    const res::icon::Element& element = picture.elements[index];
    const std::string pen = " stroke=\"" + Hex(element.stroke) + "\" stroke-width=\"" + Number(element.width) +
                            "\" stroke-linecap=\"square\" stroke-linejoin=\"bevel\"";
    if (element.kind == res::icon::Element::Kind::kLine) {
      out << "  <line x1=\"" << Number(element.points[0].x) << "\" y1=\"" << Number(element.points[0].y)
          << "\" x2=\"" << Number(element.points[1].x) << "\" y2=\"" << Number(element.points[1].y) << "\"" << pen
          << "/>\n";
    } else {
      out << "  <polygon points=\"";
      for (std::size_t k = 0; k < element.point_count; ++k) {
        out << (k ? " " : "") << Number(element.points[k].x) << ',' << Number(element.points[k].y);
      }
      out << "\" fill=\"" << Hex(element.fill) << "\"" << pen << "/>\n";
    }
  }
  out << "</svg>\n";
  return out.str();
}

bool ReadFile(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return static_cast<bool>(in) || in.eof();
}

std::uint32_t BigEndian32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t k = 0; k < 4; ++k) value = (value << 8) | static_cast<unsigned char>(bytes[at + k]);
  return value;
}

void Little16(std::string& out, unsigned value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

void Little32(std::string& out, std::uint32_t value) {
  Little16(out, value & 0xFFFF);
  Little16(out, value >> 16);
}

// ICONDIR, one ICONDIRENTRY per picture, then the PNG files as they are
// (Windows reads PNG pictures in icons of every size).
int WriteIco(const std::string& path, const std::vector<std::string>& png_paths) {
  std::vector<std::string> pictures;
  std::string directory;
  Little16(directory, 0);
  Little16(directory, 1);  // an icon, not a cursor
  Little16(directory, static_cast<unsigned>(png_paths.size()));
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * png_paths.size());
  for (const std::string& png_path : png_paths) {
    std::string png;
    if (!ReadFile(png_path, png) || png.size() < 24 || png.compare(1, 3, "PNG") != 0 ||
        png.compare(12, 4, "IHDR") != 0) {
      std::fprintf(stderr, "icon_writer: %s is not a PNG file\n", png_path.c_str());
      return 1;
    }
    const std::uint32_t width = BigEndian32(png, 16);
    const std::uint32_t height = BigEndian32(png, 20);
    if (width != height || width == 0 || width > 256) {
      std::fprintf(stderr, "icon_writer: %s is not a square of 256 pixels at most\n", png_path.c_str());
      return 1;
    }
    directory += static_cast<char>(width == 256 ? 0 : width);  // 0 stands for 256
    directory += static_cast<char>(height == 256 ? 0 : height);
    directory += '\0';  // no palette
    directory += '\0';
    Little16(directory, 1);   // planes
    Little16(directory, 32);  // bits per pixel
    Little32(directory, static_cast<std::uint32_t>(png.size()));
    Little32(directory, offset);
    offset += static_cast<std::uint32_t>(png.size());
    pictures.push_back(std::move(png));
  }
  std::ofstream out(path, std::ios::binary);
  out << directory;
  for (const std::string& picture : pictures) out << picture;
  return out ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "svg" && argc == 4) {
    const int size = std::atoi(argv[2]);
    if (size < 1) return 2;
    std::ofstream out(argv[3], std::ios::binary);
    out << Svg(size);
    return out ? 0 : 1;
  }
  if (command == "ico" && argc >= 4) return WriteIco(argv[2], std::vector<std::string>(argv + 3, argv + argc));
  std::fprintf(stderr, "usage: icon_writer svg SIZE FILE\n       icon_writer ico FILE PNG...\n");
  return 2;
}

#include "extract/zlib_inflater.h"

#include <algorithm>
#include <cstdint>

namespace extract {

ZlibInflater::~ZlibInflater() {
  if (open_) inflateEnd(&stream_);
}

bool ZlibInflater::Init() {
  stream_ = z_stream{};
  stream_.zalloc = Z_NULL;
  stream_.zfree = Z_NULL;
  stream_.opaque = Z_NULL;
  stream_.next_in = Z_NULL;
  stream_.avail_in = 0;
  const int result = inflateInit(&stream_);
  if (result != Z_OK) {
    KeepErrorText(result);
    return false;
  }
  open_ = true;
  return true;
}

bool ZlibInflater::InflateStream(const ByteSource& document, std::size_t data_start,
                                 OutputArea& area) {
  std::uint64_t input_offset = 0;
  std::uint64_t output_offset = 0;
  // Where the current output window lies: in the area itself, or the
  // overflow window when the area has less than a window of room left.
  bool window_in_area = false;
  const auto point_output_window = [&] {
    unsigned char* in_area = area.WindowAt(output_offset, kWindowBytes);
    window_in_area = in_area != nullptr;
    stream_.next_out = window_in_area ? in_area : overflow_window_;
    stream_.avail_out = kWindowBytes;
  };
  const auto take_output_window = [&](std::size_t count) {
    if (window_in_area) {
      area.Keep(output_offset, count);
    } else {
      area.Append(std::span(overflow_window_, count), output_offset);
    }
  };

  point_output_window();
  int result = Z_OK;
  while (result != Z_STREAM_END) {
    if (stream_.avail_in == 0) {
      const std::uint64_t from = data_start + input_offset;
      const std::size_t count =
          from < document.size()
              ? static_cast<std::size_t>(std::min<std::uint64_t>(kWindowBytes, document.size() - from))
              : 0;
      // zlib only reads through next_in; its type lacks the const.
      stream_.next_in = const_cast<Bytef*>(count > 0 ? document.data() + from : document.data());
      stream_.avail_in = static_cast<uInt>(count);
      input_offset += count;
    }
    result = inflate(&stream_, Z_NO_FLUSH);
    if (result == Z_STREAM_END) {
      take_output_window(kWindowBytes - stream_.avail_out);
      break;
    }
    if (result != Z_OK) {
      // Corrupt data, a stream not in zlib format, or (Z_BUF_ERROR) a stream
      // that the end of the document cut off.
      KeepErrorText(result);
      return false;
    }
    if (stream_.avail_out == 0) {
      take_output_window(kWindowBytes);
      output_offset += kWindowBytes;
      point_output_window();
    }
  }
  return true;
}

bool ZlibInflater::End() {
  open_ = false;
  const int result = inflateEnd(&stream_);
  if (result == Z_OK) return true;
  KeepErrorText(result);
  return false;
}

void ZlibInflater::KeepErrorText(int result) {
  error_text_ = stream_.msg != nullptr ? stream_.msg : zError(result);
}

}  // namespace extract

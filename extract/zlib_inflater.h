// The one place that talks to zlib: a z_stream for one compressed stream, its
// 1024-byte input and output windows, and the texts zlib gives for failures.
//
// The stream is set up with the library's own memory functions (zalloc,
// zfree and opaque null), no input (next_in null, avail_in 0), the zlib
// format and the default 32 KiB window, and is driven with Z_NO_FLUSH.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <string>

#include "extract/byte_source.h"
#include "extract/output_area.h"

namespace extract {

class ZlibInflater {
 public:
  static constexpr std::size_t kWindowBytes = 1024;

  ZlibInflater() = default;
  ZlibInflater(const ZlibInflater&) = delete;
  ZlibInflater& operator=(const ZlibInflater&) = delete;
  // Ends a stream that was left open by a failure, without a message.
  ~ZlibInflater();

  // inflateInit. False when it does not return Z_OK.
  bool Init();

  // Inflates the stream whose data start at `data_start` in `document` into
  // `area` until zlib reports the stream's end. Input passes through the
  // input window 1024 bytes at a time, never taking a byte at or past the end
  // of the document (the last window holds what is left, and then the windows
  // are empty). Output passes through the output window, 1024 bytes at a
  // time, into the area at a running offset; what lies past the area's data
  // limit is dropped while inflating goes on. False when inflate returns an
  // error; error_text() then holds zlib's text.
  //
  // The windows are 1024-byte slices of the document and of the area
  // themselves, so that no byte is copied on its way; only where the area has
  // less than a window left does the output go through a window of its own.
  bool InflateStream(const ByteSource& document, std::size_t data_start, OutputArea& area);

  // inflateEnd. False when it does not return Z_OK; error_text() then holds
  // zlib's text.
  bool End();

  // The stream's msg, or zlib's description of the result code when zlib left
  // msg unset (as it does for Z_BUF_ERROR and Z_NEED_DICT).
  const std::string& error_text() const { return error_text_; }

 private:
  void KeepErrorText(int result);

  z_stream stream_{};
  bool open_ = false;
  std::string error_text_;
  // Takes the output once the area has less than a window of room left.
  unsigned char overflow_window_[kWindowBytes];
};

}  // namespace extract

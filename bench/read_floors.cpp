// The one-thread floors of the corpus benchmark: what reading a folder's
// documents costs at the least, on one thread, with no profile's rules.
//
//   read_floors scan|zlib|libdeflate FILE...
//
//   scan        each file read whole into one kept buffer and searched once
//               for a word that is in none of them
//   zlib        that, and every "/FlateDecode" stream inflated by zlib in
//               one call into one kept buffer (no windows, no text walk)
//   libdeflate  the same with libdeflate
//
// Prints the bytes read and inflated, so that the work cannot be left out.
#include <libdeflate.h>
#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

// A buffer that is only allocated, never cleared: its pages cost only where
// they are filled.
struct Buffer {
  std::unique_ptr<unsigned char[]> bytes;
  std::size_t size = 0;
  void Reserve(std::size_t wanted) {
    if (wanted <= size) return;
    bytes.reset(new unsigned char[wanted]);
    size = wanted;
  }
};

// The file read whole with one open, one fstat and its reads.
bool ReadWhole(const char* path, Buffer& buffer, std::size_t& size) {
  const int file = open(path, O_RDONLY | O_CLOEXEC);
  if (file < 0) return false;
  struct stat status;
  if (fstat(file, &status) != 0) {
    close(file);
    return false;
  }
  size = static_cast<std::size_t>(status.st_size);
  buffer.Reserve(size);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = read(file, buffer.bytes.get() + done, size - done);
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  close(file);
  return done == size;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: read_floors scan|zlib|libdeflate FILE...\n");
    return 2;
  }
  const std::string mode = argv[1];
  const bool with_zlib = mode == "zlib";
  const bool with_libdeflate = mode == "libdeflate";
  if (!with_zlib && !with_libdeflate && mode != "scan") return 2;
  libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
  Buffer document;
  Buffer output;
  output.Reserve(64u << 20);
  unsigned long long read_bytes = 0;
  unsigned long long inflated_bytes = 0;
  unsigned long long hits = 0;
  for (int arg = 2; arg < argc; ++arg) {
    std::size_t size = 0;
    if (!ReadWhole(argv[arg], document, size)) return 1;
    read_bytes += size;
    const std::string_view bytes(reinterpret_cast<const char*>(document.bytes.get()), size);
    if (!with_zlib && !with_libdeflate) {
      if (bytes.find("QZXJWVKQ") != std::string_view::npos) ++hits;
      continue;
    }
    for (std::size_t at = bytes.find("/FlateDecode"); at != std::string_view::npos;
         at = bytes.find("/FlateDecode", at + 1)) {
      const std::size_t keyword = bytes.find("stream", at);
      if (keyword == std::string_view::npos) break;
      const std::size_t start = keyword + 7;
      if (start >= size) break;
      std::size_t out = 0;
      if (with_libdeflate) {
        libdeflate_zlib_decompress_ex(decompressor, document.bytes.get() + start, size - start, output.bytes.get(),
                                      output.size, nullptr, &out);
      } else {
        z_stream stream{};
        inflateInit(&stream);
        stream.next_in = document.bytes.get() + start;
        stream.avail_in = static_cast<uInt>(size - start);
        stream.next_out = output.bytes.get();
        stream.avail_out = static_cast<uInt>(output.size);
        inflate(&stream, Z_FINISH);
        out = stream.total_out;
        inflateEnd(&stream);
      }
      inflated_bytes += out;
      at = start;
    }
  }
  libdeflate_free_decompressor(decompressor);
  std::printf("%llu bytes read, %llu inflated, %llu hits\n", read_bytes, inflated_bytes, hits);
  return 0;
}

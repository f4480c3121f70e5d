// Throughput of every device profile on scanned-like documents of 1, 8 and
// 64 MB, beside the floors that no scanner of the same bytes can beat:
// - for the profiles that read the document directly (0, 1, 4), a memmem
//   scan of the same bytes for "stream";
// - for the compressed-stream profiles (2, 3), locating each /FlateDecode
//   stream with memmem and inflating it in one call into a buffer, with zlib
//   and with libdeflate (the inflater of the profiles' fast path).
// Profiles 2 and 3 also run with the zlib path alone (every stream through
// the 1024-byte windows), which shows what the fast path gains.
// At the end it prints each profile's share of its floor and, measured before
// the benchmarks, the peak memory that extracting one 64 MB document takes.
//
// Each document is a run of pages. A page is a raw image of incompressible
// bytes (/DCTDecode) and a text layer of a few KB in the device family's own
// form; in the documents of the compressed-stream families the page also has
// a Flate-compressed bilevel image and its text layer is compressed.
#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <malloc.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "extract/byte_source.h"
#include "extract/collecting_sink.h"
#include "extract/deflate_walk.h"
#include "extract/extract.h"
#include "extract/fast_inflater.h"
#include "extract/text_output.h"

// The tests' PDF writer; the benchmark programs are built from one source
// file each.
#include "tests/support/pdf_writer.cpp"

namespace {

using test_support::StreamFilter;
using test_support::PdfStream;

enum class Family { kPlainBt, kRksjRaw, kTabHex, kFlate };
constexpr std::size_t kMegabyte = 1 << 20;
constexpr std::uint32_t kCapacity = 1048576;

std::string RandomBytes(std::size_t count, std::uint64_t seed) {
  std::string bytes(count, '\0');
  for (std::size_t i = 0; i < count; i += 8) {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    std::memcpy(bytes.data() + i, &seed, std::min<std::size_t>(8, count - i));
  }
  return bytes;
}

// A 1-bit page of 1728 x 2200 pixels: white with short black runs, the kind
// of data that Flate packs about tenfold.
std::string BilevelPage() {
  std::string pixels(216 * 2200, '\0');
  std::uint64_t seed = 99;
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    seed = seed * 6364136223846793005u + 1442695040888963407u;
    if ((seed >> 58) == 0) pixels[i] = static_cast<char>(seed >> 40);
  }
  return pixels;
}

// 請求書 御中 株式会社 合計 金額 in Shift_JIS, as hex digits.
const char* const kWords[] = {"90BF8B818F91", "8CE49286", "8A948EAE89EF8ED0", "8D878C76", "8BE08A7A"};

std::string TextLayer(Family family, int lines) {
  std::string text = family == Family::kTabHex ? "BT\r\n/F1 9 Tf" : "BT\n/F1 10.5 Tf\n";
  for (int line = 0; line < lines; ++line) {
    const std::string hex = std::string("<") + kWords[line % 5] + kWords[(line + 2) % 5] + ">";
    const std::string y = std::to_string(800 - line * 7);
    switch (family) {
      case Family::kPlainBt:
        text += "1 0 0 1 72 " + y + " Tm\n" + hex + " Tj\n0 Tc\n";
        break;
      case Family::kRksjRaw:
        text += "1 0 0 1 72 " + y + " Tm\n(\x90\xBF\x8B\x81\x8F\x91\x8C\xE4\x92\x86) Tj\n";
        break;
      case Family::kTabHex:
        text += "\r\n1 0 0 1 72 " + y + " Tm\r\n\t" + hex + " Tj";
        break;
      case Family::kFlate:
        text += "1 16 0Tc\n1 0 0 1 72 " + y + " Tm\n" + hex + " Tj\n";
        break;
    }
  }
  return text + (family == Family::kTabHex ? "\r\nET" : "ET\n");
}

std::string BuildDocument(Family family, std::size_t target_bytes) {
  const std::size_t raw_image_bytes = family == Family::kFlate ? 256 * 1024 : 512 * 1024;
  const std::string raw_image = RandomBytes(raw_image_bytes, 0x9E3779B97F4A7C15u);
  const std::string flate_image = family == Family::kFlate ? test_support::Deflate(BilevelPage()) : "";
  const std::string text = TextLayer(family, 80);

  test_support::PdfWriter writer;
  const int catalog = writer.ReserveObject();
  const int pages = writer.ReserveObject();
  const int font = writer.AddObject(std::string("<< /Type /Font /Subtype /Type0 /Encoding ") +
                                    "/Identity-H >>");
  std::string kids;
  std::size_t size = 0;
  int count = 0;
  while (size < target_bytes) {
    PdfStream image;
    image.dictionary = "/Type /XObject /Subtype /Image /Width 1728 /Height 2200";
    image.data = raw_image;
    image.extra_filters = "/DCTDecode";
    std::string xobjects = "/Im1 " + std::to_string(writer.AddStream(image)) + " 0 R";
    size += raw_image.size();
    if (family == Family::kFlate) {
      PdfStream bilevel;
      bilevel.dictionary = "/Type /XObject /Subtype /Image /Width 1728 /Height 2200 /BitsPerComponent 1";
      bilevel.data = flate_image;
      bilevel.dictionary += " /Filter /FlateDecode";  // already compressed
      xobjects += " /Im2 " + std::to_string(writer.AddStream(bilevel)) + " 0 R";
      size += flate_image.size();
    }
    if (family == Family::kRksjRaw) {
      // Its font object stands right before each page's text.
      writer.AddObject("<< /Type /Font /Subtype /Type0 /Encoding /90ms-RKSJ-V >>");
    }
    PdfStream content;
    content.data = text;
    content.filter = family == Family::kFlate ? StreamFilter::kFlate : StreamFilter::kNone;
    const int contents = writer.AddStream(content);
    size += text.size();
    const int page = writer.AddObject("<< /Type /Page /Parent " + std::to_string(pages) +
                                      " 0 R /Resources << /Font << /F1 " + std::to_string(font) +
                                      " 0 R >> /XObject << " + xobjects + " >> >> /Contents " +
                                      std::to_string(contents) + " 0 R >>");
    kids += std::to_string(page) + " 0 R ";
    ++count;
  }
  writer.SetObject(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
  writer.SetObject(pages, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>");
  return writer.Finish(catalog);
}

const std::string& Document(Family family, std::size_t megabytes) {
  static std::map<std::pair<Family, std::size_t>, std::string> documents;
  std::string& document = documents[{family, megabytes}];
  if (document.empty()) document = BuildDocument(family, megabytes * kMegabyte);
  return document;
}

std::span<const unsigned char> Bytes(const std::string& document) {
  return {reinterpret_cast<const unsigned char*>(document.data()), document.size()};
}

void ProfileBenchmark(benchmark::State& state, Family family, int profile, std::size_t megabytes) {
  const std::string& document = Document(family, megabytes);
  std::vector<char> text(kCapacity + 1);
  extract::ExtractOptions options;
  options.profile = profile;
  std::size_t length = 0;
  for (auto _ : state) {
    extract::CollectingSink sink;
    length = extract::ExtractText(Bytes(document), options, text, sink);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.size()));
  state.counters["text_bytes"] = static_cast<double>(length);
}

// A compressed-stream profile called directly, with the inflaters of `path`.
void FlatePathBenchmark(benchmark::State& state, extract::LineBreakTrigger trigger, extract::InflatePath path,
                        std::size_t megabytes) {
  const std::string& document = Document(Family::kFlate, megabytes);
  const extract::ByteSource source(Bytes(document));
  std::vector<char> text_buffer(kCapacity + 1);
  std::size_t length = 0;
  for (auto _ : state) {
    extract::TextOutput text(text_buffer.data(), kCapacity, true);
    extract::CollectingSink sink;
    extract::ExtractFlate(source, kCapacity, trigger, text, sink, &std::malloc, path);
    length = text.Terminate();
    benchmark::DoNotOptimize(text_buffer.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.size()));
  state.counters["text_bytes"] = static_cast<double>(length);
}

std::size_t CountStreams(const std::string& document) {
  std::size_t count = 0;
  const char* at = document.data();
  const char* const end = document.data() + document.size();
  while (const void* hit = memmem(at, end - at, "stream", 6)) {
    ++count;
    at = static_cast<const char*>(hit) + 6;
  }
  return count;
}

void MemmemFloor(benchmark::State& state, Family family, std::size_t megabytes) {
  const std::string& document = Document(family, megabytes);
  for (auto _ : state) benchmark::DoNotOptimize(CountStreams(document));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.size()));
}

// Every /FlateDecode stream inflated into an output buffer of 2 x capacity
// bytes, the size of the area that the profiles fill. With `window_bytes` 0
// zlib gets the whole rest of the document and the whole buffer in each call
// (the floor); otherwise input and output go `window_bytes` at a time, as
// the profiles must feed zlib, which shows what the windows alone cost.
std::size_t InflateAll(const std::string& document, unsigned char* area, std::size_t area_bytes,
                       std::size_t window_bytes) {
  std::size_t inflated = 0;
  const char* at = document.data();
  const char* const end = document.data() + document.size();
  while (const void* filter = memmem(at, end - at, "/FlateDecode", 12)) {
    const char* from = static_cast<const char*>(filter);
    const void* keyword = memmem(from, end - from, "stream", 6);
    if (keyword == nullptr) break;
    const char* data = static_cast<const char*>(keyword) + 7;
    if (data >= end) break;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) break;
    const char* input = data;
    std::size_t output = 0;
    int result = Z_OK;
    while (result == Z_OK) {
      if (stream.avail_in == 0) {
        const std::size_t count =
            window_bytes == 0 ? end - input : std::min<std::size_t>(window_bytes, end - input);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input));
        stream.avail_in = static_cast<uInt>(count);
        input += count;
      }
      if (output + (window_bytes == 0 ? 1 : window_bytes) > area_bytes) output = 0;  // drop, go on
      const std::size_t room = window_bytes == 0 ? area_bytes - output : window_bytes;
      stream.next_out = area + output;
      stream.avail_out = static_cast<uInt>(room);
      result = inflate(&stream, Z_NO_FLUSH);
      output += room - stream.avail_out;
      inflated += room - stream.avail_out;
    }
    at = reinterpret_cast<const char*>(stream.next_in);
    inflateEnd(&stream);
  }
  return inflated;
}

void InflateFloor(benchmark::State& state, std::size_t megabytes, std::size_t window_bytes) {
  const std::string& document = Document(Family::kFlate, megabytes);
  std::vector<unsigned char> area(2 * std::size_t{kCapacity});
  std::size_t inflated = 0;
  for (auto _ : state) {
    inflated = InflateAll(document, area.data(), area.size(), window_bytes);
    benchmark::DoNotOptimize(area.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.size()));
  state.counters["inflated_bytes"] = static_cast<double>(inflated);
}

// Every /FlateDecode stream inflated by libdeflate in one call into the same
// buffer, as the fast path inflates the streams into the area.
std::size_t LibdeflateAll(libdeflate_decompressor* decompressor, const std::string& document,
                          unsigned char* area, std::size_t area_bytes) {
  std::size_t inflated = 0;
  const char* at = document.data();
  const char* const end = document.data() + document.size();
  while (const void* filter = memmem(at, end - at, "/FlateDecode", 12)) {
    const char* from = static_cast<const char*>(filter);
    const void* keyword = memmem(from, end - from, "stream", 6);
    if (keyword == nullptr) break;
    const char* data = static_cast<const char*>(keyword) + 7;
    if (data >= end) break;
    std::size_t in_bytes = 0;
    std::size_t out_bytes = 0;
    if (libdeflate_zlib_decompress_ex(decompressor, data, end - data, area, area_bytes, &in_bytes, &out_bytes) !=
        LIBDEFLATE_SUCCESS) {
      break;
    }
    inflated += out_bytes;
    at = data + in_bytes;
  }
  return inflated;
}

void LibdeflateFloor(benchmark::State& state, std::size_t megabytes) {
  const std::string& document = Document(Family::kFlate, megabytes);
  std::vector<unsigned char> area(2 * std::size_t{kCapacity});
  libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
  std::size_t inflated = 0;
  for (auto _ : state) {
    inflated = LibdeflateAll(decompressor, document, area.data(), area.size());
    benchmark::DoNotOptimize(area.data());
  }
  libdeflate_free_decompressor(decompressor);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.size()));
  state.counters["inflated_bytes"] = static_cast<double>(inflated);
}

// Every /FlateDecode stream walked by zlib's rules (extract/deflate_walk.h),
// as the fast path does before libdeflate inflates it: what its proof costs.
// The search goes on from each data start, as the profiles' does.
void WalkFloor(benchmark::State& state, std::size_t megabytes) {
  const std::string& document = Document(Family::kFlate, megabytes);
  std::size_t streams = 0;
  std::size_t walked_to_the_end = 0;
  for (auto _ : state) {
    streams = 0;
    walked_to_the_end = 0;
    const char* at = document.data();
    const char* const end = document.data() + document.size();
    while (const void* filter = memmem(at, end - at, "/FlateDecode", 12)) {
      const char* from = static_cast<const char*>(filter);
      const void* keyword = memmem(from, end - from, "stream", 6);
      if (keyword == nullptr) break;
      const char* data = static_cast<const char*>(keyword) + 7;
      if (data >= end) break;
      const extract::DeflateWalk walk =
          extract::WalkZlibStream({reinterpret_cast<const unsigned char*>(data), static_cast<std::size_t>(end - data)});
      if (!walk.accepted) break;
      ++streams;
      if (walk.to_the_end) ++walked_to_the_end;
      at = data;
    }
    benchmark::DoNotOptimize(streams);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.size()));
  state.counters["streams"] = static_cast<double>(streams);
  state.counters["walked_to_the_end"] = static_cast<double>(walked_to_the_end);
}

// ---- peak memory ---------------------------------------------------------

std::size_t StatusKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::strtoul(line.c_str() + std::strlen(field), nullptr, 10);
  }
  return 0;
}

// Resets the peak resident size to the current one (Linux 4.0 on).
bool ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  return static_cast<bool>(clear.flush());
}

void ReportPeakMemory() {
  std::printf("Peak memory of one 64 MB document (capacity %u bytes; limit = document + 3 x capacity + 1 MiB)\n",
              kCapacity);
  const struct {
    const char* name;
    Family family;
    int profile;
  } probes[] = {{"profile 0", Family::kPlainBt, 0}, {"profile 1", Family::kRksjRaw, 1},
                {"profile 2", Family::kFlate, 2},   {"profile 3", Family::kFlate, 3},
                {"profile 4", Family::kTabHex, 4}};
  for (const auto& probe : probes) {
    {
      std::string document = BuildDocument(probe.family, 64 * kMegabyte);
      // Free heap pages left by building the document go back to the system,
      // so that what the extraction takes shows up as new resident pages.
      malloc_trim(0);
      // The caller's text buffer, as the dialog takes it: capacity + 1 bytes.
      std::unique_ptr<char, decltype(&std::free)> text(static_cast<char*>(std::malloc(kCapacity + 1)),
                                                       &std::free);
      const std::size_t ready_kb = StatusKilobytes("VmRSS:");
      if (!ResetPeak()) {
        std::printf("  cannot reset the peak resident size; no figure\n");
        return;
      }
      extract::ExtractOptions options;
      options.profile = probe.profile;
      extract::CollectingSink sink;
      extract::ExtractText(Bytes(document), options, {text.get(), std::size_t{kCapacity} + 1}, sink);
      const std::size_t peak_kb = StatusKilobytes("VmHWM:");
      // What extracting added to the resident memory of a process that holds
      // the document: the engine's own memory and the text pages written.
      const double added = static_cast<double>(peak_kb - ready_kb) / 1024.0;
      const double document_mib = static_cast<double>(document.size()) / kMegabyte;
      const double limit =
          static_cast<double>(document.size() + 3 * std::size_t{kCapacity} + kMegabyte) / kMegabyte;
      std::printf("  %s: document %.1f MiB + extraction %.2f MiB = %.1f MiB (limit %.1f MiB)\n",
                  probe.name, document_mib, added, document_mib + added, limit);
    }
  }
}

// ---- summary -------------------------------------------------------------

// Keeps every benchmark's throughput to print each profile's share of its
// floor after the usual table.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const auto found = run.counters.find("bytes_per_second");
      if (found == run.counters.end()) continue;
      // With --benchmark_repetitions, the median stands for the benchmark.
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      // The name without the "/real_time" that UseRealTime adds.
      std::string name = run.benchmark_name();
      name = name.substr(0, name.rfind("/real_time"));
      throughput_[name] = found->second.value;
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nShare of the floor (target: profiles 0, 1, 4 >= 0.80 of memmem; 2, 3 >= 0.90 of inflate)\n");
    std::printf("and profiles 2, 3 against themselves with the zlib path alone (> 1: faster)\n");
    for (std::size_t megabytes : {1, 8, 64}) {
      const std::string size = "/" + std::to_string(megabytes) + "MB";
      const struct {
        const char* profile;
        const char* floor;
      } pairs[] = {{"Profile0_PlainBt", "MemmemFloor_PlainBt"}, {"Profile1_RksjRaw", "MemmemFloor_RksjRaw"},
                   {"Profile4_TabHex", "MemmemFloor_TabHex"},   {"Profile2_FlateTc16", "InflateFloor_Flate"},
                   {"Profile3_FlateTc", "InflateFloor_Flate"},
                   {"Profile2_FlateTc16", "InflateIn1024ByteWindows_Flate"},
                   {"Profile3_FlateTc", "InflateIn1024ByteWindows_Flate"},
                   {"Profile2_FlateTc16", "LibdeflateFloor_Flate"},
                   {"Profile3_FlateTc", "LibdeflateFloor_Flate"},
                   {"Profile2_FlateTc16", "Profile2_FlateTc16_ZlibPathOnly"},
                   {"Profile3_FlateTc", "Profile3_FlateTc_ZlibPathOnly"}};
      for (const auto& pair : pairs) {
        const double profile = throughput_[pair.profile + size];
        const double floor = throughput_[pair.floor + size];
        if (profile > 0 && floor > 0) {
          std::printf("  %-20s %3zu MB: %8.1f MB/s vs %-32s %8.1f MB/s = %.2f\n", pair.profile,
                      megabytes, profile / 1e6, pair.floor, floor / 1e6, profile / floor);
        }
      }
    }
  }

 private:
  std::map<std::string, double> throughput_;
};

void RegisterAll() {
  for (std::size_t megabytes : {1, 8, 64}) {
    const std::string size = "/" + std::to_string(megabytes) + "MB";
    auto add = [](const std::string& name, auto function) {
      benchmark::RegisterBenchmark(name.c_str(), function)->Unit(benchmark::kMillisecond)->UseRealTime();
    };
    add("Profile0_PlainBt" + size, [=](benchmark::State& s) { ProfileBenchmark(s, Family::kPlainBt, 0, megabytes); });
    add("MemmemFloor_PlainBt" + size, [=](benchmark::State& s) { MemmemFloor(s, Family::kPlainBt, megabytes); });
    add("Profile1_RksjRaw" + size, [=](benchmark::State& s) { ProfileBenchmark(s, Family::kRksjRaw, 1, megabytes); });
    add("MemmemFloor_RksjRaw" + size, [=](benchmark::State& s) { MemmemFloor(s, Family::kRksjRaw, megabytes); });
    add("Profile4_TabHex" + size, [=](benchmark::State& s) { ProfileBenchmark(s, Family::kTabHex, 4, megabytes); });
    add("MemmemFloor_TabHex" + size, [=](benchmark::State& s) { MemmemFloor(s, Family::kTabHex, megabytes); });
    add("Profile2_FlateTc16" + size, [=](benchmark::State& s) { ProfileBenchmark(s, Family::kFlate, 2, megabytes); });
    add("Profile3_FlateTc" + size, [=](benchmark::State& s) { ProfileBenchmark(s, Family::kFlate, 3, megabytes); });
    add("InflateFloor_Flate" + size, [=](benchmark::State& s) { InflateFloor(s, megabytes, 0); });
    add("InflateIn1024ByteWindows_Flate" + size,
        [=](benchmark::State& s) { InflateFloor(s, megabytes, 1024); });
    add("LibdeflateFloor_Flate" + size, [=](benchmark::State& s) { LibdeflateFloor(s, megabytes); });
    add("WalkFloor_Flate" + size, [=](benchmark::State& s) { WalkFloor(s, megabytes); });
    add("Profile2_FlateTc16_ZlibPathOnly" + size, [=](benchmark::State& s) {
      FlatePathBenchmark(s, extract::LineBreakTrigger::kTc16, extract::InflatePath::kZlibOnly, megabytes);
    });
    add("Profile3_FlateTc_ZlibPathOnly" + size, [=](benchmark::State& s) {
      FlatePathBenchmark(s, extract::LineBreakTrigger::kTc, extract::InflatePath::kZlibOnly, megabytes);
    });
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ReportPeakMemory();
  RegisterAll();
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

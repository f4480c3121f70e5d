#include "cli/taken_back.h"

#include <charconv>
#include <cstdio>
#include <vector>

#include "files/file_system.h"
#include "files/journal.h"

namespace cli {
namespace {

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

bool Number(std::string_view text, std::uint64_t& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// A path as the journal writes it: full, without "." components or doubled
// separators (the folder may have been given so).
std::string Comparable(std::string path) {
#ifndef _WIN32
  for (std::size_t at; (at = path.find("/./")) != std::string::npos;) path.erase(at, 2);
  for (std::size_t at; (at = path.find("//")) != std::string::npos;) path.erase(at, 1);
#endif
  return path;
}

}  // namespace

std::map<std::string, TakenBack> FilesTakenBack(std::string_view text) {
  std::map<std::string, bool> undo_batches;  // "ID" -> whether the batch record that came last says undo
  struct Move {
    bool back;
    std::string from;
    std::string to;
  };
  std::map<std::string, Move> pending;  // "ID N" -> a move without its outcome yet
  std::map<std::string, TakenBack> taken;
  while (!text.empty()) {
    const std::size_t line_feed = text.find('\n');
    if (line_feed == std::string_view::npos) break;  // a record written in part
    std::string_view line = text.substr(0, line_feed);
    text.remove_prefix(line_feed + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::vector<std::string_view> fields = Fields(line);
    std::uint64_t ignored = 0;
    if (fields.size() < 2 || !Number(fields[1], ignored)) continue;
    const std::string id(fields[1]);
    if (fields[0] == "batch") {
      if (fields.size() >= 4) undo_batches[id] = fields[3] == "undo";
      continue;
    }
    if (fields.size() < 3 || !Number(fields[2], ignored)) continue;
    const std::string record = id + " " + std::string(fields[2]);
    if (fields[0] == "move" && fields.size() >= 5) {
      Move move{undo_batches[id], {}, {}};
      if (files::ReadPathField(fields[3], move.from) && files::ReadPathField(fields[4], move.to)) {
        pending[record] = std::move(move);
      }
      continue;
    }
    const auto move = pending.find(record);
    if (move == pending.end()) continue;
    if (fields[0] == "done") {
      if (move->second.back) {
        TakenBack& file = taken[Comparable(move->second.to)];
        file = TakenBack{record, std::nullopt};
        // Records that tell the file after the move: DEV INO SIZE MTIME.
        files::FileKey key;
        if (fields.size() >= 7 && Number(fields[3], key.device) && Number(fields[4], key.number)) file.key = key;
      } else {
        // Renamed since, or another file renamed to its path.
        taken.erase(Comparable(move->second.from));
        taken.erase(Comparable(move->second.to));
      }
    }
    if (fields[0] == "done" || fields[0] == "failed" || fields[0] == "skipped") pending.erase(move);
  }
  // An undo that ended between its move and the mark: the file at the path
  // asked about is the one it took back.
  for (const auto& [record, move] : pending) {
    if (move.back) taken[Comparable(move.to)] = TakenBack{record, std::nullopt};
  }
  return taken;
}

bool TakenBackFiles::Claim(const std::string& native_path) {
  const std::optional<files::FileStamp> journal = files::RegularFileStamp(m_journal);
  if (journal != m_read) {
    m_read = journal;
    m_files.clear();
    if (std::FILE* file = journal ? files::OpenNativeFile(m_journal, "rb") : nullptr) {
      std::string text;
      char buffer[64 * 1024];
      for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, got);
      std::fclose(file);
      m_files = FilesTakenBack(text);
    }
    // The claims of records still in the journal.
    std::set<std::string> records;
    for (const auto& [path, taken] : m_files) records.insert(taken.record);
    std::erase_if(m_claimed, [&](const std::string& record) { return records.count(record) == 0; });
  }
  const auto found = m_files.find(Comparable(files::AbsoluteNativePath(native_path)));
  if (found == m_files.end() || m_claimed.count(found->second.record) > 0) return false;
  if (found->second.key) {
    const std::optional<files::FileStamp> there = files::RegularFileStamp(native_path);
    if (!there || there->key != *found->second.key) return false;
  }
  m_claimed.insert(found->second.record);
  return true;
}

}  // namespace cli

// The progress of one long command of the main window (name generation, the
// full-text search, renaming), which works on the thread that draws the
// windows.
//
// From its start the windows keep drawing and can be moved, at every step
// and while the command waits (KeepDrawing); keys and clicks meanwhile are
// dropped. Once the command has run for kWindowDelay, the progress window
// opens over the main window, which it disables: "<action> (done / total)",
// a bar, and キャンセル, the only control that takes input. The destructor
// closes it and drops whatever input is still pending, so nothing pressed
// during the work reaches a window afterwards. Moments come from
// app::CommandTime, which tests set.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <memory>
#include <string>

#include "window/long_commands/command_clock.h"

class CDialog;
class CProgressDlg;

namespace app {

class CommandProgress {
 public:
  static constexpr std::chrono::milliseconds kWindowDelay{500};
  // The windows are drawn at most this often: drawing after every document
  // would cost more than the work itself.
  static constexpr std::chrono::milliseconds kDrawInterval{20};

  // action_cp932: what the command does, e.g. "名称を生成しています".
  CommandProgress(CDialog& main_window, std::string action_cp932, std::size_t total);
  ~CommandProgress();
  CommandProgress(const CommandProgress&) = delete;
  CommandProgress& operator=(const CommandProgress&) = delete;

  // One more step is done.
  void Step();
  // The pages done of those found so far, for a second line in the window:
  // "文字認識しています (done / found ページ)". No such line before the
  // first call.
  void SetPages(std::uint64_t done, std::uint64_t found);
  // Between steps, while the command waits.
  void KeepDrawing();
  // Whether the user pressed キャンセル (or Esc) in the progress window.
  bool Cancelled() const;

 private:
  void Tick();

  CDialog& m_main;
  const std::string m_action;
  const std::size_t m_total;
  std::size_t m_done = 0;
  std::optional<std::pair<std::uint64_t, std::uint64_t>> m_pages;  // done, found
  const CommandClock::time_point m_start;
  CommandClock::time_point m_lastDrawn;
  std::unique_ptr<CProgressDlg> m_window;  // once it has opened
};

}  // namespace app

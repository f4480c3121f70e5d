#include "window/long_commands/command_progress.h"

#include <string>
#include <utility>

#include "window/long_commands/progress_dlg.h"
#include "texts/window_texts.h"
#include "ui/backend.h"

namespace app {
namespace {

// How long one look at the window system may take.
constexpr std::chrono::milliseconds kEventBudget{10};

}  // namespace

CommandProgress::CommandProgress(CDialog& main_window, std::string action_cp932, std::size_t total)
    : m_main(main_window), m_action(std::move(action_cp932)), m_total(total), m_start(CommandTime()),
      m_lastDrawn(m_start) {}

CommandProgress::~CommandProgress() {
  // The main window takes input again before anything pending is looked
  // at; the input pending then is still the work's, and is dropped.
  if (m_window) m_window->DestroyWindow();
  ui::CurrentBackend().ProcessPendingEvents(nullptr, kEventBudget);
}

void CommandProgress::Step() {
  ++m_done;
  Tick();
}

void CommandProgress::KeepDrawing() { Tick(); }

void CommandProgress::SetPages(std::uint64_t done, std::uint64_t found) { m_pages.emplace(done, found); }

bool CommandProgress::Cancelled() const { return m_window && m_window->m_cancelled; }

void CommandProgress::Tick() {
  const CommandClock::time_point now = CommandTime();
  bool draw = now - m_lastDrawn >= kDrawInterval;
  if (!m_window && now - m_start >= kWindowDelay) {
    m_window = std::make_unique<CProgressDlg>(&m_main);
    m_window->Create();
    draw = true;
  }
  if (m_window) {
    const std::string line = m_action + " (" + std::to_string(m_done) + " / " + std::to_string(m_total) + ")";
    std::string pages;
    if (m_pages) {
      pages = texts::RecognisingPages().Sjis({std::to_string(m_pages->first), std::to_string(m_pages->second)});
    }
    m_window->Show(line, pages, static_cast<int>(m_done), static_cast<int>(m_total));
  }
  if (!draw) return;
  m_lastDrawn = now;
  ui::CurrentBackend().ProcessPendingEvents(m_window.get(), kEventBudget);
}

}  // namespace app

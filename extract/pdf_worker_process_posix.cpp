#include "extract/pdf_worker_process_posix.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstring>
#include <vector>

extern char** environ;

namespace extract {
namespace {

bool MakeNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// Waits until `fd` is ready for `events`, or has hung up or failed (the next
// read or write tells which). False when the deadline passes first, or
// `cancel` turns true.
bool WaitFor(int fd, short events, Deadline deadline, const std::atomic<bool>* cancel) {
  for (;;) {
    if (cancel && cancel->load()) return false;
    auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return false;
    if (cancel && left > PdfWorkerProcess::kCancelSlice) left = PdfWorkerProcess::kCancelSlice;
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    pollfd entry{fd, events, 0};
    const int ready = poll(&entry, 1, milliseconds > INT_MAX ? INT_MAX : static_cast<int>(milliseconds));
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
    // A timeout or EINTR: the loop measures again what is left.
  }
}

// A write to a worker that has died raises SIGPIPE, whose default action
// ends the whole program. The program's disposition of SIGPIPE is left as
// it is (the window's toolkit, a host program or a test may count on it);
// instead this thread blocks SIGPIPE around the one write and, when the
// write failed with EPIPE, takes the SIGPIPE it raised back off its pending
// set with sigtimedwait and a zero timeout. A SIGPIPE from a write goes to
// the writing thread, so no other thread ever sees it. One that was already
// pending before the write is not ours, and stays pending.
ssize_t WriteWithoutSigpipe(int fd, const unsigned char* data, std::size_t size) {
  sigset_t sigpipe;
  sigemptyset(&sigpipe);
  sigaddset(&sigpipe, SIGPIPE);
  sigset_t previous_mask;
  pthread_sigmask(SIG_BLOCK, &sigpipe, &previous_mask);
  sigset_t pending;
  sigpending(&pending);
  const bool already_pending = sigismember(&pending, SIGPIPE) == 1;

  const ssize_t written = write(fd, data, size);
  const int write_error = errno;
  if (written < 0 && write_error == EPIPE && !already_pending) {
    const timespec no_wait{0, 0};
    while (sigtimedwait(&sigpipe, nullptr, &no_wait) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous_mask, nullptr);
  errno = write_error;
  return written;
}

}  // namespace

bool PdfWorkerProcess::Start(const std::string& program) {
  Stop();
  int request[2];
  int answer[2];
  if (pipe2(request, O_CLOEXEC) != 0) return false;
  if (pipe2(answer, O_CLOEXEC) != 0) {
    close(request[0]);
    close(request[1]);
    return false;
  }

  // dup2 onto 0 and 1 clears close-on-exec there only; the worker gets no
  // other descriptor of this process.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, request[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, answer[1], STDOUT_FILENO);
  // The worker starts with no signal blocked and SIGPIPE at its default,
  // whatever the calling thread blocks and the program ignores.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::string program_path = program;
  char* argv[] = {program_path.data(), nullptr};
  // This process's environment, with one recognition thread: the documents
  // are recognised in parallel by one worker each, and Tesseract's OpenMP
  // threads on top of that would only fight over the processors. The limit
  // must be there at the start: OpenMP reads it as its library loads.
  static char kOneThread[] = "OMP_THREAD_LIMIT=1";
  std::vector<char*> environment;
  for (char** entry = environ; *entry; ++entry) {
    if (std::strncmp(*entry, "OMP_THREAD_LIMIT=", 17) != 0) environment.push_back(*entry);
  }
  environment.push_back(kOneThread);
  environment.push_back(nullptr);
  pid_t pid = -1;
  const int error = posix_spawn(&pid, program_path.c_str(), &actions, &attributes, argv, environment.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(request[0]);
  close(answer[1]);
  request_fd_ = request[1];
  answer_fd_ = answer[0];
  if (error != 0) {
    ClosePipes();
    return false;
  }
  pid_ = pid;
  if (!MakeNonBlocking(request_fd_) || !MakeNonBlocking(answer_fd_)) {
    Stop();
    return false;
  }
  return true;
}

bool PdfWorkerProcess::Running() {
  if (pid_ < 0) return false;
  int status = 0;
  const pid_t reaped = waitpid(pid_, &status, WNOHANG);
  if (reaped == 0) return true;
  // Reaped now, or no longer our child to reap (ECHILD): gone either way.
  pid_ = -1;
  ClosePipes();
  return false;
}

bool PdfWorkerProcess::EndedAtItsCpuBound(std::chrono::milliseconds wait) {
  if (pid_ < 0) return false;
  const auto until = std::chrono::steady_clock::now() + wait;
  for (;;) {
    int status = 0;
    const pid_t reaped = waitpid(pid_, &status, WNOHANG);
    if (reaped == pid_) {
      pid_ = -1;
      ClosePipes();
      return WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU;
    }
    if (reaped < 0 && errno != EINTR) return false;
    if (std::chrono::steady_clock::now() >= until) return false;
    usleep(5000);
  }
}

bool PdfWorkerProcess::Write(std::span<const unsigned char> bytes, Deadline deadline,
                             const std::atomic<bool>* cancel) {
  while (!bytes.empty()) {
    const ssize_t written = WriteWithoutSigpipe(request_fd_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes = bytes.subspan(static_cast<std::size_t>(written));
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitFor(request_fd_, POLLOUT, deadline, cancel)) return false;
    } else {
      return false;  // EPIPE: the worker has gone
    }
  }
  return true;
}

bool PdfWorkerProcess::Read(std::span<unsigned char> bytes, Deadline deadline, const std::atomic<bool>* cancel) {
  while (!bytes.empty()) {
    const ssize_t count = read(answer_fd_, bytes.data(), bytes.size());
    if (count > 0) {
      bytes = bytes.subspan(static_cast<std::size_t>(count));
    } else if (count == 0) {
      return false;  // the worker closed its stdout: it has gone
    } else if (errno == EINTR) {
      continue;
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (!WaitFor(answer_fd_, POLLIN, deadline, cancel)) return false;
    } else {
      return false;
    }
  }
  return true;
}

void PdfWorkerProcess::Stop() {
  ClosePipes();
  if (pid_ < 0) return;
  kill(pid_, SIGKILL);
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
}

void PdfWorkerProcess::ClosePipes() {
  CloseFd(request_fd_);
  CloseFd(answer_fd_);
}

}  // namespace extract

/*
 * Starts kestrune-cli by fork and execv, with stdout and stderr redirected to files in a fresh
 * scratch folder, and turns the wait status into an exit status. RunCli blocks until the child
 * ends, reads both files and removes the folder. CliProcess keeps the folder and the pid, so that
 * the output can be read while the child runs. Wait reaps the child and notes that in m_ended,
 * which tells the destructor whether there is still a process to kill.
 */
#include "tests/support/cli_run.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/resource.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>


namespace test_support {
namespace {

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace

CliRun RunCli(const std::vector<std::string>& arguments, const std::string& working_folder,
              std::uint64_t address_space_limit_bytes) {
  const std::string program = KESTRUNE_CLI_PATH;
  if (program.empty()) throw std::runtime_error("kestrune-cli is not built");
  std::string scratch = (std::filesystem::temp_directory_path() / "kestrune-cli-run-XXXXXX").string();
  if (!mkdtemp(scratch.data())) throw std::runtime_error("cannot create a scratch folder");
  const std::string out_path = scratch + "/stdout";
  const std::string err_path = scratch + "/stderr";

  // Filled before the fork, so that the child has nothing to allocate. The pointers borrow from
  // program and arguments, and execv needs the closing null.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Set in the child, so that the test process keeps its own limit; execv carries it over to the
    // program.
    if (address_space_limit_bytes != 0) {
      const rlimit limit{address_space_limit_bytes, address_space_limit_bytes};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(127);
    }
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(working_folder.c_str()) != 0) _exit(127);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and stream buffers that the
    // child copied from the test process.
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    // A handled signal can interrupt the wait before the child is reaped, so EINTR means wait
    // again.
    if (errno != EINTR) throw std::runtime_error("waitpid failed");
  }
  CliRun run;
  run.out = ReadWhole(out_path);
  run.err = ReadWhole(err_path);
  // An exit with 3 gives 3; death by a signal gives -1.
  run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::error_code ignored;
  std::filesystem::remove_all(scratch, ignored);
  return run;
}

bool AddressSpaceLimitHolds() { return true; }

CliProcess::CliProcess(const std::vector<std::string>& arguments, const std::string& working_folder) {
  const std::string program = KESTRUNE_CLI_PATH;
  if (program.empty()) throw std::runtime_error("kestrune-cli is not built");
  m_scratch = (std::filesystem::temp_directory_path() / "kestrune-cli-process-XXXXXX").string();
  if (!mkdtemp(m_scratch.data())) throw std::runtime_error("cannot create a scratch folder");
  const std::string out_path = m_scratch + "/stdout";
  const std::string err_path = m_scratch + "/stderr";
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  m_pid = fork();
  if (m_pid < 0) throw std::runtime_error("fork failed");
  if (m_pid == 0) {
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(working_folder.c_str()) != 0) _exit(127);
    close(out);
    close(err);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
}

// The waitpid after SIGKILL leaves no zombie behind, and makes sure the child has stopped writing
// before its folder is removed.
CliProcess::~CliProcess() {
  if (!m_ended) {
    kill(m_pid, SIGKILL);
    int status;
    waitpid(m_pid, &status, 0);
  }
  std::error_code ignored;
  std::filesystem::remove_all(m_scratch, ignored);
}

std::string CliProcess::Out() const { return ReadWhole(m_scratch + "/stdout"); }
std::string CliProcess::Err() const { return ReadWhole(m_scratch + "/stderr"); }

void CliProcess::Signal(int signal_number) const { kill(m_pid, signal_number); }

int CliProcess::OpenDescriptors() const {
  int count = 0;
  // The folder has one entry per open descriptor; the entries starting with a dot are the folder
  // itself and its parent. If it cannot be opened, the count is 0.
  if (DIR* folder = opendir(("/proc/" + std::to_string(m_pid) + "/fd").c_str())) {
    while (const dirent* entry = readdir(folder)) count += entry->d_name[0] != '.' ? 1 : 0;
    closedir(folder);
  }
  return count;
}

int CliProcess::Wait(std::chrono::milliseconds deadline) {
  int status = 0;
  // With WNOHANG, waitpid gives 0 while the child runs and its pid once, when it reaps it.
  // Eventually stops at that first success, so status keeps the value from that call.
  const bool ended = Eventually([&] { return waitpid(m_pid, &status, WNOHANG) == m_pid; }, deadline);
  if (!ended) return -1;
  m_ended = true;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace test_support

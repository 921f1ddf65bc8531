#include "test_support.h"

#include <gtest/gtest.h>

#include <sstream>

#include "control/driver.h"
#include "platform/cell_screen.h"
#include "platform/key_source.h"
#include "platform/program_exit.h"
#include "tests/support/fixed_clock.h"

#include <algorithm>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "config/config_file.h"
#include "config/settings.h"

namespace talmo::test {

TempDir::TempDir() {
  char pattern[] = "/tmp/talmo-test-XXXXXX";
  char* made = mkdtemp(pattern);
  if (made == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = made;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Directories made read-only by a test must be writable again to be removed.
  for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ec))
    if (entry.is_directory(ec)) chmod(entry.path().c_str(), 0755);
  chmod(path_.c_str(), 0755);
  std::filesystem::remove_all(path_, ec);
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> NamesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

BatchOutcome RunBatchOn(FileSystem& fs) {
  CellScreen screen;
  NoKeys keys;
  FixedClock clock({1997, 3, 14});
  std::ostringstream notes;
  Driver driver({.fs = fs, .screen = screen, .keys = keys, .clock = clock, .notes = &notes, .ahead = &kNoFilesAhead});
  BatchOutcome outcome;
  std::vector<std::string> parameters = {"/GO"};
  try {
    outcome.status = driver.Run(parameters);
  } catch (const ProgramExit& exit) {
    outcome.status = exit.status;
    outcome.output = exit.output;
  }
  outcome.notes = notes.str();
  return outcome;
}

ProgramExit ExitOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const ProgramExit& exit) {
    return exit;
  }
  ADD_FAILURE() << "the program did not end";
  return {};
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

std::string Crlf(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string Sample(std::string_view name) {
  return ReadFile(std::string(TALMO_SOURCE_DIR) + "/samples/" + std::string(name));
}

std::string Utf16Copy(std::string_view utf8, bool big_endian, bool mark) {
  std::string out;
  auto unit = [&](std::uint32_t u) {
    const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
    out += big_endian ? high : low;
    out += big_endian ? low : high;
  };
  if (mark) unit(0xFEFF);
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    std::uint32_t c = length == 1 ? std::uint32_t{lead} : lead & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k) c = c << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += length;
    if (c >= 0x10000) {
      unit(0xD800 + ((c - 0x10000) >> 10));
      unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      unit(c);
    }
  }
  return out;
}

std::string Repeat(std::string_view unit, std::size_t times) {
  std::string out;
  out.reserve(unit.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += unit;
  return out;
}

namespace {

// Where an extract's body starts (after the header's last CR LF) and ends
// (at its trailer).
struct Body {
  std::size_t start;
  std::size_t end;
};
Body BodyOf(const std::string& extract) { return {extract.find("\r\n0 @") + 2, extract.rfind("0 TRLR")}; }

}  // namespace

std::string BodyRepeated(const std::string& extract, std::size_t times) {
  const Body body = BodyOf(extract);
  return extract.substr(0, body.start) + Repeat(extract.substr(body.start, body.end - body.start), times) +
         "0 TRLR\r\n";
}

std::string Grown(const std::string& extract, std::size_t bytes) {
  const Body body = BodyOf(extract);
  return BodyRepeated(extract, bytes / (body.end - body.start) + 1);
}

std::string HexDiff(std::string_view expected, std::string_view actual) {
  if (expected == actual) return {};
  std::size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  std::size_t from = at >= 16 ? (at - 16) & ~std::size_t{15} : 0;
  auto window = [from](std::string_view bytes) {
    std::string line;
    char buf[32];
    for (std::size_t i = from; i < from + 48 && i < bytes.size(); ++i) {
      if ((i - from) % 16 == 0) {
        std::snprintf(buf, sizeof buf, "\n%04zx:", i);
        line += buf;
      }
      std::snprintf(buf, sizeof buf, " %02x", static_cast<unsigned char>(bytes[i]));
      line += buf;
    }
    return line;
  };
  std::ostringstream s;
  s << "first difference at offset " << at << " (0x" << std::hex << at << std::dec << "); expected " << expected.size()
    << " bytes, got " << actual.size() << "\nexpected:" << window(expected) << "\nactual:  " << window(actual);
  return s.str();
}

RunResult RunTalmo(const std::vector<std::string>& parameters, const RunOptions& options) {
  return RunProgram(TALMO_BINARY, parameters, options);
}

RunResult RunProgram(const std::string& program, const std::vector<std::string>& parameters,
                     const RunOptions& options) {
  int in_pipe[2], out_pipe[2], err_pipe[2];
  if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0 || pipe(err_pipe) != 0) throw std::runtime_error("pipe");
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in_pipe[0], 0);
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) close(fd);
    if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) _exit(126);
    if (options.file_size_limit >= 0) {
      rlimit limit{static_cast<rlim_t>(options.file_size_limit), static_cast<rlim_t>(options.file_size_limit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    std::vector<std::string> env_strings = {"PATH=/usr/bin:/bin"};
    if (const char* asan = std::getenv("ASAN_OPTIONS")) env_strings.push_back(std::string("ASAN_OPTIONS=") + asan);
    if (const char* ubsan = std::getenv("UBSAN_OPTIONS")) env_strings.push_back(std::string("UBSAN_OPTIONS=") + ubsan);
    for (auto& [key, value] : options.env) env_strings.push_back(key + "=" + value);
    std::vector<char*> env, argv;
    for (auto& e : env_strings) env.push_back(e.data());
    env.push_back(nullptr);
    std::string program_copy = program;
    argv.push_back(program_copy.data());
    std::vector<std::string> args = parameters;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execve(program_copy.c_str(), argv.data(), env.data());
    _exit(127);
  }
  close(in_pipe[0]);
  close(out_pipe[1]);
  close(err_pipe[1]);
  signal(SIGPIPE, SIG_IGN);
  if (!options.stdin_data.empty()) {
    ssize_t ignored = write(in_pipe[1], options.stdin_data.data(), options.stdin_data.size());
    (void)ignored;
  }
  close(in_pipe[1]);
  RunResult result;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeout_seconds);
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  int open_fds = 2;
  while (open_fds > 0) {
    int left = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
    if (left <= 0) {
      kill(pid, SIGKILL);
      break;
    }
    if (poll(fds, 2, left) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buf[4096];
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_fds;
      } else {
        (i == 0 ? result.out : result.err).append(buf, static_cast<std::size_t>(n));
      }
    }
  }
  for (auto& f : fds)
    if (f.fd >= 0) close(f.fd);
  int status = 0;
  waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

FileSizeLimit::FileSizeLimit(long bytes) {
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  old_soft_ = limit.rlim_cur;
  old_handler_ = signal(SIGXFSZ, SIG_IGN);
  limit.rlim_cur = static_cast<rlim_t>(bytes);
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::runtime_error("setrlimit");
}

FileSizeLimit::~FileSizeLimit() {
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = static_cast<rlim_t>(old_soft_);
  setrlimit(RLIMIT_FSIZE, &limit);
  signal(SIGXFSZ, old_handler_);
}

std::string DefaultConfigBytes(int output_type) {
  Settings settings;
  SetDefaults(settings);
  settings.OutputType = static_cast<std::uint16_t>(output_type);
  return EncodeConfiguration(settings);
}

}  // namespace talmo::test

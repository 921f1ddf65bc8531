// Times the conversion core in-process on one warm file, stage by stage, so
// that a change to one stage shows without the noise of a whole run:
//   read     the lines alone, counted as a conversion reads them
//   convert  the line-by-line conversion with a writer that does nothing
//   write    the line-by-line conversion with the writer of an output type,
//            into a sink that drops the bytes, the progress window drawn
//   keys     the same with the stop asked after every line, as when a
//            keyboard is there (nothing is ever typed)
//   pass     the whole /GO pass of the driver on the file, line by line as
//            when the user can stop it but without a terminal, writing the
//            output file beside it (removed after): what an interactive run
//            does but the keyboard and the terminal
//
//   talmo_core_bench FILE igi|ssdi [TYPE 1-5] [RUNS]
//   talmo_core_bench FILE igi|ssdi TYPE RUNS THREADS [never|shares|every [CHUNK_KIB [WINDOW]]]
//
// Each figure is the best of RUNS (default 5), in MB/s of 10^6 bytes. Given
// THREADS, only the pass is timed, on that many conversion threads (0: line
// by line) with the writing thread converting nothing more than where no
// thread's walk agrees, converting shares while it would wait (the
// default), or walking every other chunk itself, in chunks of CHUNK_KIB
// (default 128) with at most WINDOW of them read ahead; it prints the median and
// the best wall time and the median CPU time (every thread).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/resource.h>

#include "config/config_file.h"
#include "config/settings.h"
#include "control/driver.h"
#include "conversion/file_conversion.h"
#include "input/input_channel.h"
#include "output/byte_sink.h"
#include "platform/cell_screen.h"
#include "platform/host_file_system.h"
#include "platform/key_source.h"
#include "screens/progress_window.h"
#include "tests/support/fixed_clock.h"
#include "ui/palette.h"

namespace {

using namespace talmo;

class DropSink final : public ByteSink {
 public:
  void Put(std::string_view bytes) override { size_ += bytes.size(); }
  void Seek(std::int64_t) override {}
  std::size_t Size() const { return size_; }

 private:
  std::size_t size_ = 0;
};

// A keyboard on which nothing is typed: the stop is asked after every line.
class QuietKeyboard final : public StopSignal {
 public:
  bool Pending() override { return false; }
  bool StopRequested() override { return false; }
};

double BestSeconds(int runs, const std::function<void()>& run) {
  double best = 1e30;
  for (int i = 0; i < runs; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    run();
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (s < best) best = s;
  }
  return best;
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The /GO pass on the file with `plan`, `runs` times.
int TimePass(HostFileSystem& fs, const std::string& path, const std::string& name, Settings settings,
             const ThreadPlan& plan, int runs) {
  settings.InputMask = name;
  settings.OutputPath = "A:";
  const std::string config_name = "A:TALMO_BENCH.CFG";
  if (fs.ReplaceWhole(config_name, EncodeConfiguration(settings)) != 0) {
    std::fprintf(stderr, "cannot write the configuration beside %s\n", path.c_str());
    return 1;
  }
  CellScreen screen;
  NoKeys no_keys;
  FixedClock clock({2026, 12, 22});
  const std::filesystem::path input_path(path);
  const std::filesystem::path output_path =
      input_path.parent_path() / (input_path.stem().string() + "." + std::string(OutputExtension(settings.OutputType)));
  std::vector<double> walls, cpus;
  for (int i = 0; i < runs; ++i) {
    // Each run writes a new file, as bench/run.sh's runs do: emptying the
    // last run's output would be timed too.
    std::filesystem::remove(output_path);
    const double cpu0 = CpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    Driver driver(
        {.fs = fs, .screen = screen, .keys = no_keys, .clock = clock, .threads = &plan, .ahead = &kNoFilesAhead});
    const std::string parameters[] = {"/GO", "C=" + config_name};
    if (driver.Run(parameters) != 0) return 1;
    walls.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    cpus.push_back(CpuSeconds() - cpu0);
  }
  std::filesystem::remove(input_path.parent_path() / "TALMO_BENCH.CFG");
  std::filesystem::remove(output_path);
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  std::printf("%d threads: median %.3f s, best %.3f s, CPU %.3f s\n", plan.threads, median(walls),
              *std::min_element(walls.begin(), walls.end()), median(cpus));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s FILE igi|ssdi [TYPE 1-5] [RUNS]\n", argv[0]);
    return 2;
  }
  const std::string path = argv[1];
  const bool igi = std::string_view(argv[2]) == "igi";
  const int type = argc > 3 ? std::atoi(argv[3]) : 4;
  const int runs = argc > 4 ? std::atoi(argv[4]) : 5;
  const std::string dir = path.substr(0, path.find_last_of('/') + 1);
  const std::string name = "A:" + path.substr(path.find_last_of('/') + 1);
  HostFileSystem fs([dir](char) { return dir.empty() ? std::string(".") : dir; });
  Settings settings;
  SetDefaults(settings);
  settings.OutputType = static_cast<std::uint16_t>(type);
  CellScreen screen;
  Palette palette;
  NeverStop stop;
  FixedClock clock({2026, 12, 22});
  std::int64_t bytes = 0;

  if (argc > 5) {
    ThreadPlan plan;
    plan.threads = std::atoi(argv[5]);
    const std::string_view share = argc > 6 ? argv[6] : "shares";
    plan.writing_share = share == "never"   ? WritingThreadShare::kNever
                         : share == "every" ? WritingThreadShare::kEveryOther
                                            : WritingThreadShare::kSharesWhileWaiting;
    if (argc > 7) plan.chunk_bytes = static_cast<std::size_t>(std::atoi(argv[7])) * 1024;
    if (argc > 8) plan.window = static_cast<std::size_t>(std::atoi(argv[8]));
    return TimePass(fs, path, name, settings, plan, runs);
  }

  auto with_channel = [&](const std::function<void(InputChannel&)>& body) {
    InputChannel input(fs);
    if (input.Open(name) != 0) {
      std::fprintf(stderr, "cannot open %s\n", path.c_str());
      std::exit(1);
    }
    body(input);
    bytes = input.InputSize();
  };
  QuietKeyboard keyboard;
  auto convert_into = [&](InputChannel& input, ByteSink& sink, const Settings& with, StopSignal& asked) {
    ProgressWindow window(screen, palette);
    window.Open();
    ConvertFile({.kind = igi ? IndexKind::IGI : IndexKind::SSDI,
                 .settings = with,
                 .input = input,
                 .output = sink,
                 .progress = window,
                 .stop = asked,
                 .clock = clock,
                 .input_file_name = "IN.GED",
                 .output_name = "A:IN.TXT",
                 .plan = &kLineByLine});
  };

  double read = BestSeconds(runs, [&] {
    with_channel([](InputChannel& input) {
      while (!input.AtEnd()) input.NextLine();
    });
  });
  Settings nothing_written = settings;
  nothing_written.OutputType = 0;  // a writer that writes nothing
  double convert = BestSeconds(runs, [&] {
    with_channel([&](InputChannel& input) {
      DropSink sink;
      convert_into(input, sink, nothing_written, stop);
    });
  });
  std::size_t written = 0;
  double write = BestSeconds(runs, [&] {
    with_channel([&](InputChannel& input) {
      DropSink sink;
      convert_into(input, sink, settings, stop);
      written = sink.Size();
    });
  });
  double keys = BestSeconds(runs, [&] {
    with_channel([&](InputChannel& input) {
      DropSink sink;
      convert_into(input, sink, settings, keyboard);
    });
  });
  // The pass reads its settings from a configuration file that names only
  // this input.
  Settings pass_settings = settings;
  pass_settings.InputMask = name;
  pass_settings.OutputPath = "A:";
  const std::string config_name = "A:TALMO_BENCH.CFG";
  if (fs.ReplaceWhole(config_name, EncodeConfiguration(pass_settings)) != 0) {
    std::fprintf(stderr, "cannot write the configuration beside %s\n", path.c_str());
    return 1;
  }
  NoKeys no_keys;
  double pass = BestSeconds(runs, [&] {
    Driver driver({.fs = fs,
                   .screen = screen,
                   .keys = no_keys,
                   .clock = clock,
                   .threads = &kLineByLine,
                   .ahead = &kNoFilesAhead});
    const std::string parameters[] = {"/GO", "C=" + config_name};
    if (driver.Run(parameters) != 0) std::exit(1);
  });
  const std::filesystem::path input_path(path);
  std::filesystem::remove(input_path.parent_path() / "TALMO_BENCH.CFG");
  std::filesystem::remove(input_path.parent_path() /
                          (input_path.stem().string() + "." + std::string(OutputExtension(type))));

  auto mbps = [&](double s) { return static_cast<double>(bytes) / s / 1e6; };
  std::printf(
      "%s type %d: read %.0f MB/s, convert %.0f MB/s, write %.0f MB/s, keys %.0f MB/s, pass %.0f MB/s %.3f s (%zu bytes "
      "out)\n",
      igi ? "IGI" : "SSDI", type, mbps(read), mbps(convert), mbps(write), mbps(keys), mbps(pass), pass, written);
  return 0;
}

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <optional>
#include <string>

#include "conversion/files_ahead.h"
#include "conversion/thread_plan.h"
#include "platform/cpu_budget.h"

namespace talmo {
namespace {

TEST(QuotaProcessors, CpuMaxTextsGiveWholeCpusRoundedUp) {
  struct Case {
    const char* text;
    int cpus;
  };
  const Case cases[] = {
      {"max 100000\n", 0},
      {"max", 0},
      {"100000 100000\n", 1},
      {"150000 100000\n", 2},
      {"50000 100000", 1},
      {"1 100000", 1},
      {"400000 100000", 4},
      {"200000 100000  \n", 2},
      {"", 0},
      {"0 100000", 0},
      {"100000 0", 0},
      {"-5 100000", 0},
      {"12x 100000", 0},
      {"100000", 0},
      {"99999999999999999999999 1", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(QuotaProcessors(c.text), c.cpus);
  }
}

TEST(UnifiedCgroupPath, TakesTheV2LineOnly) {
  EXPECT_EQ(UnifiedCgroupPath("0::/user.slice/session-2.scope\n"), "/user.slice/session-2.scope");
  EXPECT_EQ(UnifiedCgroupPath("12:cpu,cpuacct:/docker/abc\n1:name=systemd:/x\n0::/docker/abc\n"), "/docker/abc");
  EXPECT_EQ(UnifiedCgroupPath("0::/"), "/");
  EXPECT_EQ(UnifiedCgroupPath("4:memory:/a\n1:cpu:/\n"), std::nullopt);  // v1 only
  EXPECT_EQ(UnifiedCgroupPath(""), std::nullopt);
}

TEST(CgroupQuotaProcessors, TheTightestQuotaFromTheOwnCgroupUpToTheRoot) {
  std::map<std::string, std::string> files;
  TextFileReader read = [&files](const std::string& path) -> std::optional<std::string> {
    auto found = files.find(path);
    if (found == files.end()) return std::nullopt;
    return found->second;
  };
  const char* own = "0::/ci/job/step\n";
  EXPECT_EQ(CgroupQuotaProcessors(own, "/cg", read), 0);  // no cpu.max anywhere

  files["/cg/ci/job/step/cpu.max"] = "max 100000\n";
  files["/cg/ci/job/cpu.max"] = "max 100000\n";
  EXPECT_EQ(CgroupQuotaProcessors(own, "/cg", read), 0);

  files["/cg/ci/cpu.max"] = "250000 100000\n";  // a parent's quota binds its children
  EXPECT_EQ(CgroupQuotaProcessors(own, "/cg", read), 3);

  files["/cg/ci/job/step/cpu.max"] = "100000 100000\n";
  EXPECT_EQ(CgroupQuotaProcessors(own, "/cg", read), 1);

  // Inside a container the process sits at the root of its own hierarchy.
  files["/cg/cpu.max"] = "200000 100000\n";
  EXPECT_EQ(CgroupQuotaProcessors("0::/\n", "/cg", read), 2);
  EXPECT_EQ(CgroupQuotaProcessors("1:cpu:/ci\n", "/cg", read), 0);  // no v2 hierarchy
}

// Runs `check` in a child process pinned to the first CPU this one may
// use, so the test's own process keeps its mask; true when it passed.
bool PassesPinnedToOneCpu(int (*check)()) {
  cpu_set_t mine;
  CPU_ZERO(&mine);
  if (sched_getaffinity(0, sizeof mine, &mine) != 0) return false;
  std::size_t first = 0;
  while (!CPU_ISSET(first, &mine)) ++first;
  const pid_t child = fork();
  if (child == 0) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    if (sched_setaffinity(0, sizeof one, &one) != 0) _exit(2);
    _exit(check());
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(UsableProcessors, FollowsTheAffinityMaskNotTheMachine) {
  cpu_set_t mine;
  CPU_ZERO(&mine);
  ASSERT_EQ(sched_getaffinity(0, sizeof mine, &mine), 0);
  EXPECT_EQ(AffinityProcessors(), CPU_COUNT(&mine));
  EXPECT_LE(UsableProcessors(), AffinityProcessors());
  EXPECT_GE(UsableProcessors(), 1);
  EXPECT_TRUE(PassesPinnedToOneCpu([] { return AffinityProcessors() == 1 && UsableProcessors() == 1 ? 0 : 1; }));
  // Pinned to one CPU, a large batch input converts line by line, and no
  // small file is converted ahead.
  EXPECT_TRUE(PassesPinnedToOneCpu([] { return BatchPlan(std::int64_t{1} << 30).threads == 0 ? 0 : 1; }));
  EXPECT_TRUE(PassesPinnedToOneCpu([] { return FilesAhead::WorkersFor(AheadPlan{}) == 0 ? 0 : 1; }));
  const int workers = FilesAhead::WorkersFor(AheadPlan{});
  EXPECT_LE(workers, AheadPlan{}.most_workers);
  EXPECT_LE(workers, BatchPlan(std::int64_t{1} << 30).threads);
}

TEST(BatchPlan, NeverMoreConversionThreadsThanUsableProcessorsLessOne) {
  const std::int64_t large = std::int64_t{1} << 30;
  for (int usable = 1; usable <= 64; ++usable) {
    SCOPED_TRACE(usable);
    const int threads = BatchPlan(large, usable).threads;
    EXPECT_LE(threads, usable - 1);
    EXPECT_LE(threads, 6);
    EXPECT_GE(threads, 0);
    EXPECT_EQ(BatchPlan(1000, usable).threads, 0);  // a small input converts line by line
  }
  // On two processors one conversion thread works beside the writing
  // thread; from three on two, then one per processor beyond two.
  EXPECT_EQ(BatchPlan(large, 1).threads, 0);
  EXPECT_EQ(BatchPlan(large, 2).threads, 1);
  EXPECT_EQ(BatchPlan(large, 3).threads, 2);
  EXPECT_EQ(BatchPlan(large, 4).threads, 2);
  EXPECT_EQ(BatchPlan(large, 15).threads, 6);
}

}  // namespace
}  // namespace talmo

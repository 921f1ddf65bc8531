#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "conversion/chunk_window.h"

// The conversion threads' results by chunk number, for the writing thread,
// which waits for the one it needs and lets go of those it has passed.
namespace talmo {

template <typename Result>
class ShareBoard {
 public:
  void Post(std::int64_t index, std::shared_ptr<Result> result) {
    std::lock_guard lock(mutex_);
    if (index >= dropped_before_) results_[index] = std::move(result);
    posted_.notify_all();
  }
  // Waits for the result of chunk `index`; null when it was dropped.
  std::shared_ptr<Result> Wait(std::int64_t index) {
    std::unique_lock lock(mutex_);
    posted_.wait(lock, [&] { return cancelled_ || index < dropped_before_ || results_.contains(index); });
    if (cancelled_) throw WalkCancelled{};
    if (index < dropped_before_) return nullptr;
    return results_[index];
  }
  // Without waiting: false while chunk `index` has neither been posted nor
  // dropped; else `result` is its result, or null when it was dropped.
  bool Posted(std::int64_t index, std::shared_ptr<Result>& result) {
    std::lock_guard lock(mutex_);
    if (cancelled_) throw WalkCancelled{};
    if (index < dropped_before_) {
      result = nullptr;
      return true;
    }
    const auto found = results_.find(index);
    if (found == results_.end()) return false;
    result = found->second;
    return true;
  }
  void DropBefore(std::int64_t index) {
    std::lock_guard lock(mutex_);
    if (index <= dropped_before_) return;
    dropped_before_ = index;
    results_.erase(results_.begin(), results_.lower_bound(index));
  }
  void Cancel() {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    posted_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable posted_;
  std::map<std::int64_t, std::shared_ptr<Result>> results_;
  std::int64_t dropped_before_ = 0;
  bool cancelled_ = false;
};

}  // namespace talmo

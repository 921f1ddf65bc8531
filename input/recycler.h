#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// Hands out objects again once every holder has let them go, so that a long
// conversion does not allocate (and fault in) fresh memory for every chunk.
// The recycler must outlive every object it handed out.
namespace talmo {

template <typename T>
class Recycler {
 public:
  explicit Recycler(std::function<std::unique_ptr<T>()> make) : make_(std::move(make)) {}

  // A free object as its last holder left it, or a new one.
  std::shared_ptr<T> Take() {
    std::unique_ptr<T> object;
    {
      std::lock_guard lock(mutex_);
      if (!free_.empty()) {
        object = std::move(free_.back());
        free_.pop_back();
      }
    }
    if (object == nullptr) object = make_();
    return std::shared_ptr<T>(object.release(), [this](T* released) { Give(released); });
  }

 private:
  void Give(T* released) {
    std::unique_ptr<T> object(released);
    std::lock_guard lock(mutex_);
    free_.push_back(std::move(object));
  }

  std::function<std::unique_ptr<T>()> make_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<T>> free_;
};

}  // namespace talmo

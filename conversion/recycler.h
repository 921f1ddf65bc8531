#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// Hands out objects again once every holder has let them go, so that a long
// conversion does not allocate (and fault in) fresh memory for every chunk.
// An object may outlive the recycler (a file's writer thread may still hold
// bytes of it): it is then simply freed.
namespace talmo {

template <typename T>
class Recycler {
 public:
  explicit Recycler(std::function<std::unique_ptr<T>()> make)
      : make_(std::move(make)), free_(std::make_shared<FreeList>()) {}

  // A free object as its last holder left it, or a new one.
  std::shared_ptr<T> Take() {
    std::unique_ptr<T> object = free_->Pop();
    if (object == nullptr) object = make_();
    std::weak_ptr<FreeList> back_to = free_;
    return std::shared_ptr<T>(object.release(), [back_to](T* released) {
      std::unique_ptr<T> given(released);
      if (std::shared_ptr<FreeList> free = back_to.lock()) free->Push(std::move(given));
    });
  }

 private:
  class FreeList {
   public:
    std::unique_ptr<T> Pop() {
      std::lock_guard lock(mutex_);
      if (objects_.empty()) return nullptr;
      std::unique_ptr<T> object = std::move(objects_.back());
      objects_.pop_back();
      return object;
    }
    void Push(std::unique_ptr<T> object) {
      std::lock_guard lock(mutex_);
      objects_.push_back(std::move(object));
    }

   private:
    std::mutex mutex_;
    std::vector<std::unique_ptr<T>> objects_;
  };

  std::function<std::unique_ptr<T>()> make_;
  std::shared_ptr<FreeList> free_;
};

}  // namespace talmo

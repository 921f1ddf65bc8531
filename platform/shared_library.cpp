#include "platform/shared_library.h"

#include <dlfcn.h>

namespace talmo {

bool SharedLibrary::Open(const char* file_name, std::string& why) {
  file_name_ = file_name;
  handle_ = dlopen(file_name, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (handle_ != nullptr) return true;
  const char* const reason = dlerror();
  why = reason != nullptr ? reason : file_name_ + ": cannot be loaded";
  return false;
}

void* SharedLibrary::Address(const char* name) const { return handle_ != nullptr ? dlsym(handle_, name) : nullptr; }

}  // namespace talmo

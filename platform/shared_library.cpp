#include "platform/shared_library.h"

#include <dlfcn.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/io_result.h"

namespace talmo {

bool SharedLibrary::Open(const char* file_name, std::string& why) {
  file_name_ = file_name;
  errno = 0;
  handle_ = dlopen(file_name, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (handle_ != nullptr) return true;
  // The loader leaves the failed open's errno; its text is the fallback.
  const int error = errno;
  const char* const reason = dlerror();
  const std::string_view text = reason != nullptr ? reason : "";
  if (error == EMFILE || error == ENFILE || text.find(std::strerror(EMFILE)) != std::string_view::npos ||
      text.find(std::strerror(ENFILE)) != std::string_view::npos)
    failure_code_ = kIoTooManyOpenFiles;
  else if (error == ENOMEM || text.find(std::strerror(ENOMEM)) != std::string_view::npos)
    failure_code_ = kIoNotEnoughMemory;
  else
    failure_code_ = kIoFileNotFound;
  why = reason != nullptr ? reason : file_name_ + ": cannot be loaded";
  return false;
}

void* SharedLibrary::Address(const char* name) const { return handle_ != nullptr ? dlsym(handle_, name) : nullptr; }

}  // namespace talmo

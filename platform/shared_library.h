#pragma once

#include <string>

// A shared library loaded by its file name when it is first needed rather
// than linked, for a library only some runs use. Once loaded it stays for
// the process: loading it again for a later file only counts it once more.
namespace talmo {

class SharedLibrary {
 public:
  // False, with the loader's reason in `why`, when it cannot be loaded.
  bool Open(const char* file_name, std::string& why);
  // The I/O result code a failed Open stands for: "Error #4" when no file
  // descriptor was free, "Error #8" when memory ran out, else "File not
  // found".
  int FailureCode() const { return failure_code_; }

  // Sets `function` to the library's `name`; false, with a reason in `why`,
  // when it has none.
  template <typename Function>
  bool Find(const char* name, Function& function, std::string& why) {
    void* const address = Address(name);
    if (address == nullptr) {
      why = std::string("no ") + name + " in " + file_name_;
      return false;
    }
    function = reinterpret_cast<Function>(address);
    return true;
  }

 private:
  void* Address(const char* name) const;

  void* handle_ = nullptr;
  std::string file_name_;
  int failure_code_ = 0;
};

}  // namespace talmo

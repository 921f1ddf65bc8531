#include "config/config_file.h"

#include "config/field_tables.h"
#include "platform/file_system.h"
#include "platform/io_check.h"
#include "platform/io_result.h"
#include "platform/path_rules.h"
#include "text/text_services.h"

namespace talmo {

namespace {

// The longest file that can be meaningful: the fixed part and four texts of
// at most 255 characters. Anything after that is ignored.
constexpr std::size_t kLongestConfiguration = 118 + 4 * 256;

class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  bool Take(std::size_t n, std::string_view& out) {
    if (bytes_.size() - pos_ < n) return false;
    out = bytes_.substr(pos_, n);
    pos_ += n;
    return true;
  }
  bool Byte(unsigned& out) {
    std::string_view b;
    if (!Take(1, b)) return false;
    out = static_cast<unsigned char>(b[0]);
    return true;
  }
  bool Flag(bool& out) {
    unsigned b = 0;
    if (!Byte(b)) return false;
    out = b == '1';
    return true;
  }
  bool Text(std::size_t capacity, std::string& out) {
    unsigned n = 0;
    std::string_view chars;
    if (!Byte(n) || !Take(n, chars)) return false;
    out.assign(chars.substr(0, capacity));
    return true;
  }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

void PutText(std::string& out, std::string_view text) {
  out += static_cast<char>(text.size() & 0xFF);
  out.append(text.substr(0, 255));
}

char FlagChar(bool flag) { return flag ? '1' : '0'; }

}  // namespace

std::string EncodeConfiguration(const Settings& s) {
  std::string out(kConfigSignature);
  out += FlagChar(s.WantHeaders);
  out += FlagChar(s.DuplicateSpouses);
  out += static_cast<char>(s.OutputType & 0xFF);
  for (bool w : s.IgiWanted) out += FlagChar(w);
  for (bool w : s.SsdiWanted) out += FlagChar(w);
  for (const FieldLayout& l : s.IgiLayout) {
    out += static_cast<char>(l.Width & 0xFF);
    out += static_cast<char>(l.Gap & 0xFF);
  }
  for (const FieldLayout& l : s.SsdiLayout) {
    out += static_cast<char>(l.Width & 0xFF);
    out += static_cast<char>(l.Gap & 0xFF);
  }
  PutText(out, s.InputMask);
  PutText(out, s.OutputPath);
  PutText(out, s.FieldDelimiter);
  PutText(out, s.RecordDelimiter);
  return out;
}

DecodeResult DecodeConfiguration(std::string_view bytes, Settings& settings) {
  Reader r(bytes);
  std::string_view signature;
  if (!r.Take(kConfigSignature.size(), signature)) return DecodeResult::kTruncated;
  if (signature != kConfigSignature) return DecodeResult::kForeign;
  Settings s = settings;
  unsigned type = 0;
  bool ok = r.Flag(s.WantHeaders) && r.Flag(s.DuplicateSpouses) && r.Byte(type);
  s.OutputType = static_cast<std::uint16_t>(type);
  for (bool& w : s.IgiWanted) ok = ok && r.Flag(w);
  for (bool& w : s.SsdiWanted) ok = ok && r.Flag(w);
  auto layouts = [&](auto& list) {
    for (FieldLayout& l : list) {
      unsigned width = 0, gap = 0;
      ok = ok && r.Byte(width) && r.Byte(gap);
      l = {static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(gap)};
    }
  };
  layouts(s.IgiLayout);
  layouts(s.SsdiLayout);
  ok = ok && r.Text(kMaskCapacity, s.InputMask) && r.Text(kMaskCapacity, s.OutputPath) &&
       r.Text(kDelimiterCapacity, s.FieldDelimiter) && r.Text(kDelimiterCapacity, s.RecordDelimiter);
  if (!ok) return DecodeResult::kTruncated;
  settings = s;
  return DecodeResult::kLoaded;
}

void MendSettings(Settings& s) {
  if (!IsValidOutputType(s.OutputType)) s.OutputType = kOutputDbase;
  auto igi = IgiFieldTable();
  for (std::size_t i = 0; i < s.IgiLayout.size(); ++i)
    if (s.IgiLayout[i].Width == 0) s.IgiLayout[i].Width = static_cast<std::uint16_t>(igi[i].default_width);
  auto ssdi = SsdiFieldTable();
  for (std::size_t i = 0; i < s.SsdiLayout.size(); ++i)
    if (s.SsdiLayout[i].Width == 0) s.SsdiLayout[i].Width = static_cast<std::uint16_t>(ssdi[i].default_width);
}

std::string DefaultConfigPath(FileSystem& fs) {
  const std::string home = HomeDirectory(fs);
  if (!home.empty() && !fs.CanCreateIn(home)) {
    const std::string user = fs.UserConfigDirectory();
    if (!user.empty()) return WithSeparator(user) + std::string(kConfigFileName);
  }
  return home + std::string(kConfigFileName);
}

bool LoadConfiguration(FileSystem& fs, std::string_view path, Settings& settings) {
  FileHandle handle = -1;
  CheckIo(fs.OpenRead(path, handle), {"open", path, &fs});
  std::string bytes;
  char block[512];
  while (bytes.size() < kLongestConfiguration) {
    std::size_t got = 0;
    int code = fs.Read(handle, block, sizeof block, got);
    if (code != kIoOk) {
      fs.Close(handle);
      ReportIoError(code, {"read", path, &fs});
    }
    if (got == 0) break;
    bytes.append(block, got);
  }
  DecodeResult result = DecodeConfiguration(bytes, settings);
  int close_code = fs.Close(handle);
  // A file that ends before its last field is a read past its end.
  if (result == DecodeResult::kTruncated) ReportIoError(kIoReadError, {"read", path, &fs});
  CheckIo(close_code, {"close", path, &fs});
  if (result != DecodeResult::kLoaded) return false;
  MendSettings(settings);
  return true;
}

void SaveConfiguration(FileSystem& fs, std::string_view path, const Settings& settings) {
  // Replaced whole, never written in place: another run starting at the
  // same moment, or a full disk, must never leave a part of the file.
  CheckIo(fs.ReplaceWhole(path, EncodeConfiguration(settings)), {"write", path, &fs});
}

void LoadOrCreateConfiguration(FileSystem& fs, std::string_view path, Settings& settings) {
  if (fs.IsPlainFile(path)) {
    LoadConfiguration(fs, path, settings);
    return;
  }
  SetDefaults(settings);
  SaveConfiguration(fs, path, settings);
}

}  // namespace talmo

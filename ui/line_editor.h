#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The editing of one line of text, shared by the form's text and number
// fields and the one-line prompt: the text, where the cursor stands in it,
// which part of it a field of `width` cells shows, insert or overtype, and
// Ctrl-V for entering the next key's character as it is (Ctrl-V Enter gives
// CR, Ctrl-V Tab gives TAB). It draws nothing; its owner shows Visible() and
// puts the screen cursor at CursorCell().
namespace talmo {

// What a field or an editor made of a key.
enum class KeyUse {
  kUsed,     // it changed the text or the cursor
  kRefused,  // it was meant for the field, but the field cannot take it
  kNotMine,  // the form's business: moving between fields, commands
};

class LineEditor {
 public:
  // Which characters may be typed at all (control characters entered with
  // Ctrl-V are subject to it too).
  enum class Accepts { kAny, kDigits };

  struct Options {
    std::size_t max_length = 255;
    int width = 1;  // cells shown, at least 1
    bool upper_case = false;
    Accepts accepts = Accepts::kAny;
  };

  explicit LineEditor(Options options);

  // Starts editing `text`: the cursor after its last character, and the
  // first character typed replaces all of it.
  void Begin(std::string text);
  KeyUse Key(std::uint16_t key);

  const std::string& Text() const { return text_; }
  std::size_t Cursor() const { return cursor_; }
  // The `width` cells the field shows, blank-padded.
  std::string Visible() const;
  // The cell of the field (0 to width - 1) where the cursor stands; width,
  // just after the field, when the field has room for all `max_length`
  // characters and they fill it.
  int CursorCell() const { return static_cast<int>(cursor_ - offset_); }

 private:
  KeyUse Put(std::uint8_t ch);
  void KeepCursorInView();

  Options options_;
  std::string text_;
  std::size_t cursor_ = 0;
  std::size_t offset_ = 0;  // the first character shown
  bool insert_ = true;
  bool fresh_ = false;            // no key yet since Begin
  bool literal_pending_ = false;  // Ctrl-V seen
};

// True for a key that carries a character to type: a code of 0x20 and above
// (0xE0 with a scan code is a grey cursor key, not a character).
bool IsCharacterKey(std::uint16_t key);

}  // namespace talmo

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/key_decoder.h"

namespace talmo {
namespace {

TEST(KeyCodeOfCharacter, TypedCharactersAsAPcKeyboardGivesThem) {
  struct Case {
    char32_t typed;
    std::optional<std::uint16_t> code;
  };
  const Case cases[] = {
      {0x1B, kKeyEsc},
      {'\r', kKeyEnter},
      {'\t', kKeyTab},
      // LF is Ctrl-J, so Ctrl-V can enter it as itself.
      {'\n', 0x240A},
      {0x7F, kKeyBackspace},
      {0x08, kKeyBackspace},
      // Ctrl-letters: the letter's scan code with the control character.
      {0x01, 0x1E01},
      {0x03, kKeyCtrlC},
      {0x05, kKeyCtrlE},
      {0x12, kKeyCtrlR},
      {0x16, kKeyCtrlV},
      {0x18, kKeyCtrlX},
      {0x1A, 0x2C1A},
      {0x00, 0x0300},
      {0x1D, 0x1B1D},
      // Printable ASCII with the US layout's scan codes, shifted or not.
      {'a', 0x1E61},
      {'A', 0x1E41},
      {'z', 0x2C7A},
      {'m', 0x326D},
      {'1', 0x0231},
      {'!', 0x0221},
      {'0', 0x0B30},
      {')', 0x0B29},
      {' ', 0x3920},
      {'-', 0x0C2D},
      {'_', 0x0C5F},
      {'=', 0x0D3D},
      {'[', 0x1A5B},
      {'}', 0x1B7D},
      {';', 0x273B},
      {'"', 0x2822},
      {'`', 0x2960},
      {'~', 0x297E},
      {'\\', 0x2B5C},
      {'|', 0x2B7C},
      {',', 0x332C},
      {'>', 0x343E},
      {'/', 0x352F},
      {'?', 0x353F},
      {'@', 0x0340},
      {'^', 0x075E},
      {'*', 0x092A},
      {'\'', 0x2827},
      // Beyond ASCII: the code page 437 code, no scan code; nothing for the rest.
      {U'é', 0x0082},
      {U'ü', 0x0081},
      {U'ñ', 0x00A4},
      {U'Ñ', 0x00A5},
      {U'ß', 0x00E1},
      {U'€', std::nullopt},
      {U'中', std::nullopt},
      {U'☺', std::nullopt},
      {U'\u0080', std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<std::uint32_t>(c.typed));
    EXPECT_EQ(KeyCodeOfCharacter(c.typed), c.code);
  }
}

TEST(KeyCodeOf, SpecialKeys) {
  using K = TerminalKey;
  struct Case {
    TerminalKey key;
    std::uint16_t code;
  };
  const Case cases[] = {
      {K::kUp, 0x4800},        {K::kDown, 0x5000},  {K::kLeft, 0x4B00},     {K::kRight, 0x4D00},  {K::kPageUp, 0x4900},
      {K::kPageDown, 0x5100},  {K::kHome, 0x4700},  {K::kEnd, 0x4F00},      {K::kInsert, 0x5200}, {K::kDelete, 0x5300},
      {K::kBackspace, 0x0E08}, {K::kEnter, 0x1C0D}, {K::kShiftTab, 0x0F00}, {K::kF1, 0x3B00},     {K::kF4, 0x3E00},
      {K::kF5, 0x3F00},        {K::kF10, 0x4400},   {K::kF11, 0x8500},      {K::kF12, 0x8600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << static_cast<int>(c.key));
    EXPECT_EQ(KeyCodeOf(c.key), c.code);
  }
}

TEST(MouseDecoder, ClickDragAndWheelOnOneBasedCells) {
  using A = TerminalMouse::Action;
  using E = MouseEvent::Kind;
  struct Step {
    TerminalMouse report;
    std::optional<MouseEvent> event;
  };
  const std::vector<Step> steps = {
      {{A::kMotion, 5, 5}, std::nullopt},   // no button held: not a drag
      {{A::kRelease, 5, 5}, std::nullopt},  // nothing was pressed
      {{A::kPress, 0, 0}, MouseEvent{E::kPress, 1, 1}},
      {{A::kMotion, 10, 3}, MouseEvent{E::kDrag, 4, 11}},
      {{A::kMotion, 100, 40}, MouseEvent{E::kDrag, 25, 80}},  // off the screen: held to its edge
      {{A::kRelease, 90, 2}, MouseEvent{E::kRelease, 3, 80}},
      {{A::kMotion, 10, 3}, std::nullopt},
      {{A::kPress, 80, 3}, std::nullopt},  // column 81 is off the screen
      {{A::kPress, 3, 25}, std::nullopt},  // so is row 26
      {{A::kWheelUp, 79, 24}, MouseEvent{E::kWheelUp, 25, 80}},
      {{A::kWheelDown, 0, 12}, MouseEvent{E::kWheelDown, 13, 1}},
      {{A::kWheelDown, 0, 30}, std::nullopt},
  };
  MouseDecoder decoder;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "step " << i);
    const std::optional<MouseEvent> event = decoder.Decode(steps[i].report);
    ASSERT_EQ(event.has_value(), steps[i].event.has_value());
    if (!event) continue;
    EXPECT_EQ(event->kind, steps[i].event->kind);
    EXPECT_EQ(event->row, steps[i].event->row);
    EXPECT_EQ(event->column, steps[i].event->column);
  }
}

}  // namespace
}  // namespace talmo

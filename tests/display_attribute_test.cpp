#include <gtest/gtest.h>

#include "platform/display_attribute.h"

namespace talmo {
namespace {

TEST(MapAttribute, ColoursMonochromeAndBlink) {
  using D = DisplayDepth;
  struct Case {
    std::uint8_t attr;
    DisplayDepth depth;
    DisplayAttribute shown;  // foreground, background, bold, underline, reverse, hidden
  };
  const Case cases[] = {
      // PC colour order to the terminal's: blue 1 is the terminal's 4, red 4 its 1.
      {0x07, D::kColour16, {7, 0, false, false, false, false}},
      {0x1F, D::kColour16, {15, 4, false, false, false, false}},
      {0x4E, D::kColour16, {11, 1, false, false, false, false}},  // yellow on red
      {0x30, D::kColour16, {0, 6, false, false, false, false}},   // black on cyan
      {0x08, D::kColour16, {8, 0, false, false, false, false}},   // dark grey
      {0x9F, D::kColour16, {15, 4, false, false, false, false}},  // blink ignored
      {0x62, D::kColour16, {2, 3, false, false, false, false}},   // green on brown
      // With 8 colours a bright foreground is its dark colour in bold.
      {0x1F, D::kColour8, {7, 4, true, false, false, false}},
      {0x0C, D::kColour8, {1, 0, true, false, false, false}},
      {0x17, D::kColour8, {7, 4, false, false, false, false}},
      // Monochrome: plain, bold, underline, reverse, hidden.
      {0x07, D::kMonochrome, {7, 0, false, false, false, false}},
      {0x0F, D::kMonochrome, {7, 0, true, false, false, false}},
      {0x01, D::kMonochrome, {7, 0, false, true, false, false}},
      {0x09, D::kMonochrome, {7, 0, true, true, false, false}},
      {0x70, D::kMonochrome, {7, 0, false, false, true, false}},
      {0x00, D::kMonochrome, {7, 0, false, false, false, true}},
      {0x08, D::kMonochrome, {7, 0, false, false, false, true}},
      {0x87, D::kMonochrome, {7, 0, false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "attr 0x" << std::hex << int{c.attr} << " depth " << static_cast<int>(c.depth));
    const DisplayAttribute shown = MapAttribute(c.attr, c.depth);
    EXPECT_EQ(shown.foreground, c.shown.foreground);
    EXPECT_EQ(shown.background, c.shown.background);
    EXPECT_EQ(shown.bold, c.shown.bold);
    EXPECT_EQ(shown.underline, c.shown.underline);
    EXPECT_EQ(shown.reverse, c.shown.reverse);
    EXPECT_EQ(shown.hidden, c.shown.hidden);
  }
}

TEST(UseColourSet, CommandLineWinsOverTerminalAndEnvironment) {
  using C = ColourChoice;
  struct Case {
    ColourChoice choice;
    int colours;
    const char* no_color;
    bool colour;
  };
  const Case cases[] = {
      {C::kByTerminal, 8, nullptr, true},  {C::kByTerminal, 256, nullptr, true},
      {C::kByTerminal, 2, nullptr, false}, {C::kByTerminal, 0, nullptr, false},
      {C::kByTerminal, 256, "1", false},   {C::kByTerminal, 256, "", true},  // empty NO_COLOR counts as unset
      {C::kColour, 0, "1", true},          {C::kMonochrome, 256, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "choice " << static_cast<int>(c.choice) << " colours " << c.colours
                                    << " NO_COLOR " << (c.no_color ? c.no_color : "(unset)"));
    EXPECT_EQ(UseColourSet(c.choice, c.colours, c.no_color), c.colour);
  }
}

TEST(DepthFor, MonochromeSetOrTooFewColoursShowMonochrome) {
  EXPECT_EQ(DepthFor(true, 256), DisplayDepth::kColour16);
  EXPECT_EQ(DepthFor(true, 8), DisplayDepth::kColour8);
  EXPECT_EQ(DepthFor(true, 0), DisplayDepth::kMonochrome);  // /COLOR on a terminal without colours
  EXPECT_EQ(DepthFor(false, 256), DisplayDepth::kMonochrome);
}

}  // namespace
}  // namespace talmo

#include "screens/choice_box.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "screen_rows.h"

namespace talmo {
namespace {

using test::Row;
using test::RowHasAttr;
using test::SnapshotKeys;

struct Question {
  const char* name;
  std::string prompt;
  std::array<std::string, 3> labels;
  int count;
  int default_choice;
  // The interior the box must take, and the answer highlighted on opening.
  int top, left, right;
  int opens_on;
};

void PrintTo(const Question& q, std::ostream* out) { *out << q.name; }

const std::vector<Question>& Questions() {
  static const std::vector<Question> questions = {
      {"AskIndexKind",
       " SMITH.GED is of unknown type.  Please choose one. ",
       {"IGI", "SSID", "Skip to next file"},
       3,
       3,
       11,
       15,
       66,
       3},
      {"AskConvertMore", " Processing Complete ", {"Convert more files", "Quit TALMO", ""}, 2, 2, 11, 30, 51, 2},
      {"ConfirmQuit", "", {"Continue", "Quit TALMO", ""}, 2, 2, 11, 35, 45, 2},
      {"StopPrompt", "Processing Stopped", {"Continue", "Next file", ""}, 2, 0x011B, 11, 31, 49, 1},
  };
  return questions;
}

const Question& Find(std::string_view name) {
  for (const Question& q : Questions())
    if (q.name == name) return q;
  throw std::logic_error("no such question");
}

// Asks the question with the keys; the chosen answer.
int Answer(const Question& q, const std::vector<std::uint16_t>& keys, CellScreen* screen_out = nullptr,
           std::size_t* keys_left = nullptr) {
  CellScreen screen;
  test::FillPattern(screen);
  SnapshotKeys source(screen);
  for (std::uint16_t key : keys) source.Script().Push(key);
  Palette palette;
  ChoiceBox box(screen, source, palette, nullptr);
  box.SetLabels(q.labels);
  int choice = q.default_choice;
  box.Ask(q.prompt, q.count, choice);
  if (screen_out != nullptr && !source.Snapshots().empty()) *screen_out = source.Snapshots().front();
  if (keys_left != nullptr) *keys_left = source.Script().Remaining();
  return choice;
}

class ChoiceBoxLayout : public testing::TestWithParam<Question> {};

TEST_P(ChoiceBoxLayout, DrawsFrameHeaderAnswersAndShadowWhereTheQuestionPutsThem) {
  const Question& q = GetParam();
  CellScreen shown;
  Answer(q, {kKeyEnter}, &shown);
  Palette palette;
  const int width = q.right - q.left;  // W: the items' width
  const int bottom = q.top + q.count;
  const int frame_width = q.right - q.left + 3;

  // The top edge: corners one cell outside, the prompt centred on column 40.
  std::string edge = "┌";
  for (int i = 0; i < frame_width - 2; ++i) edge += "─";
  edge += "┐";
  if (q.prompt.empty()) {
    EXPECT_EQ(Row(shown, q.top - 1, q.left - 1, q.right + 1), edge);
  } else {
    int start = 40 - static_cast<int>(q.prompt.size()) / 2;
    int end = start + static_cast<int>(q.prompt.size()) - 1;
    EXPECT_EQ(Row(shown, q.top - 1, q.left - 1, q.left - 1), "┌");
    EXPECT_EQ(Row(shown, q.top - 1, q.right + 1, q.right + 1), "┐");
    EXPECT_EQ(Row(shown, q.top - 1, start, end), q.prompt);
    EXPECT_TRUE(RowHasAttr(shown, q.top - 1, start, end, palette.Attr(Role::kHeader)));
  }

  for (int i = 0; i < q.count; ++i) {
    int row = q.top + i;
    std::string item = q.labels[static_cast<std::size_t>(i)];
    item.resize(static_cast<std::size_t>(width), ' ');
    EXPECT_EQ(Row(shown, row, q.left - 1, q.right + 1), "│" + item + " │") << "answer " << i + 1;
    Role role = i + 1 == q.opens_on ? Role::kHighlight : Role::kInterior;
    EXPECT_TRUE(RowHasAttr(shown, row, q.left, q.right - 1, palette.Attr(role))) << "answer " << i + 1;
    EXPECT_TRUE(RowHasAttr(shown, row, q.right, q.right, palette.Attr(Role::kInterior)));
  }
  EXPECT_EQ(Row(shown, bottom, q.left, q.right), std::string(static_cast<std::size_t>(width + 1), ' '));
  EXPECT_EQ(Row(shown, bottom + 1, q.left - 1, q.left - 1), "└");
  EXPECT_EQ(Row(shown, bottom + 1, q.right + 1, q.right + 1), "┘");
  // The shadow: one row below, two columns to the right.
  std::uint8_t shade = palette.Attr(Role::kShadow);
  EXPECT_TRUE(RowHasAttr(shown, bottom + 2, q.left + 1, q.right + 3, shade));
  EXPECT_TRUE(RowHasAttr(shown, q.top, q.right + 2, q.right + 3, shade));
  EXPECT_FALSE(RowHasAttr(shown, q.top - 1, q.right + 2, q.right + 2, shade));
}

INSTANTIATE_TEST_SUITE_P(EveryQuestion, ChoiceBoxLayout, testing::ValuesIn(Questions()),
                         [](const testing::TestParamInfo<Question>& p) { return std::string(p.param.name); });

struct KeyCase {
  const char* question;
  std::vector<std::uint16_t> keys;
  int expected;
};

TEST(ChoiceBoxKeys, EachKeyGivesTheAnswerHighlightedWhenTheBoxCloses) {
  const KeyCase cases[] = {
      // The search starts at the highlighted answer itself.
      {"AskIndexKind", {kKeyEnter}, 3},
      {"AskIndexKind", {'S'}, 3},
      {"AskIndexKind", {'s'}, 3},
      {"AskIndexKind", {'I'}, 1},
      {"AskIndexKind", {kKeyUp, 'S'}, 2},
      {"AskIndexKind", {kKeyHome, 'S'}, 2},
      {"ConfirmQuit", {kKeyEnter}, 2},
      {"ConfirmQuit", {kKeyEsc}, 2},
      {"ConfirmQuit", {'q'}, 2},
      {"ConfirmQuit", {'C'}, 1},
      {"AskConvertMore", {kKeyEsc}, 2},
      {"AskConvertMore", {'Q'}, 2},
      {"AskConvertMore", {'c'}, 1},
      {"StopPrompt", {kKeyEsc}, 1},
      {"StopPrompt", {kKeyEnter}, 1},
      {"StopPrompt", {'N'}, 2},
      // Moving, with the cursor keys and their control-key forms; no wrap.
      {"StopPrompt", {kKeyDown, kKeyEnter}, 2},
      {"StopPrompt", {kKeyCtrlX, kKeyCtrlX, kKeyEsc}, 2},
      {"StopPrompt", {kKeyUp, kKeyEnter}, 1},
      {"ConfirmQuit", {kKeyCtrlE, kKeyEnter}, 1},
      {"AskIndexKind", {kKeyPageUp, kKeyEnter}, 1},
      {"AskIndexKind", {kKeyCtrlR, kKeyCtrlC, kKeyEnter}, 3},
      {"AskIndexKind", {kKeyHome, kKeyEnd, kKeyEnter}, 3},
      // A character that begins no label leaves the box open where it was.
      {"StopPrompt", {'7', kKeyEnter}, 1},
      {"AskIndexKind", {'x', kKeyF4, kKeyLeft, kKeyEnter}, 3},
  };
  for (const KeyCase& c : cases) {
    std::size_t left = 99;
    EXPECT_EQ(Answer(Find(c.question), c.keys, nullptr, &left), c.expected) << c.question << " key " << c.keys[0];
    EXPECT_EQ(left, 0u) << c.question << ": the box closed early";
  }
}

TEST(ChoiceBoxKeys, ALetterOrClickClosesAtOnceLeavingLaterKeysUnread) {
  std::size_t left = 0;
  EXPECT_EQ(Answer(Find("AskIndexKind"), {'i', kKeyDown}, nullptr, &left), 1);
  EXPECT_EQ(left, 1u);

  CellScreen screen;
  ScriptedKeys keys;
  keys.PushMouse({MouseEvent::Kind::kPress, 12, 40});  // "Next file"
  keys.Push(kKeyUp);
  Palette palette;
  ChoiceBox box(screen, keys, palette, nullptr);
  box.SetLabels({"Continue", "Next file", ""});
  int choice = 0;
  box.Ask("Processing Stopped", 2, choice);
  EXPECT_EQ(choice, 2);
  EXPECT_EQ(keys.Remaining(), 1u);
}

TEST(ChoiceBoxKeys, LettersMatchUpperCasedAfterLeadingBlanks) {
  Question q{"Accents", "Pick", {"  yes", "\x90tude", "\x99l"}, 3, 1, 11, 38, 43, 1};
  EXPECT_EQ(Answer(q, {'Y'}), 1);
  EXPECT_EQ(Answer(q, {0x82}), 2);  // é finds É
  EXPECT_EQ(Answer(q, {0x94}), 3);  // ö finds Ö
}

TEST(ChoiceBox, ErasingPutsBackTheScreenItCovered) {
  CellScreen screen;
  test::FillPattern(screen);
  const CellScreen before = screen;
  SnapshotKeys keys(screen);
  keys.Script().Push(kKeyDown);
  keys.Script().Push(kKeyEnter);
  Palette palette;
  ChoiceBox box(screen, keys, palette, nullptr);
  box.SetLabels({"IGI", "SSID", "Skip to next file"});
  int choice = 3;
  box.Ask(Find("AskIndexKind").prompt, 3, choice);
  ASSERT_FALSE(keys.Snapshots().empty());
  EXPECT_FALSE(test::SameCells(keys.Snapshots().front(), before));
  EXPECT_TRUE(test::SameCells(screen, before));
}

TEST(ChoiceBox, APromptLongerThanEveryLabelMakesTheBoxOneColumnWider) {
  Question q{"Wide", "A rather long question?", {"Yes", "No", ""}, 2, 1, 11, 29, 52, 1};
  CellScreen shown;
  EXPECT_EQ(Answer(q, {kKeyEnter}, &shown), 1);
  EXPECT_EQ(Row(shown, 10, 28, 28), "┌");
  EXPECT_EQ(Row(shown, 10, 29, 51), q.prompt);
  EXPECT_EQ(Row(shown, 10, 53, 53), "┐");
  EXPECT_EQ(Row(shown, 11, 28, 53), "│Yes                     │");
}

TEST(ChoiceBox, ABoxThatWouldLeaveTheScreenIsNotShownAndKeepsTheChoice) {
  CellScreen screen;
  test::FillPattern(screen);
  const CellScreen before = screen;
  ScriptedKeys keys;
  keys.Push(kKeyDown);
  Palette palette;
  ChoiceBox box(screen, keys, palette, nullptr);
  box.SetLabels({"IGI", "SSID", "Skip to next file"});
  int choice = 7;
  box.Ask(std::string(78, 'x'), 3, choice);
  EXPECT_EQ(choice, 7);
  EXPECT_EQ(keys.Remaining(), 1u);
  EXPECT_TRUE(test::SameCells(screen, before));
}

}  // namespace
}  // namespace talmo

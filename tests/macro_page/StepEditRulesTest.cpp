// The number fields, move texts and step kinds of the step list and editor.
#include "macro/page/StepEditRules.h"

#include <gtest/gtest.h>

namespace {

TEST(StepEditRules, EditorNumberFieldsAreClampedAndPlain)
{
    // Reading stops at the first character that is not a digit, so "12ab" gives 12, while "abc",
    // "" and "-5" give 0. Leading zeros are dropped before the result is shown, and a value above
    // max becomes max: "0070000" with kMaxMoveDistance gives 65535. The long row of nines does not
    // fit in 32 bits, so it has to end at the maximum and not wrap round to a small number.
    struct Case { const wchar_t* text; uint32_t max; const wchar_t* want; } cases[] = {
        {L"99999", kMaxStepDelay, L"50000"},   {L"50000", kMaxStepDelay, L"50000"},
        {L"0070000", kMaxMoveDistance, L"65535"}, {L"007", kMaxMoveDistance, L"7"},
        {L"12ab", kMaxStepDelay, L"12"},        {L"abc", kMaxStepDelay, L"0"},
        {L"", kMaxStepDelay, L"0"},             {L"-5", kMaxStepDelay, L"0"},
        {L"99999999999999", kMaxMoveDistance, L"65535"}, {L"0", kMaxStepDelay, L"0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormaliseEditorNumber(c.text, c.max), c.want) << c.text;
}

TEST(StepEditRules, RepeatCountTakesDigitsOnlyWithinOneTo65535)
{
    // The lowest result here is 1, not 0, so text without a leading digit ends as 1, just as "0"
    // does. A sign or a space is not skipped: "+5" and " 5" give 1, not 5.
    struct Case { const wchar_t* text; const wchar_t* want; } cases[] = {
        {L"0", L"1"}, {L"", L"1"}, {L"abc", L"1"}, {L"70000", L"65535"}, {L"007", L"7"},
        {L"-5", L"1"}, {L"+5", L"1"}, {L" 5", L"1"}, {L"65535", L"65535"}, {L"12x", L"12"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormaliseRepeatCount(c.text), c.want) << c.text;
}

TEST(StepEditRules, MoveTextsRoundTripAndBadTextsAreRefused)
{
    // The state picks the arrows: 3 is left and up, 4 left and down, 5 right and up, 6 right and
    // down. The horizontal distance comes first.
    EXPECT_EQ(FormatMoveText(3, 1, 2), L"[\u2190]:1,[\u2191]:2");
    EXPECT_EQ(FormatMoveText(4, 3, 9), L"[\u2190]:3,[\u2193]:9");
    EXPECT_EQ(FormatMoveText(5, 5, 7), L"[\u2192]:5,[\u2191]:7");
    EXPECT_EQ(FormatMoveText(6, 12, 34), L"[\u2192]:12,[\u2193]:34");
    EXPECT_EQ(FormatMoveText(2, 1, 1), L"");  // a move needs a direction
    for (int state = 3; state <= 6; ++state) {
        const auto parsed = ParseMoveText(FormatMoveText(state, 65535, 0));
        ASSERT_TRUE(parsed) << state;
        // Both ends of the range must survive the round trip; a distance of 0 is a valid value,
        // not a missing one.
        EXPECT_EQ(parsed->x, 65535u);
        EXPECT_EQ(parsed->y, 0u);
    }
    // A text is refused as a whole when one half is missing, has no number or exceeds 65535; no
    // half-filled result comes back.
    for (const wchar_t* bad : {L"", L"[X]:error,[Y]:error", L"[\u2192]:5", L"[\u2192]:,[\u2193]:7",
                               L"[\u2192]:5,[\u2193]:", L"[\u2192]:70000,[\u2193]:1", L",", L"ab,cdefg"})
        EXPECT_FALSE(ParseMoveText(bad)) << bad;
}

TEST(StepEditRules, KindsAndEditableCodes)
{
    // Kind and editability are separate answers. 244 and 245 are of the mouse kind yet not
    // editable, and 0 or 247 fall back to Keyboard, so the kind alone does not prove that a code
    // is a key.
    struct Case { int code; StepKind kind; bool editable; } cases[] = {
        {4, StepKind::Keyboard, true},   {236, StepKind::Keyboard, true}, {241, StepKind::Mouse, true},
        {243, StepKind::Mouse, true},    {244, StepKind::Mouse, false},   {245, StepKind::Mouse, false},
        {246, StepKind::Move, true},     {0, StepKind::Keyboard, false},  {247, StepKind::Keyboard, false},
        {248, StepKind::Keyboard, false}, {251, StepKind::Keyboard, false}, {255, StepKind::Keyboard, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KindOfCode(c.code), c.kind) << c.code;
        EXPECT_EQ(IsEditableStepCode(c.code), c.editable) << c.code;
    }
}

}  // namespace

// SPDX-License-Identifier: MIT
#include "files/text_helpers.h"

#include <gtest/gtest.h>

#include <vector>

#include "case_names.h"

namespace velmora::files {
namespace {

// Checks three text helpers: trimming ordinary spaces, turning a text into a 16-bit whole number,
// and splitting a text at a separator into slots the caller supplies. One test body runs over
// three tables of text and expected number, so a new conversion case is a new row. The splitting
// tests start from filled slots and a count of -1, which makes a slot or count left untouched
// visible.
struct IntegerCase {
    const char* text;  // UTF-8
    // 0 is also the answer for a text that is no number or lies outside -32768 to 32767, so a row
    // expecting 0 does not tell a refusal from a real zero.
    int value;
};

TEST(TrimSpacesTest, RemovesOnlyOrdinarySpacesAtTheEnds) {
    EXPECT_EQ(TrimSpaces(QStringLiteral("  my dice  ")), u"my dice");
    EXPECT_EQ(TrimSpaces(QStringLiteral("   ")), u"");
    EXPECT_EQ(TrimSpaces(QString()), u"");
    EXPECT_EQ(TrimSpaces(QStringLiteral("\tx\t")), u"\tx\t");
    EXPECT_EQ(TrimSpaces(QStringLiteral("　x　")), u"　x　");  // full-width spaces stay
}

class ToIntegerTest : public ::testing::TestWithParam<IntegerCase> {};

// The text itself becomes the case name, " 20 " as Sp_20_Sp, so two rows of one table must not
// hold the same text: GoogleTest requires unique names within a suite.
std::string IntegerCaseName(const ::testing::TestParamInfo<IntegerCase>& info) {
    return test::TextCaseName(info.param.text);
}

TEST_P(ToIntegerTest, Converts) {
    // The range applies after rounding: "32767.5" goes to the even 32768, which does not fit, and
    // gives 0, while "-32768.5" goes to the even -32768 and is kept.
    EXPECT_EQ(ToInteger(QString::fromUtf8(GetParam().text)), GetParam().value)
        << "text: \"" << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(Plain, ToIntegerTest,
                         ::testing::Values(IntegerCase{"  1", 1}, IntegerCase{" 20 ", 20},
                                           IntegerCase{"0", 0}, IntegerCase{"-3", -3},
                                           IntegerCase{"007", 7}, IntegerCase{"32767", 32767},
                                           IntegerCase{"-32768", -32768},
                                           IntegerCase{" -32768 ", -32768}, IntegerCase{"\t5\t", 5},
                                           IntegerCase{"+5", 5}, IntegerCase{"-0", 0}),
                         IntegerCaseName);

// Halves go to the even neighbour; the fraction is read exactly, not as a binary double.
INSTANTIATE_TEST_SUITE_P(
    Rounding, ToIntegerTest,
    ::testing::Values(IntegerCase{"2.5", 2}, IntegerCase{"3.5", 4}, IntegerCase{"-2.5", -2},
                      IntegerCase{"-3.5", -4}, IntegerCase{"0.5", 0}, IntegerCase{"1.5", 2},
                      IntegerCase{"2.4999999", 2}, IntegerCase{"2.5000001", 3},
                      IntegerCase{"2.50000", 2}, IntegerCase{"2.6", 3}, IntegerCase{"-0.5", 0},
                      IntegerCase{"5.", 5}, IntegerCase{".5", 0}, IntegerCase{".6", 1},
                      IntegerCase{"-.6", -1}, IntegerCase{"32767.4", 32767},
                      IntegerCase{"32767.5", 0}, IntegerCase{"-32768.5", -32768},
                      IntegerCase{"-32768.6", 0}, IntegerCase{"-32767.5", -32768}),
    IntegerCaseName);

// Tabs around a number are accepted in the first table, but a line break or a full-width space
// here spoils the whole text. There is no partial reading either: "12abc" gives 0, not 12.
INSTANTIATE_TEST_SUITE_P(
    NotANumber, ToIntegerTest,
    ::testing::Values(IntegerCase{"", 0}, IntegerCase{"   ", 0}, IntegerCase{"abc", 0},
                      IntegerCase{"12abc", 0}, IntegerCase{"1 2", 0}, IntegerCase{"- 5", 0},
                      IntegerCase{"--5", 0}, IntegerCase{"+-5", 0}, IntegerCase{"-", 0},
                      IntegerCase{"+", 0}, IntegerCase{".", 0}, IntegerCase{"1.2.3", 0},
                      IntegerCase{"32768", 0}, IntegerCase{"-32769", 0},
                      IntegerCase{"99999999999999999999", 0}, IntegerCase{"1e1", 0},
                      IntegerCase{"0x10", 0}, IntegerCase{"&H10", 0}, IntegerCase{"1,000", 0},
                      IntegerCase{"１２", 0}, IntegerCase{"　5", 0}, IntegerCase{"5\r", 0},
                      IntegerCase{"\n5", 0}, IntegerCase{"5 =", 0}),
    IntegerCaseName);

class SplitTextTest : public ::testing::Test {
  protected:
    std::vector<QString> parts{QStringLiteral("old0"), QStringLiteral("old1")};
    std::int16_t count = -1;
};

// Pieces go into the slots in order; a slot without a piece keeps what it held.
TEST_F(SplitTextTest, PiecesFillTheSlotsInOrder) {
    const struct {
        QString text;
        std::int16_t count;
        std::vector<QString> parts;
    } cases[] = {
        {QStringLiteral("Line08:未使用 ="), 2, {QStringLiteral("Line08:未使用 "), QString()}},
        {QStringLiteral("no separator"),
         1,
         {QStringLiteral("no separator"), QStringLiteral("old1")}},
        {QString(), 1, {QString(), QStringLiteral("old1")}},
        {QStringLiteral("=x"), 2, {QString(), QStringLiteral("x")}},
        {QStringLiteral("x="), 2, {QStringLiteral("x"), QString()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Fresh slots for each row, since a one-piece text keeps slot 1 and would otherwise show
        // what the row before left there.
        std::vector<QString> held{QStringLiteral("old0"), QStringLiteral("old1")};
        std::int16_t n = -1;
        SplitText(c.text, u'=', held, n);
        EXPECT_EQ(n, c.count);
        EXPECT_EQ(held, c.parts);
    }
}

TEST_F(SplitTextTest, ThirdPieceWithoutSlotFailsAfterStoringTwo) {
    // The error comes when the third piece finds no slot. By then the first two are stored, so a
    // caller that catches it finds its slots changed.
    EXPECT_THROW(SplitText(QStringLiteral("a=b=c"), u'=', parts, count), SplitError);
    EXPECT_EQ(parts.size(), 2u);  // never enlarged
    EXPECT_EQ(parts[0], u"a");
    EXPECT_EQ(parts[1], u"b");
}

TEST_F(SplitTextTest, ManySlots) {
    std::vector<QString> five(5, QStringLiteral("keep"));
    // Neighbouring separators and one at the end give empty pieces: a, empty, b, empty. These
    // overwrite four slots and the fifth keeps its text.
    SplitText(QStringLiteral("a==b="), u'=', five, count);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(five, (std::vector<QString>{"a", "", "b", "", "keep"}));
}

TEST_F(SplitTextTest, NoSlotsAtAllFails) {
    std::vector<QString> none;
    EXPECT_THROW(SplitText(QStringLiteral("x"), u'=', none, count), SplitError);
}

TEST_F(SplitTextTest, SeparatorBeyondPosition32767Fails) {
    // Positions count from 1: 32766 letters put the separator at 32767, the largest signed 16-bit
    // value, and one more letter puts it past that.
    const QString at32767 = QString(32766, u'x') + u'=';
    EXPECT_NO_THROW(SplitText(at32767, u'=', parts, count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(parts[0].size(), 32766);

    const QString at32768 = QString(32767, u'x') + u'=';
    EXPECT_THROW(SplitText(at32768, u'=', parts, count), SplitError);
    // A long text without a separator beyond that position is fine.
    EXPECT_NO_THROW(SplitText(QString(40000, u'x'), u'=', parts, count));
    EXPECT_EQ(count, 1);
}

}  // namespace
}  // namespace velmora::files

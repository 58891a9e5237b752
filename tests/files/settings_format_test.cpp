// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QFile>
#include <QList>

#include "case_names.h"
#include "files/cp932.h"
#include "files/settings_file.h"
#include "test_support.h"

namespace velmora::files {
namespace {

QByteArray Fixture(const char* name) {
    QFile file(QStringLiteral(VELMORA_FILES_TEST_DATA "/") + QString::fromUtf8(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

QList<QByteArray> LinesOf(const QByteArray& bytes) {
    QList<QByteArray> lines = bytes.split('\n');
    EXPECT_TRUE(lines.last().isEmpty());  // the last line ends too
    lines.removeLast();
    for (QByteArray& line : lines) {
        EXPECT_TRUE(line.endsWith('\r'));
        line.chop(1);
    }
    return lines;
}

QByteArray Encoded(const DiceSettings& s) {
    const std::optional<QByteArray> bytes = EncodeSettingsFile(s);
    EXPECT_TRUE(bytes.has_value());
    return bytes.value_or(QByteArray());
}

TEST(EncodeSettingsTest, DefaultsMatchTheFixtureByteForByte) {
    EXPECT_EQ(Encoded(BuiltInDefaults()), Fixture("defaults.sai"));
}

TEST(EncodeSettingsTest, LineOneHoldingOneIsTheseBytes) {
    const QByteArray expected =
        QByteArray::fromHex("4C696E6530313A8DC58FAC926C20283020746F20323029202020203D2020310D0A");
    EXPECT_EQ(Encoded(BuiltInDefaults()).left(33), expected);
}

TEST(EncodeSettingsTest, NumberTextAndEqualsColumn) {
    DiceSettings s = BuiltInDefaults();
    s.MinFace = 0;
    s.MaxFace = -3;
    s.DiceCount = 100;
    s.PerRow = 32767;
    s.ShowTotal = -32768;
    s.Sound = 7;
    s.SizeCode = -1;
    const QList<QByteArray> lines = LinesOf(Encoded(s));
    ASSERT_EQ(lines.size(), 30);
    const QList<QByteArray> values{"  0", " -3", "  100", "  32767", " -32768", "  7", " -1"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(lines[i].indexOf('='), 27) << "line " << i + 1;  // byte column 28
        EXPECT_EQ(lines[i].mid(28), values[i]) << "line " << i + 1;
    }
}

TEST(EncodeSettingsTest, FaceNamesAreTrimmedAndEmptyOnesEndInSpaceEqualsSpace) {
    DiceSettings s = BuiltInDefaults();
    s.FaceIcon[0] = "  padded  ";
    s.FaceIcon[1] = "";
    const QList<QByteArray> lines = LinesOf(Encoded(s));
    EXPECT_EQ(lines[9], "Line10:img00 = padded");
    EXPECT_EQ(lines[10], "Line11:img01 = ");
    EXPECT_EQ(lines[7], "Line08:\x96\xa2\x8eg\x97p =");
}

TEST(EncodeSettingsTest, CodePage932FormsOfWaveDashAndCircledDigit) {
    DiceSettings s = BuiltInDefaults();
    s.FaceIcon[0] = "～①";
    const QList<QByteArray> lines = LinesOf(Encoded(s));
    EXPECT_EQ(lines[9], QByteArray("Line10:img00 = \x81\x60\x87\x40"));
    const std::optional<DiceSettings> back = DecodeSettingsFile(Encoded(s));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->FaceIcon[0], "～①");
}

// Names that code page 932 cannot hold exactly fail instead of being written with substitutes.
class UnwritableFaceNameTest : public ::testing::TestWithParam<std::string> {};

TEST_P(UnwritableFaceNameTest, EncodeFails) {
    DiceSettings s = BuiltInDefaults();
    s.FaceIcon[5] = GetParam();
    EXPECT_FALSE(EncodeSettingsFile(s).has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Names, UnwritableFaceNameTest,
    ::testing::Values("caf\xc3\xa9",       // é: substitute with an error flag
                      "\xc2\xa5",          // ¥: no form in code page 932
                      "\xef\xa1\xaf",      // U+F86F: 87 82 with no error flag, reads back as №
                      "\xe2\x88\x92",      // U+2212 minus
                      "\xef\xbf\xbd",      // U+FFFD itself
                      "\xf0\x9f\x8e\xb2",  // outside the BMP
                      "bad\xff",           // not UTF-8
                      "two\nlines", "two\rlines"),
    [](const ::testing::TestParamInfo<std::string>& info) {
        return test::TextCaseName(info.param);
    });

// Bytes as they come from a file or a file name, what a list shows of them, and that they are
// written back as the very same bytes.
struct BytesCase {
    const char* what;
    QByteArray bytes;
    const char* shown;  // UTF-8
};

class Cp932BytesTest : public ::testing::TestWithParam<BytesCase> {};

TEST_P(Cp932BytesTest, ReadsAsShownAndWritesBackTheSameBytes) {
    const QString text = DecodeCp932(GetParam().bytes);
    EXPECT_EQ(ShownText(text), QString::fromUtf8(GetParam().shown));
    EXPECT_EQ(EncodeCp932(text), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, Cp932BytesTest,
    ::testing::Values(BytesCase{"WaveDash", "\x81\x60", "～"},
                      BytesCase{"CircledOne", "\x87\x40", "①"},
                      BytesCase{"HalfWidthKatakana", "\xb1\xb2", "ｱｲ"},
                      BytesCase{"AsciiStaysInPlace", "a\x85\x40=b", "a\xef\xbf\xbd@=b"},
                      BytesCase{"LeadByteAtTheEnd", "x=\x81", "x=\xef\xbf\xbd"},
                      BytesCase{"SingleBytesWithoutACharacter", "\xfd\xfe\xff",
                                "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
                      // Also in the FA-FC rows; only that form is written for the character.
                      BytesCase{"SecondFormOfOneCharacter", "\xed\x40", "\xef\xbf\xbd@"},
                      BytesCase{"LeadByteBeforeALineEnd", "\x82\r\n", "\xef\xbf\xbd\r\n"}),
    [](const ::testing::TestParamInfo<BytesCase>& info) { return std::string(info.param.what); });

TEST(Cp932Test, PrintableAsciiOtherThanBackslashAndTildeIsItsOwnBytes) {
    // EncodeCp932 writes these without its table; the table must agree, both ways.
    for (char b = 0x20; b <= 0x7D; ++b) {
        if (b == 0x5C) continue;
        SCOPED_TRACE(static_cast<int>(b));
        const QByteArray bytes(1, b);
        EXPECT_EQ(DecodeCp932(bytes), QString(QLatin1Char(b)));
        EXPECT_EQ(EncodeCp932(QString(QLatin1Char(b))), bytes);
        // Beside a character that needs the table, the same byte.
        EXPECT_EQ(EncodeCp932(QString(QLatin1Char(b)) + QStringLiteral("ダ")),
                  bytes + QByteArray("\x83\x5f"));
    }
}

TEST(Cp932Test, NamesWithByteEscapesCannotBeSavedUnder) {
    EXPECT_TRUE(IsCp932Text(QStringLiteral("ダイス")));
    EXPECT_FALSE(IsCp932Text(DecodeCp932("\x85\x40")));
}

TEST(Cp932Test, FileNamesAreUtf8WhereTheyCanBe) {
    EXPECT_EQ(NameOfFileBytes("\xe3\x83\x80\xe3\x82\xa4\xe3\x82\xb9"), u"ダイス");
    EXPECT_EQ(NameOfFileBytes("\x83\x5f\x83\x43\x83\x58"), u"ダイス");
}

QByteArray Join(const QList<QByteArray>& lines, const QByteArray& end) {
    QByteArray bytes;
    for (const QByteArray& line : lines) bytes += line + end;
    return bytes;
}

class DecodeSettingsTest : public ::testing::Test {
  protected:
    const QList<QByteArray> lines = LinesOf(Fixture("defaults.sai"));

    std::optional<DiceSettings> WithLine(int number, const QByteArray& text) const {
        QList<QByteArray> edited = lines;
        edited[number - 1] = text;
        return DecodeSettingsFile(Join(edited, "\r\n"));
    }
};

TEST_F(DecodeSettingsTest, DefaultsComeBack) {
    EXPECT_EQ(DecodeSettingsFile(Fixture("defaults.sai")), BuiltInDefaults());
}

TEST_F(DecodeSettingsTest, AnyLineEndAndAnUnendedLastLine) {
    for (const QByteArray& end : {QByteArray("\n"), QByteArray("\r")}) {
        EXPECT_EQ(DecodeSettingsFile(Join(lines, end)), BuiltInDefaults()) << end.toHex().data();
    }
    QByteArray mixed;
    for (int i = 0; i < lines.size(); ++i) {
        mixed += lines[i] + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r");
    }
    EXPECT_EQ(DecodeSettingsFile(mixed), BuiltInDefaults());
    QByteArray unended = Join(lines, "\r\n");
    unended.chop(2);
    EXPECT_EQ(DecodeSettingsFile(unended), BuiltInDefaults());
}

TEST_F(DecodeSettingsTest, LineCount) {
    EXPECT_FALSE(DecodeSettingsFile(Join(lines.mid(0, 29), "\r\n")));
    EXPECT_FALSE(DecodeSettingsFile(QByteArray()));
    // An empty line still counts: CR LF CR LF is two lines, never one CR LF pair split in two.
    EXPECT_FALSE(DecodeSettingsFile(Join(lines.mid(0, 28), "\r\n") + "\r\n"));
    // A lone LF after the last CR LF is one more, empty line.
    const std::optional<DiceSettings> emptyLast =
        DecodeSettingsFile(Join(lines.mid(0, 29), "\r\n") + "\n");
    ASSERT_TRUE(emptyLast);
    EXPECT_EQ(emptyLast->FaceIcon[20], "");
    QByteArray longer = Join(lines, "\r\n") + "Line31:x = a=b=c\r\nanything\n";
    EXPECT_EQ(DecodeSettingsFile(longer), BuiltInDefaults());
}

TEST_F(DecodeSettingsTest, ValuesAsToIntegerReadsThem) {
    struct Case {
        QByteArray value;
        std::int16_t expected;
    };
    for (const Case& c :
         {Case{"=  1", 1}, Case{"no equals sign", 0}, Case{"= abc", 0}, Case{"= 2.5", 2},
          Case{"= 3.5", 4}, Case{"= 40000", 0}, Case{"=-32768", -32768}, Case{"=", 0}}) {
        const std::optional<DiceSettings> s = WithLine(3, "Line03:" + c.value);
        ASSERT_TRUE(s) << c.value.data();
        EXPECT_EQ(s->DiceCount, c.expected) << c.value.data();
    }
}

TEST_F(DecodeSettingsTest, OutOfRangeNumbersAreStoredAsRead) {
    QList<QByteArray> edited = lines;
    edited[0] = "Line01: = 25";
    edited[1] = "Line02: = -3";
    edited[2] = "Line03: = 500";
    edited[3] = "Line04: = 0";
    edited[6] = "Line07: = 9";
    const std::optional<DiceSettings> s = DecodeSettingsFile(Join(edited, "\r\n"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->MinFace, 25);
    EXPECT_EQ(s->MaxFace, -3);
    EXPECT_EQ(s->DiceCount, 500);
    EXPECT_EQ(s->PerRow, 0);
    EXPECT_EQ(s->SizeCode, 9);
}

TEST_F(DecodeSettingsTest, TwoEqualsSignsFailOnValueLinesOnly) {
    EXPECT_FALSE(WithLine(1, "Line01:x = 1 = 2"));
    EXPECT_FALSE(WithLine(7, "Line07:== 1"));
    EXPECT_FALSE(WithLine(10, "Line10:img00 = a=b"));
    EXPECT_FALSE(WithLine(30, "Line30:img20 = ="));
    EXPECT_EQ(WithLine(8, "a = b = c"), BuiltInDefaults());
    EXPECT_EQ(WithLine(9, "=="), BuiltInDefaults());
}

TEST_F(DecodeSettingsTest, LabelsAreIgnoredAndFaceNamesTrimmed) {
    QList<QByteArray> edited = lines;
    edited[0] = "whatever the user typed =  1";
    edited[9] = "x=   spaced name   ";
    edited[10] = "Line11:img01 =";
    edited[11] = "no separator at all";
    const std::optional<DiceSettings> s = DecodeSettingsFile(Join(edited, "\r\n"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->MinFace, 1);
    EXPECT_EQ(s->FaceIcon[0], "spaced name");
    EXPECT_EQ(s->FaceIcon[1], "");
    EXPECT_EQ(s->FaceIcon[2], "");
}

TEST_F(DecodeSettingsTest, BytesThatAreNotCodePage932ReadAsSubstitutes) {
    // A lead byte cut off by the line end, and a byte that never starts a character.
    const std::optional<DiceSettings> number = WithLine(2, "Line02: = 6\x81");
    ASSERT_TRUE(number);
    EXPECT_EQ(number->MaxFace, 0);
    const std::optional<DiceSettings> label = WithLine(2, "Line02\x80\xa0\xfd: = 6");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->MaxFace, 6);
    const std::optional<DiceSettings> face = WithLine(12, "Line12:img02 = sai\x81");
    ASSERT_TRUE(face);
    EXPECT_NE(face->FaceIcon[2], "sai");
    EXPECT_EQ(face->FaceIcon[2].rfind("sai", 0), 0u);
}

// A second '=' on a face line would make the file fail to load, so such a name is never
// written: the save fails with its message instead of leaving a file that cannot come back.
TEST_F(DecodeSettingsTest, FaceNameWithEqualsIsNotWrittenSinceItWouldNotLoad) {
    DiceSettings s = BuiltInDefaults();
    s.FaceIcon[4] = "x=y";
    EXPECT_FALSE(EncodeSettingsFile(s));
}

TEST_F(DecodeSettingsTest, WrittenRecordsComeBack) {
    DiceSettings s = BuiltInDefaults();
    s.MinFace = 0;
    s.MaxFace = 20;
    s.DiceCount = 100;
    s.PerRow = 1;
    s.ShowTotal = 1;
    s.Sound = 0;
    s.SizeCode = 3;
    s.FaceIcon[0] = "二つの 賽";
    s.FaceIcon[7] = "ｻｲｺﾛ";
    s.FaceIcon[8] = "";
    EXPECT_EQ(DecodeSettingsFile(Encoded(s)), s);
}

// Face names with bytes that are no character, or that another form of the character would
// replace, are written back as the very same bytes: loading and saving changes no byte.
TEST_F(DecodeSettingsTest, FaceNameBytesComeBackUnchanged) {
    const QByteArray fixture = Encoded(BuiltInDefaults());
    QList<QByteArray> lines = fixture.split('\n');
    lines[10] = "Line11:img01 = \x85\x40\xfd\xed\x40x\x81\r";
    lines[11] = "Line12:img02 = \x83\x5f\x83\x43\x83\x58\r";
    const QByteArray bytes = lines.join('\n');
    const std::optional<DiceSettings> s = DecodeSettingsFile(bytes);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->FaceIcon[2], "ダイス");
    EXPECT_EQ(EncodeSettingsFile(*s), bytes);
}

// A face name longer than any file name is read and written back as it is, so a loaded file
// saves again; no length is ever cut.
TEST_F(DecodeSettingsTest, FaceNamesLongerThanAFileNameRoundTrip) {
    DiceSettings s = BuiltInDefaults();
    s.MinFace = s.MaxFace = s.DiceCount = s.PerRow = s.ShowTotal = s.Sound = s.SizeCode = -32768;
    for (std::string& icon : s.FaceIcon) icon = std::string(251, 'n');
    s.FaceIcon[20] = std::string(4000, 'n');
    const std::optional<QByteArray> written = EncodeSettingsFile(s);
    ASSERT_TRUE(written);
    EXPECT_EQ(DecodeSettingsFile(*written), s);
}

}  // namespace
}  // namespace velmora::files

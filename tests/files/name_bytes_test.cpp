// SPDX-License-Identifier: MIT
// Names against the bytes they reach: names that hold byte escapes, and names that are on the
// disk in code page 932 while the user types them in UTF-8.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "files/cp932.h"
#include "files/program_folder.h"
#include "files/settings_file.h"
#include "test_support.h"
#include "unlike_defaults.h"

namespace velmora::files {
namespace {

using test::UnlikeDefaults;

using testing::kOverwriteAsk;
using testing::RecordingFeedback;
using testing::TempProgramFolder;

// Files under their own bytes; Qt's paths would turn other bytes into U+FFFD.
void Put(const NativePath& path, const QByteArray& bytes) {
    std::ofstream file(path.toStdString(), std::ios::binary | std::ios::trunc);
    file.write(bytes.constData(), bytes.size());
}
std::optional<QByteArray> Get(const NativePath& path) {
    std::ifstream file(path.toStdString(), std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return QByteArray::fromStdString(bytes.str());
}
std::vector<QByteArray> FileNamesIn(const NativePath& dir) {
    std::vector<QByteArray> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.toStdString())) {
        names.push_back(QByteArray::fromStdString(entry.path().filename().native()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

QByteArray SettingsWithDice(int dice) {
    return EncodeSettingsFile(UnlikeDefaults(dice)).value();
}

const QByteArray kTestSjis = "\x83\x65\x83\x58\x83\x67";  // テスト in code page 932

class NameBytesTest : public ::testing::Test {
  public:
    TempProgramFolder root;
    ProgramFolder folder{root.Root()};
    NativePath dat = NativeOf(folder.DatDir());
    NativePath icons = NativeOf(folder.IconsDir());
    NativePath outside = NativeOf(root.Outer());  // the folder holding the program folder
    AppState app;
    RecordingFeedback feedback;

    // Qt cannot remove names it cannot spell, so they go here.
    void TearDown() override {
        for (const NativePath& dir : {dat, icons}) {
            for (const QByteArray& name : FileNamesIn(dir)) {
                std::filesystem::remove((dir + '/' + name).toStdString());
            }
        }
    }

    ListedFile OnlyListed() const {
        const std::vector<ListedFile> listed = folder.ListDat();
        EXPECT_EQ(listed.size(), 1u);
        return listed.empty() ? ListedFile{} : listed.front();
    }
};

// A file in dat named in UTF-8 with characters that read like escapes of '/' and NUL: loading
// and deleting its entry reach that file, never ../../victim.txt.
TEST_F(NameBytesTest, AnEntryNamedLikeEscapesReachesOnlyItsOwnFile) {
    const QByteArray name = QStringLiteral("..\uF72F..\uF72Fvictim.txt\uF700").toUtf8();
    Put(dat + '/' + name + ".sai", SettingsWithDice(9));
    Put(outside + "/victim.txt", SettingsWithDice(3));

    const ListedFile entry = OnlyListed();
    EXPECT_EQ(entry.path, dat + '/' + name + ".sai");
    ASSERT_EQ(LoadDiceFile(entry, app, folder, feedback), kStatusOk);
    EXPECT_EQ(app.CurrentSettings.DiceCount, 9) << "its own file, not the one outside";

    EXPECT_TRUE(folder.RemoveDatFile(entry));
    EXPECT_TRUE(folder.ListDat().empty());
    EXPECT_EQ(Get(outside + "/victim.txt"), SettingsWithDice(3));
}

// Typed or face names with escapes of '/', '.' and NUL never spell a path out of their folder.
TEST_F(NameBytesTest, EscapesInANameNeverLeaveTheFolder) {
    Put(outside + "/victim.ico", "not an icon of ours");
    Put(outside + "/victim.sai", SettingsWithDice(3));
    const QString climb = QStringLiteral("\uF72E\uF72E\uF72F\uF72E\uF72E\uF72Fvictim");
    for (const QString& name :
         {climb, climb + QStringLiteral(".ico\uF700"), QStringLiteral("\uF72E\uF72E")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(folder.FindIcon(name), std::nullopt);
        EXPECT_EQ(folder.FindDatFile(name), std::nullopt);
        EXPECT_EQ(LoadDiceFile(name, app, folder, feedback), kStatusFailed);
    }
    EXPECT_EQ(ChildPath("/d", "a/b", ".ico"), std::nullopt);
    EXPECT_EQ(ChildPath("/d", QByteArray("a\0b", 3), ""), std::nullopt);
    EXPECT_EQ(ChildPath("/d", "..", ""), std::nullopt);
    EXPECT_EQ(ChildPath("/d", "", ".ico"), NativePath("/d/.ico"));
    EXPECT_EQ(ChildPath("/d", "..", ".ico"), NativePath("/d/...ico"));
}

// An entry whose listed path was not made by the listing of dat is not deleted or loaded.
TEST_F(NameBytesTest, AnEntryFromElsewhereIsNeitherLoadedNorDeleted) {
    Put(outside + "/victim.sai", SettingsWithDice(3));
    const ListedFile forged{QStringLiteral("victim"), dat + "/../../victim.sai"};
    EXPECT_FALSE(folder.RemoveDatFile(forged));
    EXPECT_EQ(LoadDiceFile(forged, app, folder, feedback), kStatusFailed);
    EXPECT_EQ(Get(outside + "/victim.sai"), SettingsWithDice(3));
    EXPECT_EQ(folder.IconFileOf(ListedFile{QStringLiteral("v"), outside + "/victim.ico"}),
              NativePath());
}

// A face name's escapes stand for bytes only where the reader would have made them; any other
// would put a line end, NUL, '=' or '/' into the file, which is then refused as a whole.
TEST_F(NameBytesTest, TheWriterRefusesEscapesTheReaderNeverMakes) {
    struct Case {
        const char* what;
        QString name;
        bool written;
    };
    const Case cases[] = {
        {"LF", QStringLiteral("x\uF70Ay"), false},
        {"CR", QStringLiteral("x\uF70Dy"), false},
        {"NUL", QStringLiteral("x\uF700y"), false},
        {"equals", QStringLiteral("x\uF73Dy"), false},
        {"a real equals sign, which would fail the load", QStringLiteral("a=b"), false},
        {"slash", QStringLiteral("x\uF72Fy"), false},
        {"lead and trail byte of a character", QStringLiteral("\uF783\uF765"), false},
        {"byte that is no character", QStringLiteral("x\uF780y"), true},
        {"lead byte before ASCII", QStringLiteral("\uF785@"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DiceSettings s = BuiltInDefaults();
        s.FaceIcon[5] = c.name.toStdString();
        const std::optional<QByteArray> bytes = EncodeSettingsFile(s);
        EXPECT_EQ(IsWritableFaceName(c.name), c.written);
        ASSERT_EQ(bytes.has_value(), c.written);
        if (!bytes) continue;
        EXPECT_EQ(bytes->count("\r\n"), 30);
        EXPECT_EQ(bytes->count('\n'), 30);
        EXPECT_EQ(DecodeSettingsFile(*bytes).value().FaceIcon[5], s.FaceIcon[5]);
    }
    EXPECT_FALSE(IsPickableFaceName(QStringLiteral("x\uF780y"))) << "escapes are no pick";
    EXPECT_TRUE(IsPickableFaceName(QStringLiteral("ダイス a-b")));
    EXPECT_FALSE(IsPickableFaceName(QStringLiteral("a=b"))) << "its file would not load";
}

// テスト.sai in Shift_JIS bytes, as an archive made on Windows holds it.
TEST_F(NameBytesTest, ASaveUnderAListedNameReplacesThatFileWhateverItsBytes) {
    const NativePath sjis = dat + '/' + kTestSjis + ".sai";
    Put(sjis, SettingsWithDice(4));
    const ListedFile entry = OnlyListed();
    ASSERT_EQ(entry.name, QStringLiteral("テスト"));
    ASSERT_EQ(LoadDiceFile(entry, app, folder, feedback), kStatusOk);
    app.CurrentSettings.DiceCount = 6;
    feedback.calls.clear();

    ASSERT_EQ(SaveDiceFile(QString::fromStdString(app.CurrentSettings.Name), app, folder, feedback),
              kStatusOk);
    EXPECT_NE(std::find(feedback.calls.begin(), feedback.calls.end(), kOverwriteAsk),
              feedback.calls.end());
    EXPECT_EQ(FileNamesIn(dat), std::vector<QByteArray>{kTestSjis + ".sai"}) << "no second file";
    EXPECT_EQ(Get(sjis), SettingsWithDice(6));

    // Cancelled, nothing changes.
    feedback.answerOk = false;
    app.CurrentSettings.DiceCount = 8;
    EXPECT_EQ(SaveDiceFile(QStringLiteral(" テスト "), app, folder, feedback), kStatusFailed);
    EXPECT_EQ(Get(sjis), SettingsWithDice(6));
}

// Where both spellings stand in dat, each entry loads and deletes its own file.
TEST_F(NameBytesTest, EachOfTwoEntriesOfOneNameKeepsItsOwnFile) {
    const NativePath sjis = dat + '/' + kTestSjis + ".sai";
    const NativePath utf8 = dat + '/' + QStringLiteral("テスト").toUtf8() + ".sai";
    Put(sjis, SettingsWithDice(4));
    Put(utf8, SettingsWithDice(5));
    std::vector<ListedFile> listed = folder.ListDat();
    ASSERT_EQ(listed.size(), 2u);
    for (const ListedFile& entry : listed) {
        SCOPED_TRACE(entry.path.toStdString());
        ASSERT_EQ(LoadDiceFile(entry, app, folder, feedback), kStatusOk);
        EXPECT_EQ(app.CurrentSettings.DiceCount, entry.path == sjis ? 4 : 5);
    }
    const ListedFile first = listed.front();
    ASSERT_TRUE(folder.RemoveDatFile(first));
    listed = folder.ListDat();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_NE(listed.front().path, first.path);
    EXPECT_TRUE(Get(listed.front().path).has_value()) << "the other entry's file stays";
}

// Icons in Shift_JIS bytes, looked up by the face name a settings file holds in Shift_JIS.
TEST_F(NameBytesTest, AFaceNameFindsItsIconInEitherSpelling) {
    Put(icons + '/' + kTestSjis + ".ico", "sjis");
    Put(icons + "/" + QStringLiteral("ダイス").toUtf8() + ".ico", "utf8");
    EXPECT_EQ(folder.FindIcon(QStringLiteral("テスト")), icons + '/' + kTestSjis + ".ico");
    EXPECT_EQ(folder.FindIcon(QStringLiteral("ダイス")),
              icons + "/" + QStringLiteral("ダイス").toUtf8() + ".ico");
    // A face name read with an escape reaches the very bytes it was read from.
    const QString escaped = DecodeCp932("\x85\x40");
    Put(icons + "/\x85\x40.ico", "raw");
    EXPECT_EQ(folder.FindIcon(escaped), icons + "/\x85\x40.ico");
}

// A program folder unpacked under a name that is not UTF-8 (Shift_JIS "プロ") still finds its
// dat and icons: the program runs from there, lists, loads and shows what they hold, and saves.
TEST(ProgramFolderPathTest, AFolderWhosePathIsNotUtf8FindsDatAndIcons) {
    QTemporaryDir outer;
    const NativePath root = NativeOf(outer.path()) + "/\x83\x76\x83\x8d";
    std::filesystem::create_directories((root + "/dat").toStdString());
    std::filesystem::create_directories((root + "/icons").toStdString());
    std::filesystem::copy_file(VELMORA_SAVE_HELPER, (root + "/helper").toStdString());
    std::filesystem::permissions((root + "/helper").toStdString(),
                                 std::filesystem::perms::owner_all);
    Put(root + "/dat/five.sai", SettingsWithDice(5));
    Put(root + "/icons/sai01.ico", "a picture");

    const std::string command = "'" + (root + "/helper").toStdString() + "' here";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    EXPECT_EQ(::pclose(pipe), 0);
    EXPECT_EQ(output, "listed 1\nloaded 1 dice 5\nicon found\nsaved 1\n");
    EXPECT_EQ(Get(root + "/dat/saved.sai"), SettingsWithDice(5)) << "and saves there too";
    std::filesystem::remove_all(root.toStdString());
}

}  // namespace
}  // namespace velmora::files

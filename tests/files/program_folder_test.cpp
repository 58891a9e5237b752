// SPDX-License-Identifier: MIT
#include "files/program_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <fstream>

#include "case_names.h"
#include "files/cp932.h"
#include "files/file_ops.h"
#include "files/text_helpers.h"
#include "test_support.h"

namespace velmora::files {
namespace {

using testing::TempProgramFolder;
using testing::WriteBytes;

// Builds paths, judges names and looks files up through the files library, and checks the results
// against fixed strings or against files made for the test. The path tests only compare text, so
// the folders they name need not exist. Tests that need real files hold a TempProgramFolder, which
// is new for each test, fill it with WriteBytes and then question FileExists, ListFolder or
// ProgramFolder about it. The icon test goes the full way from a file on the disk to its list
// entry, to a trimmed name and back to the same file.
TEST(ProgramFolderTest, FixedPathsJoinOntoTheRoot) {
    const ProgramFolder folder(QStringLiteral("/opt/velmora"));
    EXPECT_EQ(folder.Root(), u"/opt/velmora");
    EXPECT_EQ(folder.DatDir(), u"/opt/velmora/dat");
    EXPECT_EQ(folder.IconsDir(), u"/opt/velmora/icons");
    // The name goes in untouched, outer spaces included, so a caller that wants " a b " to mean "a
    // b" has to trim it first.
    EXPECT_EQ(folder.DatFile(QStringLiteral(" a b ")), u"/opt/velmora/dat/ a b .sai");
    EXPECT_EQ(folder.TempFile(), u"/opt/velmora/temp");
    EXPECT_EQ(folder.UserIconsDir(), u"/opt/velmora/icons");
    EXPECT_FALSE(folder.UsesDataFolder());
}

TEST(ProgramFolderTest, InstalledFolderKeepsTheUsersFilesInTheDataFolder) {
    const ProgramFolder folder(QStringLiteral("/opt/velmora"),
                               QStringLiteral("/home/u/.local/share/velmora"));
    EXPECT_TRUE(folder.UsesDataFolder());
    EXPECT_EQ(folder.DatDir(), u"/home/u/.local/share/velmora/dat");
    EXPECT_EQ(folder.TempFile(), u"/home/u/.local/share/velmora/temp");
    EXPECT_EQ(folder.UserIconsDir(), u"/home/u/.local/share/velmora/icons");
    // IconsDir still follows the root, so with a data folder the two icon paths differ, while
    // without one they are the same.
    EXPECT_EQ(folder.IconsDir(), u"/opt/velmora/icons");
}

TEST(ProgramFolderTest, RootWithoutTrailingSeparator) {
    EXPECT_EQ(ProgramFolder(QStringLiteral("/opt/velmora/")).TempFile(), u"/opt/velmora/temp");
    // Here the root is nothing but the separator; joining has to give "/dat", not "//dat".
    EXPECT_EQ(ProgramFolder(QStringLiteral("/")).DatDir(), u"/dat");
}

struct NameCase {
    const char* name;  // UTF-8
    bool portable;
};

class PortableNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(PortableNameTest, Classifies) {
    EXPECT_EQ(IsPortableName(QString::fromUtf8(GetParam().name)), GetParam().portable)
        << GetParam().name;
}

// Of the names made of dots, "." and ".." are refused while "..." passes, and the empty name
// passes too, so a caller that needs a name must test for that itself. The last two cases are DEL
// and U+0085: control characters do not end at 0x1f.
INSTANTIATE_TEST_SUITE_P(
    Names, PortableNameTest,
    ::testing::Values(NameCase{"dice", true}, NameCase{"", true}, NameCase{"二つの 賽", true},
                      NameCase{"x.y", true}, NameCase{"...", true}, NameCase{"a b", true},
                      NameCase{"～①", true}, NameCase{".", false}, NameCase{"..", false},
                      NameCase{"a/b", false}, NameCase{"../x", false}, NameCase{"a\\b", false},
                      NameCase{"c:x", false}, NameCase{"a*", false}, NameCase{"a?", false},
                      NameCase{"a\"b", false}, NameCase{"a<b", false}, NameCase{"a>b", false},
                      NameCase{"a|b", false}, NameCase{"a\tb", false}, NameCase{"a\nb", false},
                      NameCase{"a\x7f", false}, NameCase{"a\xc2\x85", false}),
    [](const ::testing::TestParamInfo<NameCase>& info) {
        // GoogleTest takes only ASCII letters, digits and underscores in a case name, which most
        // of these inputs would break.
        return test::TextCaseName(info.param.name);
    });

// A NUL would end the const char* of a NameCase, so this name is built as a QString instead.
TEST(PortableNameTest, NulIsAControlCharacter) {
    EXPECT_FALSE(IsPortableName(QString(QChar(0)) + QStringLiteral("x")));
}

class FileExistsTest : public ::testing::Test {
  protected:
    TempProgramFolder root;
};

TEST_F(FileExistsTest, PlainFilesOnly) {
    ASSERT_TRUE(WriteBytes(root.Path("dat/a.sai"), "x"));
    ASSERT_TRUE(WriteBytes(root.Path("dat/.hidden.sai"), "x"));
    ASSERT_TRUE(WriteBytes(root.Path("dat/ro.sai"), "x"));
    // A file that cannot be written still exists: the check is about presence, not about access.
    ASSERT_TRUE(QFile::setPermissions(root.Path("dat/ro.sai"), QFileDevice::ReadOwner));

    EXPECT_TRUE(FileExists(root.Path("dat/a.sai")));
    EXPECT_TRUE(FileExists(root.Path("dat/.hidden.sai")));
    EXPECT_TRUE(FileExists(root.Path("dat/ro.sai")));
    EXPECT_FALSE(FileExists(root.Path("dat")));
    EXPECT_FALSE(FileExists(root.Path("dat/missing.sai")));
    // The path runs through a plain file as if it were a folder; that has to come out as false
    // like any missing file.
    EXPECT_FALSE(FileExists(root.Path("dat/a.sai/x")));
    EXPECT_FALSE(FileExists(QString()));
}

TEST_F(FileExistsTest, WildcardsAreNeverLookedUp) {
    // Even a file literally named with '*' or '?' does not count.
    ASSERT_TRUE(WriteBytes(root.Path("dat/a*.sai"), "x"));
    ASSERT_TRUE(WriteBytes(root.Path("dat/b?.sai"), "x"));
    EXPECT_FALSE(FileExists(root.Path("dat/a*.sai")));
    // As a pattern this would match the a*.sai made above, so false shows that nothing is
    // expanded.
    EXPECT_FALSE(FileExists(root.Path("dat/*.sai")));
    EXPECT_FALSE(FileExists(root.Path("dat/b?.sai")));
}

TEST_F(FileExistsTest, NulCutsNothingShort) {
    ASSERT_TRUE(WriteBytes(root.Path("dat/a.sai"), "x"));
    // Cut at the NUL, as a C string would be, this path would name the existing dat/a.sai.
    EXPECT_FALSE(FileExists(root.Path("dat/a.sai") + QChar(0) + QStringLiteral("junk")));
}

// Keeps the order of the list, so comparing the result checks the sorting as well.
QStringList Names(const std::vector<ListedFile>& files) {
    QStringList names;
    for (const ListedFile& file : files) names.append(file.name);
    return names;
}

class ListFolderTest : public ::testing::Test {
  protected:
    TempProgramFolder root;
    // A failed ASSERT leaves only Touch, not the calling test, which goes on but is still marked
    // as failed.
    void Touch(const char* relative) { ASSERT_TRUE(WriteBytes(root.Path(relative), "x")); }
};

TEST_F(ListFolderTest, NamesWithoutSuffixSorted) {
    Touch("dat/b.sai");
    Touch("dat/a.sai");
    Touch("dat/B.sai");
    Touch("dat/.sai");
    Touch("dat/x.y.sai");
    Touch("dat/ a .sai");
    Touch("dat/二.sai");
    // The order is by character code, not by language: space is 0x20, "B" 0x42, "a" 0x61, and the
    // kanji comes last. The file named just ".sai" gives the empty name.
    EXPECT_EQ(Names(ListFolder(root.Path("dat"), QStringLiteral(".sai"))),
              (QStringList{"", " a ", "B", "a", "b", "x.y", QStringLiteral("二")}));
}

TEST_F(ListFolderTest, OnlyPlainFilesWithTheSuffix) {
    Touch("dat/keep.sai");
    Touch("dat/upper.SAI");  // Linux names are case-sensitive
    Touch("dat/other.ico");
    Touch("dat/nosuffix");
    Touch("dat/keep.sai.bak");
    // The folder carries the suffix and must still be left out, and so must the file inside it:
    // the listing does not descend.
    ASSERT_TRUE(QDir(root.Path("dat")).mkdir(QStringLiteral("folder.sai")));
    Touch("dat/folder.sai/inner.sai");
    ASSERT_EQ(::mkfifo(QFile::encodeName(root.Path("dat/pipe.sai")).constData(), 0600), 0);
    EXPECT_EQ(Names(ListFolder(root.Path("dat"), QStringLiteral(".sai"))), QStringList{"keep"});
    EXPECT_EQ(Names(ListFolder(root.Path("dat"), QStringLiteral(".ico"))), QStringList{"other"});
}

TEST_F(ListFolderTest, MissingOrEmptyFolderGivesEmptyList) {
    // A missing folder looks the same as an empty one to the caller.
    EXPECT_TRUE(ListFolder(root.Path("dat"), QStringLiteral(".sai")).empty());
    EXPECT_TRUE(ListFolder(root.Path("nowhere"), QStringLiteral(".sai")).empty());
}

// Icon files whose names Windows would refuse, or that are not UTF-8: each is listed, and the
// name the picker answers finds the same file again for the editor's cell and the board.
struct IconNameCase {
    const char* what;
    QByteArray fileName;  // without ".ico", as the bytes on the disk
    const char* shown;    // UTF-8, as the list shows it
};

class ListedIconTest : public ::testing::TestWithParam<IconNameCase> {};

TEST_P(ListedIconTest, TheAnsweredNameFindsTheListedFile) {
    TempProgramFolder root;
    const ProgramFolder folder(root.Root());
    // The path is put together from bytes, because a name that is not UTF-8 would not survive a
    // detour through QString::fromUtf8.
    const std::string path = NativeOf(folder.IconsDir() + u'/').toStdString() +
                             GetParam().fileName.toStdString() + ".ico";
    {
        std::ofstream file(path, std::ios::binary);
        file << "icon bytes";
    }
    const std::vector<ListedFile> icons = folder.ListIcons();
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(ShownText(icons[0].name), QString::fromUtf8(GetParam().shown));
    EXPECT_EQ(folder.IconFileOf(icons[0]), NativePath::fromStdString(path));
    // Trimming turns " x " into "x", yet the file " x .ico" must still be found.
    EXPECT_EQ(folder.FindIcon(TrimSpaces(icons[0].name)), NativePath::fromStdString(path));
    EXPECT_EQ(ReadSmallFile(*folder.FindIcon(TrimSpaces(icons[0].name)), 1024), "icon bytes");
}

INSTANTIATE_TEST_SUITE_P(
    Names, ListedIconTest,
    ::testing::Values(IconNameCase{"Colon", "a:b", "a:b"}, IconNameCase{"Quote", "a\"b", "a\"b"},
                      IconNameCase{"Star", "d*", "d*"}, IconNameCase{"SpacesAround", " x ", " x "},
                      IconNameCase{"ShiftJis", "\x83\x5f\x83\x43\x83\x58", "ダイス"},
                      IconNameCase{"BytesWithoutACharacter", "\x85\x40\xff",
                                   "\xef\xbf\xbd@\xef\xbf\xbd"}),
    [](const ::testing::TestParamInfo<IconNameCase>& info) {
        return std::string(info.param.what);
    });

// This rule is looser than IsPortableName: "d6|d8" and "a*" are refused there but accepted here,
// since they stay inside the folder.
TEST(ContainedNameTest, OnlyWhatLeavesTheFolderIsRefused) {
    for (const char* name : {"12:30", "d6|d8", "a\"b", "a*", "a\\b", " x ", "...", ""}) {
        EXPECT_TRUE(IsContainedName(QString::fromUtf8(name))) << name;
    }
    for (const char* name : {".", "..", "a/b", "../x", "/etc/passwd"}) {
        EXPECT_FALSE(IsContainedName(QString::fromUtf8(name))) << name;
    }
    EXPECT_FALSE(IsContainedName(QStringLiteral("a") + QChar(0)));
}

}  // namespace
}  // namespace velmora::files

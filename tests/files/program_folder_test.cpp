#include "program_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "test_support.h"

namespace velmora::files {
namespace {

using testing::TempProgramFolder;
using testing::WriteBytes;

TEST(ProgramFolderTest, FixedPathsJoinOntoTheRoot) {
    const ProgramFolder folder(QStringLiteral("/opt/velmora"));
    EXPECT_EQ(folder.Root(), u"/opt/velmora");
    EXPECT_EQ(folder.DatDir(), u"/opt/velmora/dat");
    EXPECT_EQ(folder.IconsDir(), u"/opt/velmora/icons");
    EXPECT_EQ(folder.DatFile(QStringLiteral(" a b ")), u"/opt/velmora/dat/ a b .sai");
    EXPECT_EQ(folder.IconFile(QStringLiteral("sai01")), u"/opt/velmora/icons/sai01.ico");
    EXPECT_EQ(folder.NumberedIconFile(3), u"/opt/velmora/icons/sai03.ico");
    EXPECT_EQ(folder.NumberedIconFile(20), u"/opt/velmora/icons/sai20.ico");
    EXPECT_EQ(folder.TempFile(), u"/opt/velmora/temp");
    EXPECT_EQ(folder.LockFile(), u"/opt/velmora/temp.lock");
    EXPECT_EQ(folder.UserIconsDir(), u"/opt/velmora/icons");
    EXPECT_FALSE(folder.UsesDataFolder());
}

TEST(ProgramFolderTest, InstalledFolderKeepsTheUsersFilesInTheDataFolder) {
    const ProgramFolder folder(QStringLiteral("/opt/velmora"),
                               QStringLiteral("/home/u/.local/share/velmora"));
    EXPECT_TRUE(folder.UsesDataFolder());
    EXPECT_EQ(folder.DatDir(), u"/home/u/.local/share/velmora/dat");
    EXPECT_EQ(folder.TempFile(), u"/home/u/.local/share/velmora/temp");
    EXPECT_EQ(folder.LockFile(), u"/home/u/.local/share/velmora/temp.lock");
    EXPECT_EQ(folder.UserIconsDir(), u"/home/u/.local/share/velmora/icons");
    EXPECT_EQ(folder.IconsDir(), u"/opt/velmora/icons");
}

TEST(ProgramFolderTest, RootWithoutTrailingSeparator) {
    EXPECT_EQ(ProgramFolder(QStringLiteral("/opt/velmora/")).TempFile(), u"/opt/velmora/temp");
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

INSTANTIATE_TEST_SUITE_P(
    Names, PortableNameTest,
    ::testing::Values(NameCase{"dice", true}, NameCase{"", true}, NameCase{"二つの 賽", true},
                      NameCase{"x.y", true}, NameCase{"...", true}, NameCase{"a b", true},
                      NameCase{"～①", true}, NameCase{".", false}, NameCase{"..", false},
                      NameCase{"a/b", false}, NameCase{"../x", false}, NameCase{"a\\b", false},
                      NameCase{"c:x", false}, NameCase{"a*", false}, NameCase{"a?", false},
                      NameCase{"a\"b", false}, NameCase{"a<b", false}, NameCase{"a>b", false},
                      NameCase{"a|b", false}, NameCase{"a\tb", false}, NameCase{"a\nb", false},
                      NameCase{"a\x7f", false}, NameCase{"a\xc2\x85", false}));

TEST(PortableNameTest, NulIsAControlCharacter) {
    EXPECT_FALSE(IsPortableName(QString(QChar(0)) + QStringLiteral("x")));
}

TEST(TrimSpacesTest, RemovesOnlyOrdinarySpacesAtTheEnds) {
    EXPECT_EQ(TrimSpaces(QStringLiteral("  my dice  ")), u"my dice");
    EXPECT_EQ(TrimSpaces(QStringLiteral("   ")), u"");
    EXPECT_EQ(TrimSpaces(QString()), u"");
    EXPECT_EQ(TrimSpaces(QStringLiteral("\tx\t")), u"\tx\t");
    EXPECT_EQ(TrimSpaces(QStringLiteral("　x　")), u"　x　");  // full-width spaces stay
}

class FileExistsTest : public ::testing::Test {
  protected:
    TempProgramFolder root;
};

TEST_F(FileExistsTest, PlainFilesOnly) {
    ASSERT_TRUE(WriteBytes(root.Path("dat/a.sai"), "x"));
    ASSERT_TRUE(WriteBytes(root.Path("dat/.hidden.sai"), "x"));
    ASSERT_TRUE(WriteBytes(root.Path("dat/ro.sai"), "x"));
    ASSERT_TRUE(QFile::setPermissions(root.Path("dat/ro.sai"), QFileDevice::ReadOwner));

    EXPECT_TRUE(FileExists(root.Path("dat/a.sai")));
    EXPECT_TRUE(FileExists(root.Path("dat/.hidden.sai")));
    EXPECT_TRUE(FileExists(root.Path("dat/ro.sai")));
    EXPECT_FALSE(FileExists(root.Path("dat")));
    EXPECT_FALSE(FileExists(root.Path("dat/missing.sai")));
    EXPECT_FALSE(FileExists(root.Path("dat/a.sai/x")));
    EXPECT_FALSE(FileExists(QString()));
}

TEST_F(FileExistsTest, WildcardsAreNeverLookedUp) {
    // Even a file literally named with '*' or '?' does not count.
    ASSERT_TRUE(WriteBytes(root.Path("dat/a*.sai"), "x"));
    ASSERT_TRUE(WriteBytes(root.Path("dat/b?.sai"), "x"));
    EXPECT_FALSE(FileExists(root.Path("dat/a*.sai")));
    EXPECT_FALSE(FileExists(root.Path("dat/*.sai")));
    EXPECT_FALSE(FileExists(root.Path("dat/b?.sai")));
}

TEST_F(FileExistsTest, NulCutsNothingShort) {
    ASSERT_TRUE(WriteBytes(root.Path("dat/a.sai"), "x"));
    EXPECT_FALSE(FileExists(root.Path("dat/a.sai") + QChar(0) + QStringLiteral("junk")));
}

QStringList Names(const std::vector<ListedFile>& files) {
    QStringList names;
    for (const ListedFile& file : files) names.append(file.name);
    return names;
}

class ListFolderTest : public ::testing::Test {
  protected:
    TempProgramFolder root;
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
    EXPECT_EQ(Names(ListFolder(root.Path("dat"), QStringLiteral(".sai"))),
              (QStringList{"", " a ", "B", "a", "b", "x.y", QStringLiteral("二")}));
}

TEST_F(ListFolderTest, OnlyPlainFilesWithTheSuffix) {
    Touch("dat/keep.sai");
    Touch("dat/upper.SAI");  // Linux names are case-sensitive
    Touch("dat/other.ico");
    Touch("dat/nosuffix");
    Touch("dat/keep.sai.bak");
    ASSERT_TRUE(QDir(root.Path("dat")).mkdir(QStringLiteral("folder.sai")));
    Touch("dat/folder.sai/inner.sai");
    ASSERT_EQ(::mkfifo(QFile::encodeName(root.Path("dat/pipe.sai")).constData(), 0600), 0);
    EXPECT_EQ(Names(ListFolder(root.Path("dat"), QStringLiteral(".sai"))), QStringList{"keep"});
    EXPECT_EQ(Names(ListFolder(root.Path("dat"), QStringLiteral(".ico"))), QStringList{"other"});
}

TEST_F(ListFolderTest, MissingOrEmptyFolderGivesEmptyList) {
    EXPECT_TRUE(ListFolder(root.Path("dat"), QStringLiteral(".sai")).empty());
    EXPECT_TRUE(ListFolder(root.Path("nowhere"), QStringLiteral(".sai")).empty());
}

}  // namespace
}  // namespace velmora::files

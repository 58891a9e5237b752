// SPDX-License-Identifier: MIT
// Saving against real file systems and real processes: two running copies, a kill in the middle
// of a save, dat on a file system of its own (full or not), the user's data folder.

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <chrono>
#include <thread>

#include "files/settings_file.h"
#include "test_support.h"

namespace velmora::files {
namespace {

using testing::FaultyFileOps;
using testing::ReadBytes;
using testing::RecordingFeedback;
using testing::TempProgramFolder;
using testing::WriteBytes;

const QString kHelper = QStringLiteral(VELMORA_SAVE_HELPER);

std::optional<int> DiceIn(const QString& path) {
    const std::optional<DiceSettings> s = DecodeSettingsFile(ReadBytes(path));
    if (!s) return std::nullopt;
    return s->DiceCount;
}

// Two copies saving at once each find their own configuration in their own file after every
// save: neither ever renames the other's temporary file.
TEST(TwoCopiesTest, SavesTakeTurnsAndNeverSwapFiles) {
    TempProgramFolder root;
    QProcess a;
    QProcess b;
    a.start(kHelper, {QStringLiteral("loop"), root.Root(), QStringLiteral("a"), QStringLiteral("3"),
                      QStringLiteral("300")});
    b.start(kHelper, {QStringLiteral("loop"), root.Root(), QStringLiteral("b"), QStringLiteral("4"),
                      QStringLiteral("300")});
    ASSERT_TRUE(a.waitForFinished(60000));
    ASSERT_TRUE(b.waitForFinished(60000));
    EXPECT_EQ(a.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(a.exitCode(), 0) << "1: a save failed, 2: a file held the other's configuration";
    EXPECT_EQ(b.exitCode(), 0) << "1: a save failed, 2: a file held the other's configuration";
    EXPECT_EQ(DiceIn(root.Path(QStringLiteral("dat/a.sai"))), 3);
    EXPECT_EQ(DiceIn(root.Path(QStringLiteral("dat/b.sai"))), 4);
}

// Killed at any moment of a save, the program leaves the whole earlier file or the whole new one.
TEST(KilledSaveTest, TheTargetIsAlwaysAWholeFile) {
    TempProgramFolder root;
    const QString target = root.Path(QStringLiteral("dat/k.sai"));
    for (int round = 0; round < 20; ++round) {
        QProcess saver;
        saver.start(kHelper, {QStringLiteral("forever"), root.Root(), QStringLiteral("k")});
        ASSERT_TRUE(saver.waitForReadyRead(10000));
        std::this_thread::sleep_for(
            std::chrono::microseconds(QRandomGenerator::global()->bounded(200, 20000)));
        saver.kill();
        ASSERT_TRUE(saver.waitForFinished(10000));
        if (!QFileInfo::exists(target)) continue;  // killed before its first rename
        const std::optional<int> dice = DiceIn(target);
        ASSERT_TRUE(dice) << "round " << round << ": the target is torn";
        EXPECT_TRUE(*dice == 3 || *dice == 4) << *dice;
    }
    // The lock went with the killed process.
    AppState app;
    app.CurrentSettings = BuiltInDefaults();
    RecordingFeedback feedback;
    EXPECT_EQ(SaveDiceFile(QStringLiteral("k"), app, ProgramFolder(root.Root()), feedback),
              kStatusOk);
}

// dat on a small file system of its own, mounted over the folder (root only). The rename from
// the program folder then crosses devices.
class OwnFileSystemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs on dat needs root";
        if (::mount("tmpfs", NativeOf(folder.DatDir()).constData(), "tmpfs", 0,
                    "size=64k,mode=0755") != 0) {
            GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
        }
        mounted_ = true;
    }
    void TearDown() override {
        if (mounted_) ::umount2(NativeOf(folder.DatDir()).constData(), MNT_DETACH);
    }

    std::int16_t Save(const QString& name) {
        return SaveDiceFile(name, app, folder, feedback, ops);
    }
    static QByteArray Earlier() {
        DiceSettings s = BuiltInDefaults();
        s.DiceCount = 9;
        return EncodeSettingsFile(s).value();
    }

    TempProgramFolder root;
    ProgramFolder folder{root.Root()};
    AppState app{[] {
        AppState state;
        state.CurrentSettings = BuiltInDefaults();
        return state;
    }()};
    RecordingFeedback feedback;
    FaultyFileOps ops;

  private:
    bool mounted_ = false;
};

TEST_F(OwnFileSystemTest, ASecondTemporaryFileInDatIsRenamedOverTheTarget) {
    ASSERT_TRUE(WriteBytes(folder.DatFile(QStringLiteral("keep")), Earlier()));
    EXPECT_EQ(Save(QStringLiteral("keep")), kStatusOk);
    EXPECT_EQ(ReadBytes(folder.DatFile(QStringLiteral("keep"))),
              EncodeSettingsFile(app.CurrentSettings).value());
    EXPECT_FALSE(QFileInfo::exists(folder.DatTempFile()));
    EXPECT_FALSE(QFileInfo::exists(folder.TempFile()));
    EXPECT_NE(std::find(ops.log.begin(), ops.log.end(), "rename .temp keep.sai"), ops.log.end());
}

TEST_F(OwnFileSystemTest, AFullDiskKeepsTheEarlierFileWhole) {
    ASSERT_TRUE(WriteBytes(folder.DatFile(QStringLiteral("keep")), Earlier()));
    {
        QFile filler(folder.DatDir() + QStringLiteral("/filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(512, 'f');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    EXPECT_EQ(Save(QStringLiteral("keep")), kStatusFailed);
    EXPECT_EQ(ReadBytes(folder.DatFile(QStringLiteral("keep"))), Earlier());
    EXPECT_FALSE(QFileInfo::exists(folder.DatTempFile())) << "its space is given back";
}

// The program folder cannot be written (an installed package): settings go to the user's data
// folder, and the user's icons come before the shipped ones.
class DataFolderTest : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    QString Program() const { return dir.path() + QStringLiteral("/program"); }
    QString Data() const { return dir.path() + QStringLiteral("/home/.local/share/velmora"); }
    void Icon(const QString& folder, const QString& name, const QByteArray& bytes) {
        QDir().mkpath(folder);
        ASSERT_TRUE(WriteBytes(folder + u'/' + name + QStringLiteral(".ico"), bytes));
    }
};

TEST_F(DataFolderTest, AWritableProgramFolderKeepsEverything) {
    QDir().mkpath(Program() + QStringLiteral("/dat"));
    const ProgramFolder folder = ProgramFolder::Choose(Program(), true, Data());
    EXPECT_FALSE(folder.UsesDataFolder());
    EXPECT_EQ(folder.DatDir(), Program() + QStringLiteral("/dat"));
    EXPECT_FALSE(QFileInfo::exists(Data()));
}

TEST_F(DataFolderTest, OtherwiseDatAndIconsAreMadeInTheDataFolderAndSavesGoThere) {
    const ProgramFolder folder = ProgramFolder::Choose(Program(), false, Data());
    EXPECT_TRUE(QFileInfo(Data() + QStringLiteral("/dat")).isDir());
    EXPECT_TRUE(QFileInfo(Data() + QStringLiteral("/icons")).isDir());
    AppState app;
    app.CurrentSettings = BuiltInDefaults();
    RecordingFeedback feedback;
    ASSERT_EQ(SaveDiceFile(QStringLiteral("mine"), app, folder, feedback), kStatusOk);
    EXPECT_TRUE(QFileInfo::exists(Data() + QStringLiteral("/dat/mine.sai")));
    EXPECT_FALSE(QFileInfo::exists(Program()));
    ASSERT_EQ(LoadDiceFile(QStringLiteral("mine"), app, folder, feedback), kStatusOk);
    EXPECT_EQ(folder.ListDat().size(), 1u);
}

TEST_F(DataFolderTest, TheUsersIconWinsAClashInTheListAndTheLookUp) {
    const ProgramFolder folder = ProgramFolder::Choose(Program(), false, Data());
    Icon(Program() + QStringLiteral("/icons"), QStringLiteral("both"), "shipped");
    Icon(Program() + QStringLiteral("/icons"), QStringLiteral("shipped only"), "shipped");
    Icon(Data() + QStringLiteral("/icons"), QStringLiteral("both"), "user");
    Icon(Data() + QStringLiteral("/icons"), QStringLiteral("user only"), "user");

    QStringList names;
    for (const ListedFile& icon : folder.ListIcons()) {
        names.append(icon.name);
        EXPECT_EQ(folder.IconFileOf(icon), icon.path) << icon.name.toStdString();
    }
    EXPECT_EQ(names, (QStringList{"both", "shipped only", "user only"}));
    auto bytesOf = [&](const char* name) {
        const std::optional<NativePath> path = folder.FindIcon(QString::fromUtf8(name));
        return path ? ReadBytes(QFile::decodeName(*path)) : QByteArray("<none>");
    };
    EXPECT_EQ(bytesOf("both"), "user");
    EXPECT_EQ(bytesOf("shipped only"), "shipped");
    EXPECT_EQ(bytesOf("user only"), "user");
    EXPECT_EQ(bytesOf("neither"), "<none>");
}

// The one real case: another user, a program folder that user cannot write, a fresh HOME.
TEST(InstalledProgramTest, AnUnprivilegedUserSavesIntoTheDataFolder) {
    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || nobody == nullptr) {
        GTEST_SKIP() << "needs root and the user nobody to run as another user";
    }
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty()) GTEST_SKIP() << "setpriv (util-linux) is not installed";

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(::chmod(NativeOf(dir.path()).constData(), 0755), 0);
    const QString program = dir.path() + QStringLiteral("/program");
    const QString home = dir.path() + QStringLiteral("/home");
    ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("/dat")));
    ASSERT_TRUE(QDir().mkpath(home));
    ASSERT_EQ(::chown(NativeOf(home).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    // A copy the other user can reach, wherever the build folder is.
    const QString helper = program + QStringLiteral("/save_helper");
    ASSERT_TRUE(QFile::copy(kHelper, helper));

    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    run.setProcessEnvironment(env);
    run.start(setpriv,
              {QStringLiteral("--reuid=%1").arg(nobody->pw_uid),
               QStringLiteral("--regid=%1").arg(nobody->pw_gid), QStringLiteral("--clear-groups"),
               helper, QStringLiteral("where"), program});
    ASSERT_TRUE(run.waitForFinished(30000));
    if (run.exitCode() != 0 && run.readAllStandardOutput().isEmpty()) {
        GTEST_SKIP() << "cannot run as nobody here: " << run.readAllStandardError().toStdString();
    }
    const QStringList out = QString::fromUtf8(run.readAllStandardOutput()).split(u'\n');
    ASSERT_GE(out.size(), 2) << run.readAllStandardError().toStdString();
    EXPECT_EQ(out[0], home + QStringLiteral("/.local/share/velmora/dat"));
    EXPECT_EQ(out[1], u"1") << "the save failed";
    EXPECT_TRUE(QFileInfo::exists(home + QStringLiteral("/.local/share/velmora/dat/probe.sai")));
    EXPECT_TRUE(QFileInfo(home + QStringLiteral("/.local/share/velmora/icons")).isDir());
    EXPECT_FALSE(QFileInfo::exists(program + QStringLiteral("/dat/probe.sai")));
}

// Root writes anywhere, so for root the folder tells: a program folder with dat (the build, the
// archive) is used as it is, one without (the package) sends the files to the data folder.
TEST(InstalledProgramTest, ForRootADatFolderTellsAPortableFolderFromAnInstalledOne) {
    if (::geteuid() != 0) GTEST_SKIP() << "the rule for root needs root";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = dir.path() + QStringLiteral("/home");
    const QString data = home + QStringLiteral("/.local/share/velmora/dat");
    for (const bool withDat : {true, false}) {
        SCOPED_TRACE(withDat ? "with dat" : "without dat");
        const QString program =
            dir.path() + (withDat ? QStringLiteral("/portable") : QStringLiteral("/installed"));
        ASSERT_TRUE(QDir().mkpath(withDat ? program + QStringLiteral("/dat") : program));
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.remove(QStringLiteral("XDG_DATA_HOME"));
        run.setProcessEnvironment(env);
        run.start(kHelper, {QStringLiteral("where"), program});
        ASSERT_TRUE(run.waitForFinished(30000));
        const QStringList out = QString::fromUtf8(run.readAllStandardOutput()).split(u'\n');
        ASSERT_GE(out.size(), 2);
        EXPECT_EQ(out[0], withDat ? program + QStringLiteral("/dat") : data);
        EXPECT_EQ(out[1], u"1");
    }
}

}  // namespace
}  // namespace velmora::files

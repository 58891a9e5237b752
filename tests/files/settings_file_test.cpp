#include "settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#include "test_support.h"

namespace velmora::files {
namespace {

using testing::FaultyFileOps;
using testing::kLoadFailedTell;
using testing::kOverwriteAsk;
using testing::kSaveFailedTell;
using testing::OpenFileCount;
using testing::ReadBytes;
using testing::RecordingFeedback;
using testing::Snapshot;
using testing::TempProgramFolder;
using testing::WriteBytes;

using Calls = std::vector<QString>;
using Log = std::vector<std::string>;

const QString kBusyOn = QStringLiteral("busy on");
const QString kBusyOff = QStringLiteral("busy off");

// Root writes through read-only bits, so there the file system cannot refuse and a fault is
// injected at the same step instead.
bool IsRoot() {
    return ::geteuid() == 0;
}

class SettingsFileTest : public ::testing::Test {
  public:
    TempProgramFolder root;
    ProgramFolder folder{root.Root()};
    AppState app;
    RecordingFeedback feedback;
    FaultyFileOps ops;
    int filesOpenBefore = OpenFileCount();

    void SetUp() override {
        app.CurrentSettings = BuiltInDefaults();
        app.CurrentSettings.Name = "before";
        app.CurrentSettings.MaxFace = 12;
    }

    void TearDown() override {
        // Give back what a test took away, so the temporary folder can go.
        QFile::setPermissions(
            root.Root(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        EXPECT_EQ(OpenFileCount(), filesOpenBefore) << "a file was left open";
    }

    std::int16_t Save(const QString& name) {
        return SaveDiceFile(name, app, folder, feedback, ops);
    }
    std::int16_t Load(const QString& name) {
        return LoadDiceFile(name, app, folder, feedback, ops);
    }
    QString Dat(const QString& name) const { return folder.DatFile(name); }

    // A valid settings file that differs from what the tests save.
    static QByteArray EarlierFile() {
        DiceSettings earlier = BuiltInDefaults();
        earlier.DiceCount = 7;
        earlier.FaceIcon[3] = "earlier";
        return EncodeSettingsFile(earlier).value();
    }
    QByteArray CurrentBytes() const { return EncodeSettingsFile(app.CurrentSettings).value(); }
};

// --- Saving ---------------------------------------------------------------------------------

TEST_F(SettingsFileTest, SaveUnderNewNameAsksNothing) {
    EXPECT_EQ(Save(QStringLiteral("  my dice  ")), kStatusOk);
    EXPECT_EQ(feedback.calls, (Calls{kBusyOn, kBusyOff}));
    EXPECT_EQ(ReadBytes(Dat(QStringLiteral("my dice"))), CurrentBytes());
    EXPECT_FALSE(QFileInfo::exists(folder.TempFile()));
    EXPECT_EQ(app.CurrentSettings.Name, "my dice");
    EXPECT_EQ(ops.log, (Log{"write temp", "rename temp my dice.sai", "remove temp"}));
}

TEST_F(SettingsFileTest, SaveChangesOnlyTheName) {
    DiceSettings expected = app.CurrentSettings;
    expected.Name = "x";
    ASSERT_EQ(Save(QStringLiteral("x")), kStatusOk);
    EXPECT_EQ(app.CurrentSettings, expected);
}

TEST_F(SettingsFileTest, SaveOverExistingNameAsksAndReplaces) {
    ASSERT_TRUE(WriteBytes(Dat(QStringLiteral("mine")), EarlierFile()));
    EXPECT_EQ(Save(QStringLiteral("mine")), kStatusOk);
    EXPECT_EQ(feedback.calls, (Calls{kBusyOn, kOverwriteAsk, kBusyOff}));
    EXPECT_EQ(ReadBytes(Dat(QStringLiteral("mine"))), CurrentBytes());
    EXPECT_EQ(ops.log,
              (Log{"write temp", "writable? mine.sai", "rename temp mine.sai", "remove temp"}));
}

TEST_F(SettingsFileTest, CancelKeepsTheEarlierFile) {
    ASSERT_TRUE(WriteBytes(Dat(QStringLiteral("mine")), EarlierFile()));
    feedback.answerOk = false;
    EXPECT_EQ(Save(QStringLiteral("mine")), kStatusFailed);
    EXPECT_EQ(feedback.calls, (Calls{kBusyOn, kOverwriteAsk, kBusyOff, kSaveFailedTell}));
    EXPECT_EQ(ReadBytes(Dat(QStringLiteral("mine"))), EarlierFile());
    EXPECT_EQ(app.CurrentSettings.Name, "before");
    EXPECT_TRUE(ops.log.empty());
}

TEST_F(SettingsFileTest, StaleTemporaryFileIsWrittenAnew) {
    ASSERT_TRUE(WriteBytes(folder.TempFile(), QByteArray(5000, 'x')));
    EXPECT_EQ(Save(QStringLiteral("a")), kStatusOk);
    EXPECT_EQ(ReadBytes(Dat(QStringLiteral("a"))), CurrentBytes());
}

TEST_F(SettingsFileTest, TemporaryLinkIsReplacedNotFollowed) {
    const QString outside = root.Outer() + QStringLiteral("/outside.txt");
    ASSERT_TRUE(WriteBytes(outside, "keep"));
    ASSERT_TRUE(QFile::link(outside, folder.TempFile()));
    EXPECT_EQ(Save(QStringLiteral("a")), kStatusOk);
    EXPECT_EQ(ReadBytes(outside), "keep");
    EXPECT_EQ(ReadBytes(Dat(QStringLiteral("a"))), CurrentBytes());
}

TEST_F(SettingsFileTest, PublicEntryPointsUseTheFileSystem) {
    ASSERT_EQ(SaveDiceFile(QStringLiteral(" d "), app, folder, feedback), kStatusOk);
    app.CurrentSettings = DiceSettings{};
    ASSERT_EQ(LoadDiceFile(QStringLiteral("d"), app, folder, feedback), kStatusOk);
    DiceSettings expected = BuiltInDefaults();
    expected.MaxFace = 12;
    expected.Name = "d";
    EXPECT_EQ(app.CurrentSettings, expected);
}

// Names that would leave dat or not be portable: not asked about even where a file of that
// path exists, the temporary file is written and the save fails at the copy step.
class UnsafeSaveNameTest : public SettingsFileTest,
                           public ::testing::WithParamInterface<const char*> {};

TEST_P(UnsafeSaveNameTest, FailsAtTheCopyWithoutAsking) {
    const QString name = QString::fromUtf8(GetParam());
    const QString target = Dat(TrimSpaces(name));
    QDir().mkpath(QFileInfo(target).absolutePath());
    WriteBytes(target, "keep");  // may fail for names the file system refuses
    const auto before = Snapshot(root.Outer());

    EXPECT_EQ(Save(name), kStatusFailed);
    EXPECT_EQ(feedback.calls, (Calls{kBusyOn, kBusyOff, kSaveFailedTell}));
    EXPECT_EQ(app.CurrentSettings.Name, "before");
    EXPECT_EQ(ops.log, (Log{"write temp"}));

    auto after = Snapshot(root.Outer());
    EXPECT_EQ(after.erase(QStringLiteral("prog/temp")), 1u) << "the temporary file stays";
    EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(Names, UnsafeSaveNameTest,
                         ::testing::Values("a*b", "a?b", "*", "../outside", "../../escaped",
                                           "sub/x", "a\\b", ".", "..", " .. ", "c:x", "a\"b", "a<b",
                                           "a>b", "a|b", "tab\there", "caf\xc3\xa9", "\xc2\xa5"));

TEST_F(SettingsFileTest, UnwritableFaceNameWritesNothing) {
    app.CurrentSettings.FaceIcon[2] = "caf\xc3\xa9";
    EXPECT_EQ(Save(QStringLiteral("a")), kStatusFailed);
    EXPECT_EQ(feedback.calls, (Calls{kBusyOn, kBusyOff, kSaveFailedTell}));
    EXPECT_TRUE(ops.log.empty());
    EXPECT_FALSE(QFileInfo::exists(folder.TempFile()));
    EXPECT_FALSE(QFileInfo::exists(Dat(QStringLiteral("a"))));
}

TEST_F(SettingsFileTest, TargetThatIsAFolderIsNotTouched) {
    ASSERT_TRUE(QDir().mkpath(Dat(QStringLiteral("box"))));
    ASSERT_TRUE(WriteBytes(Dat(QStringLiteral("box")) + QStringLiteral("/inner"), "keep"));
    EXPECT_EQ(Save(QStringLiteral("box")), kStatusFailed);
    EXPECT_EQ(feedback.calls, (Calls{kBusyOn, kBusyOff, kSaveFailedTell}));
    EXPECT_EQ(ReadBytes(Dat(QStringLiteral("box")) + QStringLiteral("/inner")), "keep");
}

// One fault per case. The earlier file under the name is never lost or truncated, except that
// a temporary file that cannot be deleted comes after the target was already replaced.
struct SaveFault {
    const char* what;
    std::function<void(SettingsFileTest&, FaultyFileOps&, const QString& target)> arrange;
    bool asked;        // the target still exists when the save starts
    bool targetIsNew;  // the new content is in place despite the failure
    bool tempStays;
};

class SaveFaultTest : public SettingsFileTest, public ::testing::WithParamInterface<SaveFault> {};

TEST_P(SaveFaultTest, FailsWithTheMessageAndKeepsTheEarlierFile) {
    const SaveFault& fault = GetParam();
    const QString target = Dat(QStringLiteral("mine"));
    ASSERT_TRUE(WriteBytes(target, EarlierFile()));
    fault.arrange(*this, ops, target);

    EXPECT_EQ(Save(QStringLiteral("mine")), kStatusFailed);
    Calls expected{kBusyOn, kBusyOff, kSaveFailedTell};
    if (fault.asked) expected.insert(expected.begin() + 1, kOverwriteAsk);
    EXPECT_EQ(feedback.calls, expected);
    EXPECT_EQ(app.CurrentSettings.Name, "before");
    if (QFileInfo::exists(folder.DatDir())) {
        EXPECT_EQ(ReadBytes(target), fault.targetIsNew ? CurrentBytes() : EarlierFile());
    }
    EXPECT_EQ(QFileInfo::exists(folder.TempFile()), fault.tempStays);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SaveFaultTest,
    ::testing::Values(
        SaveFault{"TargetReadOnly",
                  [](SettingsFileTest&, FaultyFileOps& ops, const QString& target) {
                      if (IsRoot()) {
                          ops.failWritable = true;
                      } else {
                          ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner));
                      }
                  },
                  true, false, true},
        SaveFault{"DatMissing",
                  [](SettingsFileTest& t, FaultyFileOps&, const QString&) {
                      ASSERT_TRUE(QDir(t.folder.DatDir()).removeRecursively());
                  },
                  false, false, true},
        SaveFault{"ProgramFolderNotWritable",
                  [](SettingsFileTest& t, FaultyFileOps& ops, const QString&) {
                      if (IsRoot()) {
                          ops.failWrite = true;
                      } else {
                          ASSERT_TRUE(QFile::setPermissions(
                              t.folder.Root(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
                      }
                  },
                  true, false, false},
        SaveFault{
            "WriteBreaksOff",
            [](SettingsFileTest&, FaultyFileOps& ops, const QString&) { ops.writeOnlyBytes = 100; },
            true, false, true},
        SaveFault{"RenameFails",
                  [](SettingsFileTest&, FaultyFileOps& ops, const QString&) {
                      ops.renameResult = FileOps::RenameResult::Failed;
                  },
                  true, false, true},
        SaveFault{"CopyFailsWhereRenameCannotWork",
                  [](SettingsFileTest&, FaultyFileOps& ops, const QString&) {
                      ops.renameResult = FileOps::RenameResult::Unsupported;
                      ops.failCopy = true;
                  },
                  true, false, true},
        SaveFault{
            "TemporaryFileUndeletable",
            [](SettingsFileTest&, FaultyFileOps& ops, const QString&) { ops.failRemove = true; },
            true, true, false},
        SaveFault{"TemporaryFileUndeletableAfterCopy",
                  [](SettingsFileTest&, FaultyFileOps& ops, const QString&) {
                      ops.renameResult = FileOps::RenameResult::Unsupported;
                      ops.failRemove = true;
                  },
                  true, true, true}),
    [](const ::testing::TestParamInfo<SaveFault>& info) { return std::string(info.param.what); });

TEST_F(SettingsFileTest, CopyServesWhereRenameCannotWork) {
    ASSERT_TRUE(WriteBytes(Dat(QStringLiteral("mine")), EarlierFile()));
    ops.renameResult = FileOps::RenameResult::Unsupported;
    EXPECT_EQ(Save(QStringLiteral("mine")), kStatusOk);
    EXPECT_EQ(ReadBytes(Dat(QStringLiteral("mine"))), CurrentBytes());
    EXPECT_FALSE(QFileInfo::exists(folder.TempFile()));
    EXPECT_EQ(ops.log, (Log{"write temp", "writable? mine.sai", "rename temp mine.sai",
                            "copy temp mine.sai", "remove temp"}));
}

TEST_F(SettingsFileTest, DatOnAnotherDeviceIsReachedByTheCopy) {
    QTemporaryDir other(QStringLiteral("/dev/shm/velmora-XXXXXX"));
    struct stat here {};
    struct stat there {};
    if (!other.isValid() || ::stat(QFile::encodeName(root.Root()).constData(), &here) != 0 ||
        ::stat(QFile::encodeName(other.path()).constData(), &there) != 0 ||
        here.st_dev == there.st_dev) {
        GTEST_SKIP() << "no second file system at hand";
    }
    ASSERT_TRUE(QDir(folder.DatDir()).removeRecursively());
    ASSERT_TRUE(QFile::link(other.path(), folder.DatDir()));
    ASSERT_TRUE(WriteBytes(Dat(QStringLiteral("mine")), EarlierFile()));

    EXPECT_EQ(Save(QStringLiteral("mine")), kStatusOk);
    EXPECT_EQ(ReadBytes(other.path() + QStringLiteral("/mine.sai")), CurrentBytes());
    EXPECT_FALSE(QFileInfo::exists(folder.TempFile()));
    EXPECT_EQ(ops.log, (Log{"write temp", "writable? mine.sai", "rename temp mine.sai",
                            "copy temp mine.sai", "remove temp"}));
}

// --- Loading --------------------------------------------------------------------------------

TEST_F(SettingsFileTest, LoadReplacesTheWholeRecord) {
    DiceSettings saved = BuiltInDefaults();
    saved.DiceCount = 9;
    saved.FaceIcon[20] = "二十";
    ASSERT_TRUE(WriteBytes(Dat(QStringLiteral("x y")), EncodeSettingsFile(saved).value()));

    EXPECT_EQ(Load(QStringLiteral("  x y  ")), kStatusOk);
    EXPECT_EQ(feedback.calls, (Calls{kBusyOn, kBusyOff}));
    saved.Name = "x y";
    EXPECT_EQ(app.CurrentSettings, saved);
}

TEST_F(SettingsFileTest, SaveThenLoadGivesTheDefaultsBack) {
    app.CurrentSettings = BuiltInDefaults();
    ASSERT_EQ(Save(QStringLiteral(" dice ")), kStatusOk);
    EXPECT_EQ(ReadBytes(Dat(QStringLiteral("dice"))),
              ReadBytes(QStringLiteral(VELMORA_FILES_TEST_DATA "/defaults.sai")));
    app.CurrentSettings = DiceSettings{};
    ASSERT_EQ(Load(QStringLiteral("dice")), kStatusOk);
    DiceSettings expected = BuiltInDefaults();
    expected.Name = "dice";
    EXPECT_EQ(app.CurrentSettings, expected);
}

TEST_F(SettingsFileTest, LoadInSmallReadsSplittingLineEnds) {
    // CR LF and lone CR alternate; a CR LF cut between two reads must still end one line only.
    QList<QByteArray> lines = EarlierFile().split('\n');
    QByteArray bytes;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        bytes += lines[i] + (i % 2 == 0 ? "\n" : "");
    }
    bytes += QByteArray(100000, '\n');
    ASSERT_TRUE(WriteBytes(Dat(QStringLiteral("t")), bytes));
    for (const qint64 step : {1, 2, 3, 29}) {
        ops.readStep = step;
        app.CurrentSettings = DiceSettings{};
        EXPECT_EQ(Load(QStringLiteral("t")), kStatusOk) << step;
        EXPECT_EQ(app.CurrentSettings.DiceCount, 7) << step;
        EXPECT_EQ(app.CurrentSettings.FaceIcon[3], "earlier") << step;
    }
}

struct LoadFault {
    const char* what;
    std::function<void(SettingsFileTest&, FaultyFileOps&)> arrange;
};

class LoadFaultTest : public SettingsFileTest, public ::testing::WithParamInterface<LoadFault> {};

TEST_P(LoadFaultTest, FailsWithTheMessageAndKeepsTheRecord) {
    ASSERT_TRUE(WriteBytes(Dat(QStringLiteral("f")), EarlierFile()));
    GetParam().arrange(*this, ops);
    const DiceSettings before = app.CurrentSettings;

    EXPECT_EQ(Load(QStringLiteral("f")), kStatusFailed);
    EXPECT_EQ(feedback.calls, (Calls{kBusyOn, kBusyOff, kLoadFailedTell}));
    EXPECT_EQ(app.CurrentSettings, before);
}

QByteArray EarlierWithLine(int number, const QByteArray& text) {
    QList<QByteArray> lines = EncodeSettingsFile(BuiltInDefaults()).value().split('\n');
    lines[number - 1] = text + '\r';
    return lines.join('\n');
}

INSTANTIATE_TEST_SUITE_P(
    Faults, LoadFaultTest,
    ::testing::Values(
        LoadFault{"Missing",
                  [](SettingsFileTest& t, FaultyFileOps&) {
                      ASSERT_TRUE(QFile::remove(t.Dat(QStringLiteral("f"))));
                  }},
        LoadFault{"TwentyNineLines",
                  [](SettingsFileTest& t, FaultyFileOps&) {
                      QByteArray bytes = t.EarlierFile();
                      bytes.chop(bytes.size() - bytes.lastIndexOf("Line30"));
                      ASSERT_TRUE(WriteBytes(t.Dat(QStringLiteral("f")), bytes));
                  }},
        LoadFault{"TwoEqualsInAValue",
                  [](SettingsFileTest& t, FaultyFileOps&) {
                      ASSERT_TRUE(WriteBytes(t.Dat(QStringLiteral("f")),
                                             EarlierWithLine(5, "Line05: = 1 = 1")));
                  }},
        LoadFault{"TwoEqualsInAFaceName",
                  [](SettingsFileTest& t, FaultyFileOps&) {
                      ASSERT_TRUE(WriteBytes(t.Dat(QStringLiteral("f")),
                                             EarlierWithLine(20, "Line20:img10 = a=b")));
                  }},
        LoadFault{"AFolderOfThatName",
                  [](SettingsFileTest& t, FaultyFileOps&) {
                      ASSERT_TRUE(QFile::remove(t.Dat(QStringLiteral("f"))));
                      ASSERT_TRUE(QDir().mkpath(t.Dat(QStringLiteral("f"))));
                  }},
        LoadFault{"APipeOfThatName",
                  [](SettingsFileTest& t, FaultyFileOps&) {
                      // Opening a pipe for reading would block until a writer came.
                      ASSERT_TRUE(QFile::remove(t.Dat(QStringLiteral("f"))));
                      ASSERT_EQ(
                          ::mkfifo(QFile::encodeName(t.Dat(QStringLiteral("f"))).constData(), 0600),
                          0);
                  }},
        LoadFault{"Unreadable",
                  [](SettingsFileTest& t, FaultyFileOps& ops) {
                      if (IsRoot()) {
                          ops.failOpen = true;
                      } else {
                          ASSERT_TRUE(QFile::setPermissions(t.Dat(QStringLiteral("f")), {}));
                      }
                  }},
        LoadFault{"ReadErrorMidway",
                  [](SettingsFileTest&, FaultyFileOps& ops) { ops.readFailAt = 200; }}),
    [](const ::testing::TestParamInfo<LoadFault>& info) { return std::string(info.param.what); });

TEST_F(SettingsFileTest, LoadNameThatLeavesDatFails) {
    // A valid file right beside dat, reachable by "../".
    ASSERT_TRUE(WriteBytes(root.Path(QStringLiteral("outside.sai")), EarlierFile()));
    const DiceSettings before = app.CurrentSettings;
    for (const char* name : {"../outside", "..\\outside", "*", "a?"}) {
        feedback.calls.clear();
        EXPECT_EQ(Load(QString::fromUtf8(name)), kStatusFailed) << name;
        EXPECT_EQ(feedback.calls, (Calls{kBusyOn, kBusyOff, kLoadFailedTell})) << name;
    }
    EXPECT_EQ(app.CurrentSettings, before);
    EXPECT_TRUE(ops.log.empty());
}

}  // namespace
}  // namespace velmora::files

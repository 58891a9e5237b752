// SPDX-License-Identifier: MIT
// The presets and the expressions typed before: what a read finds, what each change writes, and
// that what the reader skips or cannot read is never lost to a write.

#include "files/presets_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/notation.h"
#include "test_support.h"

namespace velmora::files {
namespace {

using testing::FaultyFileOps;
using testing::ReadBytes;
using testing::Snapshot;
using testing::SystemError;
using testing::TempProgramFolder;
using testing::WriteBytes;

// Tests compare whole files byte for byte, so this header and the shipped lines must match exactly
// what the store writes when there is no file yet. The line starts with '#', so the reader passes
// over it as a comment and does not list it as skipped.
const QByteArray kHeader = "# Velmora presets: a name, a tab, an expression\n";
// Named in the Japanese face: no translation is installed here.
const QByteArray kShippedLines =
    "有利\t2d20kh1\n不利\t2d20kl1\n能力値\t4d6kh3\nファッジ\t4dF\nパーセンタイル\td%\n";
// Presets of Latin names, which have cases to fold.
const QByteArray kLatinLines =
    "Advantage\t2d20kh1\nDisadvantage\t2d20kl1\nAbility score\t4d6kh3\nFudge\t4dF\n"
    "Percentile\td%\n";

// Nothing is trimmed here, so a test can hand Save the white space around a name. The text ends at
// the first NUL, so a name that contains one has to be built as a QString instead.
Preset P(const char* name, const char* expression) {
    return {QString::fromUtf8(name), QString::fromUtf8(expression)};
}

// Every entry under dir with its size and modification time ("<dir>" for a folder), judged
// without opening anything: a pipe would block the opening, and a sparse file is large.
std::map<QString, QString> Entries(const QString& dir) {
    std::map<QString, QString> entries;
    // QDir::System is what makes a pipe appear in the listing on Unix. Without it, a pipe that was
    // removed or replaced would go unnoticed when two listings are compared.
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        // Paths are kept relative to dir. A folder is recorded without its time, which moves
        // whenever an entry in it is made or removed, so a file that is created and deleted again
        // between two calls leaves no trace in the result.
        entries[QDir(dir).relativeFilePath(path)] =
            info.isDir() ? QStringLiteral("<dir>")
                         : QStringLiteral("%1 %2")
                               .arg(info.size())
                               .arg(info.lastModified().toMSecsSinceEpoch());
    }
    return entries;
}

// The members are built in the order they stand: the temporary folder first, then the
// ProgramFolder on its root, then the store on that. Keep this order. The store has read nothing
// when a test starts, so a test calls Reload itself or relies on a change reading the file.
class PresetsStoreTest : public ::testing::Test {
  protected:
    QString Path() const { return PresetsFile(folder); }
    // A failed ASSERT_TRUE leaves only this helper, not the test that called it. The test goes on
    // with the old file, though the failure is recorded.
    void Write(const QByteArray& bytes) { ASSERT_TRUE(WriteBytes(Path(), bytes)); }

    TempProgramFolder temp;
    ProgramFolder folder{temp.Root()};
    PresetsStore store{folder};
};

TEST_F(PresetsStoreTest, FirstUseKeepsTheShippedPresetsAndAnyFileThereIsStays) {
    // A file that is not there is reported as missing, which is a different state from unreadable:
    // here the shipped presets may be written.
    EXPECT_TRUE(store.Reload().missing);
    // The changes return a std::error_code, which is true when it holds an error. ASSERT_FALSE
    // around a change therefore means that it succeeded, here and in the tests below.
    ASSERT_FALSE(store.KeepShipped());
    EXPECT_EQ(ReadBytes(Path()), kHeader + kShippedLines);
    EXPECT_EQ(store.Current().presets, ShippedPresets());
    EXPECT_EQ(QFileInfo(Path()).dir().path(), folder.DataRoot());

    Write("");  // every preset deleted: kept empty, never given the shipped ones again
    // There is no Reload between the write and this call. The store still held the five shipped
    // presets, so finding none in Current afterwards shows that KeepShipped also refreshes what
    // the store holds.
    ASSERT_FALSE(store.KeepShipped());
    EXPECT_EQ(ReadBytes(Path()), QByteArray());
    EXPECT_TRUE(store.Current().presets.empty());
    EXPECT_FALSE(store.Current().missing);
}

TEST_F(PresetsStoreTest, ASavedPresetReadsBackAfterTheShippedOnes) {
    // This is the first call on a store that has read nothing, in a folder with no presets file.
    // The save therefore has to write the header and the shipped lines before its own. White space
    // goes from both ends of the name and the expression, but the spaces inside "3d6 + 2" stay.
    ASSERT_FALSE(store.Save(P(" Große Probe ✓ ", " 3d6 + 2 ")));
    EXPECT_EQ(ReadBytes(Path()), kHeader + kShippedLines + "Große Probe ✓\t3d6 + 2\n");
    std::vector<Preset> expected = ShippedPresets();
    expected.push_back(P("Große Probe ✓", "3d6 + 2"));
    EXPECT_EQ(store.Current().presets, expected);
    // Current shows what the store holds in memory, while a new store can only know what reached
    // the disk. Checking both catches a change that updates just one of them.
    EXPECT_EQ(PresetsStore(folder).Reload().presets, expected);
    EXPECT_FALSE(QFile::exists(Path() + QStringLiteral(".temp")));
}

TEST_F(PresetsStoreTest, ADamagedFileGivesItsGoodEntriesAndNamesTheLinesSkipped) {
    Write(
        "# comment\r\n"              // 1: a comment, not counted
        "Good\t2d6\r\n"              // 2
        "no tab here\n"              // 3
        "\t1d4\n"                    // 4: no name
        "Empty\t\n"                  // 5: no expression
        "\n"                         // 6: blank, not counted
        "Bad \xff\xfe bytes\t1d6\n"  // 7: no UTF-8
        "GOOD\t1d8\n"                // 8: Good again, in other letters
        "Also good\t d20 \n"         // 9
        "Ctrl\x01name\t1d6\n" +      // 10: a control character
        QByteArray(101, 'n') +
        "\t1d6\n" +  // 11: a name too long
        QByteArray(100, 'n') +
        "\t1d6\n"      // 12
        "Last\t3d6");  // 13, with no line end
    const auto& read = store.Reload();
    // A preset keeps the place of its line. Of the two spellings of Good the first wins, so 2d6
    // stays and 1d8 is dropped. The name of 100 letters is accepted and the one of 101 is not.
    EXPECT_EQ(read.presets, (std::vector<Preset>{P("Good", "2d6"),
                                                 P("Also good", "d20"),
                                                 {QString(100, u'n'), QStringLiteral("1d6")},
                                                 P("Last", "3d6")}));
    EXPECT_EQ(read.skipped, (std::vector<int>{3, 4, 5, 7, 8, 10, 11}));
    EXPECT_FALSE(read.unreadable);
}

// Each change rewrites only its own line (or adds one): every line the reader skips, and every
// comment, stays byte for byte in its place.
TEST_F(PresetsStoreTest, EveryChangeKeepsTheLinesItDoesNotTouchByteForByte) {
    const QByteArray lines[] = {
        "# my presets\r\n",         // 1: a comment
        "Good\t2d6\r\n",            // 2
        "\x83\x76\x83\x8a\t1d6\n",  // 3: a name in Shift_JIS
        "Bad \xff bytes\t1d6\n",    // 4: no UTF-8
        "no tab here\n",            // 5
        "good\t1d8\n",              // 6: Good again
        "  \t1d4\n",                // 7: a blank name
        "\n",                       // 8
        "Other\t d20 \n",           // 9
        "Last\t3d6",                // 10: no line end
    };
    // Builds the expected file: it copies the lines, lets change edit the copy and joins the
    // result. Indexes in v start at 0, so v[8] is the line marked 9. With an empty change it gives
    // the starting file.
    const auto file = [&](std::function<void(std::vector<QByteArray>&)> change) {
        std::vector<QByteArray> v(std::begin(lines), std::end(lines));
        change(v);
        QByteArray bytes;
        for (const QByteArray& line : v) bytes += line;
        return bytes;
    };
    const struct {
        const char* what;
        std::function<std::error_code(PresetsStore&)> change;
        QByteArray after;
    } cases[] = {
        {"a new preset goes after the last line",
         [](PresetsStore& s) { return s.Save(P("New", "4d6")); }, file([](auto& v) {
             // The last line has no line end, so the save must add one first. Otherwise the new
             // preset would run into it as "Last\t3d6New\t4d6".
             v[9] += "\n";
             v.push_back("New\t4d6\n");
         })},
        {"a saved name replaces its entry in place",
         [](PresetsStore& s) { return s.Save(P("GOOD", "3d6")); },
         file([](auto& v) { v[1] = "GOOD\t3d6\r\n"; })},
        {"a rename changes its line alone",
         [](PresetsStore& s) {
             return s.Rename(QStringLiteral("Other"), QStringLiteral("Renamed"));
         },
         file([](auto& v) { v[8] = "Renamed\td20\n"; })},
        {"a delete takes its line alone",
         [](PresetsStore& s) { return s.Remove(QStringLiteral("Last")); },
         file([](auto& v) { v.pop_back(); })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts again from the full file, so no case depends on the one before it.
        Write(file([](auto&) {}));
        store.Reload();
        ASSERT_FALSE(c.change(store));
        EXPECT_EQ(ReadBytes(Path()), c.after);
        EXPECT_EQ(store.Current().skipped, (std::vector<int>{3, 4, 5, 6, 7}));
    }
}

// A name given twice in a hand-edited file: its later lines are skipped, but would show once the
// first is gone. Removing or renaming the preset takes them with it; every other line stays.
TEST_F(PresetsStoreTest, ANameTakenAwayTakesItsSkippedRepeatsWithIt) {
    const QByteArray lines[] = {
        "# mine\n",        // 1
        "Alpha\t1d6\n",    // 2
        "Beta\t1d8\n",     // 3
        "alpha\t2d6\r\n",  // 4: Alpha again
        "Alpha\t\n",       // 5: no expression
        "\xff\t1d4\n",     // 6: no UTF-8
        " ALPHA \t3d6\n",  // 7: Alpha again
        "beta\t1d10\n",    // 8: Beta again
        "Last\t1d20",      // 9: no line end
    };
    const auto file = [&](std::vector<int> kept, const QByteArray& second = "Alpha\t1d6\n") {
        QByteArray bytes;
        for (const int line : kept) bytes += line == 2 ? second : lines[line - 1];
        return bytes;
    };
    const struct {
        const char* what;
        std::function<std::error_code(PresetsStore&)> change;
        QByteArray after;
        std::vector<Preset> presets;
    } cases[] = {
        {"a delete",
         [](PresetsStore& s) { return s.Remove(QStringLiteral("alpha")); },
         file({1, 3, 5, 6, 8, 9}),
         {P("Beta", "1d8"), P("Last", "1d20")}},
        {"a rename",
         [](PresetsStore& s) { return s.Rename(QStringLiteral("Alpha"), QStringLiteral("Gamma")); },
         file({1, 2, 3, 5, 6, 8, 9}, "Gamma\t1d6\n"),
         {P("Gamma", "1d6"), P("Beta", "1d8"), P("Last", "1d20")}},
        {"a rename to the same name in other letters keeps them skipped",
         [](PresetsStore& s) { return s.Rename(QStringLiteral("Alpha"), QStringLiteral("ALPHA")); },
         file({1, 2, 3, 4, 5, 6, 7, 8, 9}, "ALPHA\t1d6\n"),
         {P("ALPHA", "1d6"), P("Beta", "1d8"), P("Last", "1d20")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write(file({1, 2, 3, 4, 5, 6, 7, 8, 9}));
        store.Reload();
        ASSERT_FALSE(c.change(store));
        EXPECT_EQ(ReadBytes(Path()), c.after);
        EXPECT_EQ(store.Current().presets, c.presets);
        // A repeat left behind in the file might not show in Current, but a fresh reader would
        // bring it back as a preset.
        EXPECT_EQ(PresetsStore(folder).Reload().presets, c.presets);
    }
}

// A file that cannot be read whole gives no presets and says why; a change then refuses with
// that reason and leaves it exactly as it was.
TEST_F(PresetsStoreTest, AFileThatCannotBeReadWholeIsNeverWrittenOver) {
    // Each case puts something different at the presets path and names the error expected from the
    // read and from each of Save, Rename and Remove. The last two fields set up the file
    // operations and keep their defaults where the file alone is enough to cause the error.
    const struct {
        const char* what;
        std::function<void(const QString&)> arrange;
        std::error_code why;
        bool failOpen = false;
        std::optional<qint64> readStep = std::nullopt;  // a stream that tells no size
    } cases[] = {
        {"a sparse file of 1 GiB",
         [](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             ASSERT_TRUE(file.resize(qint64{1} << 30));
         },
         make_error_code(Problem::PresetsTooLarge)},
        {"one byte over 16 MiB",
         [](const QString& path) {
             ASSERT_TRUE(WriteBytes(path, "Good\t1d6\n" + QByteArray(kMaxPresetsFileBytes, '#')));
         },
         make_error_code(Problem::PresetsTooLarge)},
        {"one byte over 16 MiB, found only while reading",
         [](const QString& path) {
             ASSERT_TRUE(WriteBytes(path, "Good\t1d6\n" + QByteArray(kMaxPresetsFileBytes, '#')));
         },
         make_error_code(Problem::PresetsTooLarge), false, 1 << 20},
        {"a file this user cannot open",
         [](const QString& path) { ASSERT_TRUE(WriteBytes(path, "Good\t1d6\n")); },
         SystemError(EACCES), true},
        {"a folder", [](const QString& path) { ASSERT_TRUE(QDir().mkpath(path)); },
         std::make_error_code(std::errc::is_a_directory)},
        {"a pipe",
         [](const QString& path) {
             // Nothing ever writes to this pipe. An ordinary blocking open for reading would wait
             // for a writer, so a store that tried it would hang the test instead of failing it.
             ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
         },
         make_error_code(Problem::NotARegularFile)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempProgramFolder own;
        const ProgramFolder there(own.Root());
        c.arrange(PresetsFile(there));
        std::error_code locked;
        // The lock is taken once before the listing, so that anything it leaves on disk is already
        // part of before and is not mistaken for a change made by the store.
        ASSERT_TRUE(RealFileOps().LockSaves(there.LockFile(), std::chrono::seconds(2), locked));
        const auto before = Entries(own.Outer());
        FaultyFileOps ops;
        ops.failOpen = c.failOpen;
        ops.readStep = c.readStep;
        PresetsStore s(there, ops);
        const auto& read = s.Reload();
        EXPECT_EQ(read.unreadable, c.why);
        EXPECT_TRUE(read.presets.empty());
        EXPECT_EQ(s.Save(P("New", "1d6")), c.why);
        EXPECT_EQ(s.Rename(QStringLiteral("Good"), QStringLiteral("Better")), c.why);
        EXPECT_EQ(s.Remove(QStringLiteral("Good")), c.why);
        // Something is at the path, even if it cannot be read, so the file is not missing.
        // KeepShipped then has nothing to write and reports success, while the other changes give
        // the reason.
        EXPECT_EQ(s.KeepShipped(), std::error_code());
        EXPECT_EQ(Entries(own.Outer()), before);
    }
}

// What a person could keep, however much: read whole and kept whole.
TEST_F(PresetsStoreTest, ManyPresetsOrMuchNoiseAreReadAndKeptWhole) {
    QByteArray many;
    for (int i = 0; i < 100000; ++i) many += "Preset " + QByteArray::number(i) + "\t1d6\n";
    QByteArray noisy = "One\t1d4\nTwo\t1d6\nThree\t1d8\n";
    // The fixed seed gives the same noise on every run, so a failure can be repeated.
    QRandomGenerator noise(20261222);
    while (noisy.size() < (2 << 20)) noisy += static_cast<char>(noise.bounded(256));
    // Both files stay below the 16 MiB limit: a line of the first is at most 17 bytes, about 1.7
    // MB in all, and the second stops at 2 MiB.
    const struct {
        const char* what;
        QByteArray bytes;
        Preset third;
    } cases[] = {{"100,000 presets", many, P("Preset 2", "1d6")},
                 {"3 presets and 2 MiB of noise", noisy, P("Three", "1d8")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write(c.bytes);
        const std::size_t read = store.Reload().presets.size();
        // Random bytes may happen to form valid lines, so the count for the noisy file is not
        // fixed. What is certain is that the three presets ahead of the noise are read, and that
        // the save adds exactly one.
        ASSERT_GE(read, 3u);
        EXPECT_EQ(store.Current().presets[2], c.third);
        ASSERT_FALSE(store.Save(P("Added", "2d6")));
        // The noise may end in any byte, so a line end is expected before the new preset only
        // where the file did not have one.
        EXPECT_EQ(ReadBytes(Path()),
                  c.bytes + (c.bytes.endsWith('\n') ? "" : "\n") + "Added\t2d6\n");
        EXPECT_EQ(store.Current().presets.size(), read + 1);
    }
}

TEST_F(PresetsStoreTest, NamesAreTrimmedAndABadOneIsRefusedWithItsReason) {
    // The limit of 100 counts characters, not UTF-16 units. A hundred of these dice are 200 units
    // and still pass, while 101 are refused. A check on QString::size() alone would refuse both.
    const QString die = QString::fromUcs4(U"\U0001F3B2");  // two UTF-16 units, one character
    const struct {
        const char* what;
        QString name;
        std::error_code why;
    } cases[] = {
        {"white space around", QStringLiteral("  Spaced out \u3000"), {}},
        {"nothing but white space", QStringLiteral(" \u3000 "),
         make_error_code(Problem::PresetNameEmpty)},
        {"a tab", QStringLiteral("a\tb"), make_error_code(Problem::PresetNameControl)},
        {"a line break", QStringLiteral("a\nb"), make_error_code(Problem::PresetNameControl)},
        {"NUL", QString(QChar(0)) + QStringLiteral("x"),
         make_error_code(Problem::PresetNameControl)},
        {"U+001F", QStringLiteral("a\x1f"), make_error_code(Problem::PresetNameControl)},
        {"U+007F", QStringLiteral("a\x7f"), make_error_code(Problem::PresetNameControl)},
        {"100 characters", QString(100, u'x'), {}},
        {"101 characters", QString(101, u'x'), make_error_code(Problem::PresetNameTooLong)},
        {"100 characters of two units", die.repeated(100), {}},
        {"101 characters of two units", die.repeated(101),
         make_error_code(Problem::PresetNameTooLong)},
    };
    for (const auto& c : cases) {
        // Every name goes through both Save and Rename, which must agree on it. The file is
        // written afresh before each, because a successful Save would leave a second entry with
        // the very name that Rename then asks for. A refused name leaves the file as it was.
        SCOPED_TRACE(c.what);
        const QByteArray before = "Old\t1d6\n";
        Write(before);
        EXPECT_EQ(store.Save({c.name, QStringLiteral("2d6")}), c.why);
        EXPECT_EQ(ReadBytes(Path()),
                  c.why ? before : before + c.name.trimmed().toUtf8() + "\t2d6\n");
        Write(before);
        EXPECT_EQ(store.Rename(QStringLiteral("Old"), c.name), c.why);
        EXPECT_EQ(ReadBytes(Path()), c.why ? before : c.name.trimmed().toUtf8() + "\t1d6\n");
    }
}

TEST_F(PresetsStoreTest, NamesThatDifferOnlyInCaseAreOneName) {
    // The Latin names are needed here because the shipped ones in this test have no upper and
    // lower case.
    Write(kHeader + kLatinLines);
    store.Reload();
    ASSERT_FALSE(store.Save(P("ADVANTAGE", "3d20kh1")));
    EXPECT_EQ(store.Current().presets.front(), P("ADVANTAGE", "3d20kh1")) << "replaced in place";
    EXPECT_EQ(store.Current().presets.size(), 5u);

    // The target belongs to another preset, the one just saved as ADVANTAGE, so the rename is
    // refused. Below, FUDGE matches only the entry being renamed, and that is allowed.
    EXPECT_EQ(store.Rename(QStringLiteral("Disadvantage"), QStringLiteral("advantage")),
              make_error_code(Problem::PresetNameTaken));
    ASSERT_FALSE(store.Rename(QStringLiteral("fudge"), QStringLiteral("FUDGE")));
    EXPECT_EQ(store.Current().presets[3], P("FUDGE", "4dF")) << "its own name in other letters";
    // Renaming a name that is not there is an error, whereas removing one, as below, counts as
    // done.
    EXPECT_EQ(store.Rename(QStringLiteral("Nothing"), QStringLiteral("Something")),
              make_error_code(Problem::PresetGone));
    ASSERT_FALSE(store.Remove(QStringLiteral("percentile")));
    ASSERT_FALSE(store.Remove(QStringLiteral("percentile"))) << "gone already is what was asked";
    EXPECT_EQ(ReadBytes(Path()), kHeader +
                                     "ADVANTAGE\t3d20kh1\nDisadvantage\t2d20kl1\n"
                                     "Ability score\t4d6kh3\nFUDGE\t4dF\n");
}

// Two stores on one folder, each read once, as two running copies are: every change lands on
// what the other wrote.
TEST_F(PresetsStoreTest, TwoStoresKeepEachOthersChanges) {
    PresetsStore other(folder);
    store.Reload();
    other.Reload();
    ASSERT_FALSE(store.Save(P("Mine", "1d4")));
    // When other last read the folder there was no file. It must now find the one that the first
    // store has written and add to it, not start again from the shipped presets.
    ASSERT_FALSE(other.Save(P("Theirs", "1d8")));
    ASSERT_FALSE(store.Rename(QStringLiteral("ファッジ"), QStringLiteral("Fate")));
    ASSERT_FALSE(other.Remove(QStringLiteral("有利")));
    // This store last read the file before other removed the name, so its own list still has it.
    // The file decides, and a name already gone is a success. Five shipped presets and two saved
    // ones, less this one, leave the six expected below.
    EXPECT_EQ(store.Remove(QStringLiteral("有利")), std::error_code());
    EXPECT_EQ(
        PresetsStore(folder).Reload().presets,
        (std::vector<Preset>{P("不利", "2d20kl1"), P("能力値", "4d6kh3"), P("Fate", "4dF"),
                             P("パーセンタイル", "d%"), P("Mine", "1d4"), P("Theirs", "1d8")}));
}

TEST_F(PresetsStoreTest, AChangeReadsAndWritesUnderTheLockAndAFailureKeepsTheFile) {
    ASSERT_FALSE(store.KeepShipped());
    const QByteArray before = ReadBytes(Path());
    FaultyFileOps logged;
    ASSERT_FALSE(PresetsStore(folder, logged).Save(P("x", "1d2")));
    // The order matters. The lock comes before the read, so no other copy can write between this
    // read and the rename. The new content goes to a temporary file, and the target is replaced
    // only by the rename. The removal of the temporary file is attempted even after a successful
    // rename.
    EXPECT_EQ(logged.log, (std::vector<std::string>{"lock temp.lock", "open presets.txt",
                                                    "write presets.txt.temp", "inspect presets.txt",
                                                    "rename presets.txt.temp presets.txt",
                                                    "remove presets.txt.temp"}));
    // The save above succeeded and added x, so the file is put back for the failures to be
    // compared with.
    ASSERT_TRUE(WriteBytes(Path(), before));

    const struct {
        const char* name;
        void (*arrange)(FaultyFileOps&);
        std::error_code why;
    } cases[] = {
        {"disk full", [](FaultyFileOps& o) { o.writeOnlyBytes = 3; }, SystemError(ENOSPC)},
        {"rename fails", [](FaultyFileOps& o) { o.renameResult = SystemError(EIO); },
         SystemError(EIO)},
        {"read-only", [](FaultyFileOps& o) { o.refuseTarget = true; },
         make_error_code(Problem::ReadOnlyTarget)},
        {"lock held", [](FaultyFileOps& o) { o.failLock = true; },
         make_error_code(Problem::SavesBusy)},
        {"read fails", [](FaultyFileOps& o) { o.readFailAt = 10; },
         std::make_error_code(std::errc::io_error)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new set of file operations for each case keeps one fault from carrying over into the
        // next.
        FaultyFileOps ops;
        c.arrange(ops);
        EXPECT_EQ(PresetsStore(folder, ops).Save(P("x", "1d2")), c.why);
        EXPECT_EQ(ReadBytes(Path()), before);
        EXPECT_FALSE(QFile::exists(Path() + QStringLiteral(".temp")));
    }
    // What would not read back is refused before anything is touched.
    const auto untouched = Snapshot(temp.Outer());
    // A tab separates the fields and a line break ends an entry, so neither can stand inside a
    // name or an expression. A blank expression would make a line that the reader skips.
    for (const Preset& bad : {P("a", "1d6\t2"), P("a", "1d6\n2"), P("a", " "), P("a\tb", "1d6")}) {
        EXPECT_TRUE(store.Save(bad));
    }
    EXPECT_EQ(Snapshot(temp.Outer()), untouched);
}

// --- The expressions typed before --------------------------------------------------------

class TypedHistoryTest : public PresetsStoreTest {
  protected:
    QString HistoryPath() const { return ExpressionHistoryFile(folder); }
};

// Sixty entries, 0d6 to 59d6, leave the newest fifty, 59d6 down to 10d6. Typing 55d6 again moves
// it to the front instead of adding an entry, so nothing falls off the end and 10d6 is still the
// last. The spaces around it are trimmed before the comparison.
TEST_F(TypedHistoryTest, TheLastFiftyAreKeptNewestFirstWithoutRepeats) {
    QStringList history;
    for (int i = 0; i < 60; ++i) {
        ASSERT_FALSE(store.AddTyped(QStringLiteral("%1d6").arg(i), history));
    }
    ASSERT_FALSE(store.AddTyped(QStringLiteral(" 55d6 "), history));
    ASSERT_EQ(history.size(), kHistoryLength);
    EXPECT_EQ(history.front(), QStringLiteral("55d6"));
    EXPECT_EQ(history[1], QStringLiteral("59d6"));
    EXPECT_EQ(history.back(), QStringLiteral("10d6"));
    EXPECT_EQ(history.count(QStringLiteral("55d6")), 1);
    EXPECT_EQ(store.ReadHistory(), history);
    // Even the oldest entry comes to the front when it is typed again.
    EXPECT_EQ(WithTyped(history, QStringLiteral("10d6")).front(), QStringLiteral("10d6"));
}

// Lines that are no UTF-8, or longer than an expression can be, are no expressions: not read,
// and gone at the next write.
TEST_F(TypedHistoryTest, AHandEditedFileGivesItsGoodLinesAndLosesTheRest) {
    const QByteArray longest(static_cast<qsizetype>(notation::kMaxLength), '1');
    // The good lines are 2d6, given twice but kept once, the longest expression allowed, and the
    // d4 lines. The "\r" before a line end does not count towards the length, but one more digit
    // makes the line too long.
    QByteArray bytes =
        "2d6\n\n2d6\n\xff\n" + longest + "\r\n" + longest + "1\n" + QByteArray(3 << 20, 'x') + "\n";
    for (int i = 0; i < 60; ++i) bytes += QByteArray::number(i) + "d4\r\n";
    ASSERT_TRUE(WriteBytes(HistoryPath(), bytes));
    QStringList history = store.ReadHistory();
    ASSERT_EQ(history.size(), kHistoryLength);
    EXPECT_EQ(history[0], QStringLiteral("2d6"));
    EXPECT_EQ(history[1], QString::fromLatin1(longest));
    EXPECT_EQ(history[2], QStringLiteral("0d4"));
    // Two entries come before the d4 lines, so 48 of those fit into the fifty: 0d4 to 47d4.
    EXPECT_EQ(history.back(), QStringLiteral("47d4"));

    ASSERT_FALSE(store.AddTyped(QStringLiteral("1d20"), history));
    QByteArray expected = "1d20\n2d6\n" + longest + "\n";
    // The new 1d20 pushes out 47d4, which leaves 47 of the d4 lines, 0d4 to 46d4. Every line is
    // now written with a plain "\n", including those read with "\r\n".
    for (int i = 0; i < 47; ++i) expected += QByteArray::number(i) + "d4\n";
    EXPECT_EQ(ReadBytes(HistoryPath()), expected);
}

TEST_F(TypedHistoryTest, EachCopysTypingLandsOnWhatTheOtherWrote) {
    PresetsStore other(folder);
    QStringList mine;
    QStringList theirs;
    ASSERT_FALSE(store.AddTyped(QStringLiteral("1d4"), mine));
    ASSERT_FALSE(other.AddTyped(QStringLiteral("1d8"), theirs));
    // Before this call mine holds only 1d4. AddTyped reads the file again and fills the list from
    // it, so the caller also receives the 1d8 typed in the other copy.
    ASSERT_FALSE(store.AddTyped(QStringLiteral("1d12"), mine));
    EXPECT_EQ(mine, (QStringList{"1d12", "1d8", "1d4"}));
    EXPECT_EQ(other.ReadHistory(), mine);
}

TEST_F(TypedHistoryTest, WhatCannotBeOpenedIsNotWrittenOverAndNoExpressionIsRefused) {
    // A folder in place of the history file makes opening it fail. AddTyped reports the reason,
    // while ReadHistory just gives an empty list.
    ASSERT_TRUE(QDir().mkpath(HistoryPath()));
    QStringList history{QStringLiteral("kept")};
    EXPECT_EQ(store.AddTyped(QStringLiteral("1d6"), history),
              std::make_error_code(std::errc::is_a_directory));
    EXPECT_EQ(history, QStringList{"kept"}) << "left as it was";
    EXPECT_TRUE(QFileInfo(HistoryPath()).isDir());
    EXPECT_TRUE(store.ReadHistory().isEmpty());

    ASSERT_TRUE(QDir().rmdir(HistoryPath()));
    // The folder is gone, so the path is free and only the expression itself can cause the
    // refusal. The last one is a single character over the longest allowed. No file may be created
    // for any of them.
    for (const QString& bad : {QStringLiteral(" "), QStringLiteral("1d6\t2"),
                               QString(static_cast<qsizetype>(notation::kMaxLength) + 1, u'1')}) {
        EXPECT_EQ(store.AddTyped(bad, history), make_error_code(Problem::WouldNotLoad));
    }
    EXPECT_FALSE(QFile::exists(HistoryPath()));
}

}  // namespace
}  // namespace velmora::files

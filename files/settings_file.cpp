// SPDX-License-Identifier: MIT
#include "files/settings_file.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "files/cp932.h"
#include "files/files_logging.h"
#include "files/text_helpers.h"

namespace velmora::files {

Q_LOGGING_CATEGORY(lcSettingsFile, "velmora.files.settings")

namespace {

constexpr int kLineCount = 30;
constexpr int kNumberLines = 7;  // lines 1..7
constexpr int kFirstFaceLine = 10;

// The most the reader holds of one line. No line the program writes is longer than a label and
// a file name (under 300 bytes), and a line typed by hand is far shorter; a line longer than
// this makes no settings file (a 1 GiB file without line ends is one line), and a load fails at
// it after reading this much. So a load holds at most 30 times this and its text, whatever the
// file.
constexpr qsizetype kMaxLineBytes = qsizetype{1} << 20;  // 1 MiB

// Longer than any line the program writes or a person types, and short enough to be copied
// while it grows.
constexpr qsizetype kRealLineBytes = 64 * 1024;

// How much of the file one read asks for.
constexpr qint64 kReadChunkBytes = 4096;

// How long a save waits for another running copy of the program to finish its own.
constexpr std::chrono::milliseconds kLockWait{2000};

const QString& OverwriteQuestion() {
    static const QString text = QStringLiteral("上書きしますか？");
    return text;
}

const QString& SaveFailedMessage() {
    static const QString text =
        QStringLiteral("セーブされませんでした。\r\nﾌｧｲﾙ名等を確認してください。");
    return text;
}

const QString& LoadFailedMessage() {
    static const QString text = QStringLiteral("設定ﾌｧｲﾙ読み込み時ｴﾗｰ");
    return text;
}

// Each is 29 bytes in code page 932, so the '=' stands in byte column 28 on all seven lines.
const std::array<QString, kNumberLines>& NumberLabels() {
    static const std::array<QString, kNumberLines> labels = {
        QStringLiteral("Line01:最小値 (0 to 20)    = "),
        QStringLiteral("Line02:最大値 (0 to 20)    = "),
        QStringLiteral("Line03:個数 (1 to 100)     = "),
        QStringLiteral("Line04:一段の個数(1 to 20) = "),
        QStringLiteral("Line05:合計値表示(0,1)     = "),
        QStringLiteral("Line06:サウンド(0,1)       = "),
        QStringLiteral("Line07:大きさ(0,1,2,3)     = "),
    };
    return labels;
}

std::array<std::int16_t*, kNumberLines> NumberFields(DiceSettings& s) {
    return {&s.MinFace, &s.MaxFace, &s.DiceCount, &s.PerRow, &s.ShowTotal, &s.Sound, &s.SizeCode};
}

std::array<std::int16_t, kNumberLines> NumberValues(const DiceSettings& s) {
    return {s.MinFace, s.MaxFace, s.DiceCount, s.PerRow, s.ShowTotal, s.Sound, s.SizeCode};
}

QString TwoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QChar(u'0'));
}

// A space before a value of 0 or more, the '-' before a negative one.
QString NumberText(std::int16_t value) {
    const QString digits = QString::number(value);
    return value < 0 ? digits : u' ' + digits;
}

std::optional<QString> FromUtf8Exactly(const std::string& text) {
    QString decoded = QString::fromStdString(text);
    if (decoded.toStdString() != text) return std::nullopt;
    return decoded;
}

// Collects the first 30 lines of a byte stream: CR LF, a lone LF and a lone CR each end a line.
// Line ends are ASCII and never a trail byte in code page 932, so cutting bytes here is exact.
class LineCollector {
  public:
    // False once a line is longer than kMaxLineBytes; nothing more of it is held.
    bool Feed(QByteArrayView bytes) {
        qsizetype i = 0;
        while (i < bytes.size() && !Full()) {
            if (afterCr_) {
                afterCr_ = false;
                if (bytes[i] == '\n') {
                    ++i;
                    continue;
                }
            }
            qsizetype end = i;
            while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
            const qsizetype length = current_.size() + (end - i);
            if (length > kMaxLineBytes) return false;
            // A line that outgrows every real one gets room for the most it may hold at once,
            // so that it is not copied over and again (each copy holding two) as it grows.
            if (length > current_.capacity() && length > kRealLineBytes) {
                current_.reserve(kMaxLineBytes);
            }
            current_.append(bytes.sliced(i, end - i));
            if (end == bytes.size()) return true;
            afterCr_ = bytes[end] == '\r';
            lines_.push_back(std::exchange(current_, {}));
            i = end + 1;
        }
        return true;
    }
    // A last line without a line end still counts.
    void Finish() {
        if (!Full() && !current_.isEmpty()) lines_.push_back(std::exchange(current_, {}));
    }
    bool Full() const { return lines_.size() >= kLineCount; }
    const std::vector<QByteArray>& Lines() const { return lines_; }

  private:
    std::vector<QByteArray> lines_;
    QByteArray current_;
    bool afterCr_ = false;
};

// The text after the first '=' of line; throws SplitError when a second '=' finds no slot.
QString ValueOf(const QString& line) {
    std::vector<QString> parts(2);
    std::int16_t count = 0;
    SplitText(line, u'=', parts, count);
    return parts[1];
}

std::optional<DiceSettings> ParseLines(const std::vector<QByteArray>& raw) {
    if (raw.size() < static_cast<std::size_t>(kLineCount)) return std::nullopt;
    // One conversion for all lines (opening a converter is the dear part): joined by LF, which
    // the decoding keeps in place even after a cut-off lead byte, and split again.
    QByteArray joined;
    for (int i = 0; i < kLineCount; ++i) {
        joined += raw[static_cast<std::size_t>(i)];
        joined += '\n';
    }
    const QStringList lines = DecodeCp932(joined).split(u'\n');
    if (lines.size() != kLineCount + 1) return std::nullopt;  // cannot happen; guards the index

    DiceSettings record;
    try {
        // Stored as read, whatever the range: a hand-edited file may carry a DiceCount of 500 or
        // a MaxFace of -3. The windows guard where they index the 100 dice or the 21 faces.
        auto fields = NumberFields(record);
        for (int i = 0; i < kNumberLines; ++i) {
            *fields[static_cast<std::size_t>(i)] = ToInteger(ValueOf(lines[i]));
        }
        // Lines 8 and 9 are not looked at.
        for (int face = 0; face < kFaceValues; ++face) {
            const QString& line = lines[kFirstFaceLine - 1 + face];
            const QString icon = TrimSpaces(ValueOf(line));
            record.FaceIcon[static_cast<std::size_t>(face)] = icon.toStdString();
        }
    } catch (const SplitError&) {
        return std::nullopt;
    }
    return record;
}

// A name that can become a file in dat on every platform and be written in code page 932.
bool IsSaveName(const QString& trimmed) {
    return IsPortableName(trimmed) && IsCp932Text(trimmed);
}

// The save itself, between the hourglass on and off; false leads to the failure message. The target
// only ever changes by one rename of a complete, flushed file, so whatever fails (no space, an I/O
// error, a kill) it is either the earlier file or the whole new one.
bool SaveSteps(const QString& name, AppState& app, const ProgramFolder& folder,
               UserFeedback& feedback, FileOps& ops) {
    const QString trimmed = TrimSpaces(name);
    const QString temp = folder.TempFile();
    // A name that would leave dat or not be portable is never looked up, so never asked about.
    // Any other name that answers to a file in dat, in whichever spelling, is that file.
    const std::optional<SaveTarget> target =
        IsSaveName(trimmed) ? folder.SaveTargetOf(trimmed) : std::nullopt;

    if (target && target->exists && !feedback.AskOkCancel(OverwriteQuestion())) {
        return false;
    }

    const std::optional<QByteArray> bytes = EncodeSettingsFile(app.CurrentSettings);
    if (!bytes) return false;  // nothing is written with substitute characters

    // From writing temp to the rename no other copy of the program touches temp, so the file
    // renamed is always the one written here.
    const std::unique_ptr<FileOps::SaveLock> lock = ops.LockSaves(folder.DataRoot(), kLockWait);
    if (!lock) return false;
    if (!ops.WriteNewFile(temp, *bytes)) return false;

    if (!target) return false;
    if (ops.InspectTarget(target->path) == FileOps::TargetState::Refused) return false;
    switch (ops.RenameOver(temp, target->path)) {
        case FileOps::RenameResult::Done:
            break;
        case FileOps::RenameResult::Failed:
            return false;
        case FileOps::RenameResult::OtherDevice: {
            // dat is on another file system: a second temporary file beside the target gets
            // there by a rename too.
            const QString datTemp = folder.DatTempFile();
            if (!ops.WriteNewFile(datTemp, *bytes) ||
                ops.RenameOver(datTemp, target->path) != FileOps::RenameResult::Done) {
                ops.RemoveFile(datTemp);  // a full disk gets its space back
                return false;
            }
            break;
        }
    }
    // The target is new from the rename on, so the save is done: a temp that cannot be removed
    // (it is left after a save into dat on another file system) is logged, and the next save
    // writes it anew.
    if (!ops.RemoveFile(temp)) qCWarning(lcSettingsFile) << "saved, but cannot remove" << temp;

    app.CurrentSettings.Name = trimmed.toStdString();
    return true;
}

// The first 30 lines of device, read as a stream: nothing after them is read, and a file of any
// size costs no more than its 30 lines. Empty on a read error or an overlong line.
std::optional<std::vector<QByteArray>> ReadLines(QIODevice& device) {
    LineCollector collector;
    std::array<char, kReadChunkBytes> buffer{};
    while (!collector.Full()) {
        const qint64 n = device.read(buffer.data(), kReadChunkBytes);
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        if (!collector.Feed(QByteArrayView(buffer.data(), static_cast<qsizetype>(n)))) {
            qCWarning(lcSettingsFile) << "a line longer than" << kMaxLineBytes << "bytes";
            return std::nullopt;
        }
    }
    collector.Finish();
    return collector.Lines();
}

// The load of path itself, between the hourglass on and off; false leads to the failure
// message. The file is closed before the record is built.
bool LoadFrom(const NativePath& path, const QString& trimmed, AppState& app, FileOps& ops) {
    std::optional<std::vector<QByteArray>> lines;
    {
        const std::unique_ptr<QIODevice> file = ops.OpenForReading(path);
        if (!file) return false;
        lines = ReadLines(*file);
    }
    if (!lines) return false;
    std::optional<DiceSettings> record = ParseLines(*lines);
    if (!record) return false;
    record->Name = ShownText(trimmed).toStdString();
    app.CurrentSettings = std::move(*record);
    return true;
}

// The failure path and the pointer around one save or load.
template <typename Steps>
std::int16_t Guarded(UserFeedback& feedback, const QString& failedMessage, const char* what,
                     const QString& name, Steps steps) {
    feedback.SetBusy(true);
    bool done = false;
    try {
        done = steps();
    } catch (const std::exception& error) {  // 16-bit overflow, a bad split, no memory
        qCWarning(lcSettingsFile) << what << name << "failed:" << error.what();
        done = false;
    }
    feedback.SetBusy(false);
    if (!done) {
        feedback.Tell(failedMessage);
        return kStatusFailed;
    }
    return kStatusOk;
}

}  // namespace

std::optional<QByteArray> EncodeSettingsFile(const DiceSettings& settings) {
    static const QString kCrLf = QStringLiteral("\r\n");
    QString text;
    text.reserve(1024);

    const auto values = NumberValues(settings);
    for (int i = 0; i < kNumberLines; ++i) {
        text += NumberLabels()[static_cast<std::size_t>(i)];
        text += NumberText(values[static_cast<std::size_t>(i)]);
        text += kCrLf;
    }
    text += QStringLiteral("Line08:未使用 =\r\n");
    text += QStringLiteral("Line09:未使用 =\r\n");
    for (int face = 0; face < kFaceValues; ++face) {
        const std::optional<QString> icon =
            FromUtf8Exactly(settings.FaceIcon[static_cast<std::size_t>(face)]);
        if (!icon) return std::nullopt;
        const QString trimmed = TrimSpaces(*icon);
        if (!IsWritableFaceName(trimmed)) return std::nullopt;
        text += QStringLiteral("Line") + TwoDigits(kFirstFaceLine + face) + QStringLiteral(":img") +
                TwoDigits(face) + QStringLiteral(" = ") + trimmed + kCrLf;
    }
    return EncodeCp932(text);
}

bool IsWritableFaceName(const QString& name) {
    // A second '=' on a face line makes the whole file fail to load, so such a name would be
    // saved and then lost.
    if (name.contains(u'\r') || name.contains(u'\n') || name.contains(u'=')) return false;
    const std::optional<QByteArray> bytes = EncodeCp932(name);
    // An escape the reader would not have made from these bytes stands for no byte of a file.
    return bytes && DecodeCp932(*bytes) == name;
}

bool IsPickableFaceName(const QString& name) {
    return IsCp932Text(name) && IsWritableFaceName(name) &&
           std::none_of(name.begin(), name.end(), [](QChar c) { return c.unicode() == 0; });
}

std::optional<DiceSettings> DecodeSettingsFile(const QByteArray& bytes) {
    LineCollector collector;
    if (!collector.Feed(bytes)) return std::nullopt;
    collector.Finish();
    return ParseLines(collector.Lines());
}

std::int16_t SaveDiceFile(const QString& name, AppState& app, const ProgramFolder& folder,
                          UserFeedback& feedback, FileOps& ops) {
    return Guarded(feedback, SaveFailedMessage(), "saving", name,
                   [&] { return SaveSteps(name, app, folder, feedback, ops); });
}

std::int16_t LoadDiceFile(const QString& name, AppState& app, const ProgramFolder& folder,
                          UserFeedback& feedback, FileOps& ops) {
    return Guarded(feedback, LoadFailedMessage(), "loading", name, [&] {
        const QString trimmed = TrimSpaces(name);
        const std::optional<NativePath> path = folder.FindDatFile(trimmed);
        return path && LoadFrom(*path, trimmed, app, ops);
    });
}

std::int16_t LoadDiceFile(const ListedFile& entry, AppState& app, const ProgramFolder& folder,
                          UserFeedback& feedback, FileOps& ops) {
    return Guarded(feedback, LoadFailedMessage(), "loading", ShownText(entry.name), [&] {
        return LoadFrom(folder.DatFileOf(entry), TrimSpaces(entry.name), app, ops);
    });
}

std::int16_t SaveDiceFile(const QString& name, AppState& app, const ProgramFolder& folder,
                          UserFeedback& feedback) {
    return SaveDiceFile(name, app, folder, feedback, RealFileOps());
}

std::int16_t LoadDiceFile(const QString& name, AppState& app, const ProgramFolder& folder,
                          UserFeedback& feedback) {
    return LoadDiceFile(name, app, folder, feedback, RealFileOps());
}

std::int16_t LoadDiceFile(const ListedFile& entry, AppState& app, const ProgramFolder& folder,
                          UserFeedback& feedback) {
    return LoadDiceFile(entry, app, folder, feedback, RealFileOps());
}

}  // namespace velmora::files

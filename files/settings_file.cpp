// SPDX-License-Identifier: MIT
#include "files/settings_file.h"

#include <QCoreApplication>
#include <algorithm>
#include <array>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "files/cp932.h"
#include "files/files_logging.h"
#include "files/problems.h"
#include "files/safe_replace.h"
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
// it after reading this much. So a load holds at most this of the line it reads, and its text,
// besides the face names it keeps, whatever the file. The writer keeps to it too, so that what is
// saved loads again.
constexpr qsizetype kMaxLineBytes = qsizetype{1} << 20;  // 1 MiB

// Longer than any line the program writes or a person types, and short enough to be copied
// while it grows.
constexpr qsizetype kRealLineBytes = 64 * 1024;

// How much of the file one read asks for.
constexpr qint64 kReadChunkBytes = 4096;

const QString& OverwriteQuestion() {
    static const QString text = QCoreApplication::translate("Messages", "上書きしますか？");
    return text;
}

const QString& SaveFailedMessage() {
    static const QString text = QCoreApplication::translate(
        "Messages", "セーブされませんでした。\r\nﾌｧｲﾙ名等を確認してください。");
    return text;
}

// A save another running copy holds up has nothing to do with the name: its message says only
// that nothing was saved, and why.
const QString& SaveBusyMessage() {
    static const QString text = QCoreApplication::translate("Messages", "セーブされませんでした。");
    return text;
}

const QString& LoadFailedMessage() {
    static const QString text = QCoreApplication::translate("Messages", "設定ﾌｧｲﾙ読み込み時ｴﾗｰ");
    return text;
}

// Each is 29 bytes in code page 932, so the '=' stands in byte column 28 on all seven lines.
const std::array<QString, kNumberLines>& NumberLabels() {
    static const std::array<QString, kNumberLines> labels = {
        QStringLiteral("Line01:最小値 (0 to 20)    = "),  // untranslated: file bytes
        QStringLiteral("Line02:最大値 (0 to 20)    = "),  // untranslated: file bytes
        QStringLiteral("Line03:個数 (1 to 100)     = "),  // untranslated: file bytes
        QStringLiteral("Line04:一段の個数(1 to 20) = "),  // untranslated: file bytes
        QStringLiteral("Line05:合計値表示(0,1)     = "),  // untranslated: file bytes
        QStringLiteral("Line06:サウンド(0,1)       = "),  // untranslated: file bytes
        QStringLiteral("Line07:大きさ(0,1,2,3)     = "),  // untranslated: file bytes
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

// The text after the first '=' of line; throws SplitError when a second '=' finds no slot.
QString ValueOf(const QString& line) {
    std::vector<QString> parts(2);
    std::int16_t count = 0;
    SplitText(line, u'=', parts, count);
    return parts[1];
}

// Reads the first 30 lines of a byte stream into a record as they come: CR LF, a lone LF and a
// lone CR each end a line. Each line is turned into its field as soon as it is whole and then let
// go, so a load holds one line, a few passing copies of it and the fields so far: never the whole
// file, nor a second copy of a face name. Line ends are ASCII and never a trail byte in code page
// 932, so cutting bytes here is exact.
class SettingsReader {
  public:
    // Empty, or why the bytes make no settings file: a line longer than kMaxLineBytes (nothing
    // more of it is held) or a value line with two or more '='.
    std::error_code Feed(QByteArrayView bytes) {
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
            const QByteArrayView piece = bytes.sliced(i, end - i);
            const qsizetype length = current_.size() + piece.size();
            if (length > kMaxLineBytes) return make_error_code(Problem::LineOverLimit);
            if (end == bytes.size()) {  // the line goes on in the next bytes
                // A line that outgrows every real one gets room for the most it may hold at
                // once, so that it is not copied over and again (each copy holding two) as it
                // grows.
                if (length > current_.capacity() && length > kRealLineBytes) {
                    current_.reserve(kMaxLineBytes);
                }
                current_.append(piece);
                return {};
            }
            afterCr_ = bytes[end] == '\r';
            std::error_code error;
            if (current_.isEmpty()) {
                error = Take(piece);  // the whole line is at hand: no copy of it
            } else {
                current_.append(piece);
                error = Take(current_);
                current_ = QByteArray();  // its room goes back at once
            }
            if (error) return error;
            i = end + 1;
        }
        return {};
    }

    // After the last bytes: a last line without a line end still counts. Empty, or why the bytes
    // make no settings file (fewer than 30 lines, or as Feed).
    std::error_code Finish() {
        if (!Full() && !current_.isEmpty()) {
            const std::error_code error = Take(current_);
            current_ = QByteArray();
            if (error) return error;
        }
        return Full() ? std::error_code() : make_error_code(Problem::TooFewLines);
    }

    bool Full() const { return lines_ >= kLineCount; }
    // The record read; Name is empty. Only after a Finish without error.
    DiceSettings& Record() { return record_; }

  private:
    std::error_code Take(QByteArrayView bytes) {
        const int number = ++lines_;
        if (number > kNumberLines && number < kFirstFaceLine) return {};  // lines 8 and 9
        try {
            const QString value = ValueOf(DecodeCp932(bytes));
            if (number <= kNumberLines) {
                // Stored as read, whatever the range: a hand-edited file may carry a DiceCount of
                // 500 or a MaxFace of -3. The windows guard where they index the 100 dice or the
                // 21 faces.
                *NumberFields(record_)[static_cast<std::size_t>(number - 1)] = ToInteger(value);
            } else {
                record_.FaceIcon[static_cast<std::size_t>(number - kFirstFaceLine)] =
                    TrimSpaces(value).toStdString();
            }
        } catch (const SplitError&) {
            return make_error_code(Problem::TwoEquals);
        }
        return {};
    }

    DiceSettings record_;
    int lines_ = 0;  // lines taken so far
    QByteArray current_;
    bool afterCr_ = false;
};

// Why a typed save name cannot become a file in dat on every platform and be written in code
// page 932; empty when it can.
std::error_code SaveNameProblem(const QString& trimmed) {
    if (!IsPortableName(trimmed)) return make_error_code(Problem::NameNotPortable);
    if (!IsCp932Text(trimmed)) return make_error_code(Problem::NameNotShiftJis);
    return {};
}

// The settings file's bytes, or why they cannot be written so that they load again.
std::error_code Encode(const DiceSettings& settings, QByteArray& bytes);

// The save itself, between the hourglass on and off; empty when done, else why it failed. The
// target only ever changes by one rename of a complete, flushed file, so whatever fails (no space,
// an I/O error, a kill) it is either the earlier file or the whole new one.
std::error_code SaveSteps(const QString& name, AppState& app, const ProgramFolder& folder,
                          UserFeedback& feedback, FileOps& ops) {
    const QString trimmed = TrimSpaces(name);
    const QString temp = folder.TempFile();
    // A name that would leave dat or not be portable is never looked up, so never asked about.
    // Any other name that answers to a file in dat, in whichever spelling, is that file.
    std::error_code nameProblem = SaveNameProblem(trimmed);
    const std::optional<SaveTarget> target =
        nameProblem ? std::nullopt : folder.SaveTargetOf(trimmed);
    if (!target && !nameProblem) nameProblem = make_error_code(Problem::NameNotPortable);

    if (target && target->exists && !feedback.AskOkCancel(OverwriteQuestion())) {
        return make_error_code(Problem::Cancelled);
    }

    // Nothing is written with substitute characters, nor what would not load again.
    QByteArray bytes;
    if (std::error_code error = Encode(app.CurrentSettings, bytes)) return error;
    if (nameProblem) return nameProblem;

    // The target only ever changes by one rename of a complete, flushed file: temp, or where dat
    // is on another file system a second copy in dat.
    if (std::error_code error =
            ReplaceFile(folder, {target->path, temp, folder.DatTempFile()}, bytes, ops)) {
        return error;
    }

    app.CurrentSettings.Name = trimmed.toStdString();
    return {};
}

// The first 30 lines of device, read as a stream into a record: nothing after them is read, and
// a file of any size costs no more than its 30 lines. Empty, or why it is no settings file.
std::error_code ReadRecord(QIODevice& device, SettingsReader& reader) {
    std::array<char, kReadChunkBytes> buffer{};
    while (!reader.Full()) {
        const qint64 n = device.read(buffer.data(), kReadChunkBytes);
        if (n < 0) return std::make_error_code(std::errc::io_error);
        if (n == 0) break;
        if (std::error_code error =
                reader.Feed(QByteArrayView(buffer.data(), static_cast<qsizetype>(n)))) {
            return error;
        }
    }
    return reader.Finish();
}

// The load of path itself, between the hourglass on and off; empty when done, else why it
// failed. The file is closed before the record is stored.
std::error_code LoadFrom(const NativePath& path, const QString& trimmed, AppState& app,
                         FileOps& ops) {
    SettingsReader reader;
    {
        std::error_code error;
        const std::unique_ptr<QIODevice> file = ops.OpenForReading(path, error);
        if (!file) return error;
        if ((error = ReadRecord(*file, reader))) return error;
    }
    DiceSettings& record = reader.Record();
    record.Name = ShownText(trimmed).toStdString();
    app.CurrentSettings = std::move(record);
    return {};
}

// The failure path and the pointer around one save or load. A failure tells the message with
// its reason on a line of its own below it.
template <typename Steps>
std::int16_t Guarded(UserFeedback& feedback, const QString& failedMessage,
                     const QString& busyMessage, const char* what, const QString& name,
                     Steps steps) {
    feedback.SetBusy(true);
    std::error_code error;
    try {
        error = steps();
    } catch (const std::bad_alloc&) {
        error = std::make_error_code(std::errc::not_enough_memory);
    } catch (const std::exception& failure) {  // a fault of the program: 16-bit overflow
        qCWarning(lcSettingsFile) << what << name << "failed:" << failure.what();
        error = make_error_code(Problem::Unexpected);
    }
    feedback.SetBusy(false);
    if (!error) return kStatusOk;
    const QString reason = ReasonOf(error);
    qCWarning(lcSettingsFile) << what << name << "failed:" << reason;
    const QString& message =
        error == make_error_code(Problem::SavesBusy) ? busyMessage : failedMessage;
    feedback.Tell(message + QStringLiteral("\r\n") + reason);
    return kStatusFailed;
}

// The label of face line face, up to and with the space after its '='.
QByteArray FaceLabel(int face) {
    return QStringLiteral("Line%1:img%2 = ")
        .arg(TwoDigits(kFirstFaceLine + face), TwoDigits(face))
        .toLatin1();
}

std::error_code Encode(const DiceSettings& settings, QByteArray& bytes) {
    QString head;
    const auto values = NumberValues(settings);
    for (int i = 0; i < kNumberLines; ++i) {
        head += NumberLabels()[static_cast<std::size_t>(i)];
        head += NumberText(values[static_cast<std::size_t>(i)]);
        head += QStringLiteral("\r\n");
    }
    head += QStringLiteral("Line08:未使用 =\r\n");     // untranslated: file bytes
    head += QStringLiteral("Line09:未使用 =\r\n");     // untranslated: file bytes
    bytes = EncodeCp932(head).value_or(QByteArray());  // the labels are code page 932
    for (int face = 0; face < kFaceValues; ++face) {
        const std::optional<QString> icon =
            FromUtf8Exactly(settings.FaceIcon[static_cast<std::size_t>(face)]);
        if (!icon) return make_error_code(Problem::FaceNameNotWritable);
        const QString trimmed = TrimSpaces(*icon);
        if (!IsWritableFaceName(trimmed)) return make_error_code(Problem::FaceNameNotWritable);
        const QByteArray name = EncodeCp932(trimmed).value_or(QByteArray());
        const QByteArray label = FaceLabel(face);
        // The reader refuses a longer line, and the file would be lost to the next load.
        if (label.size() + name.size() > kMaxLineBytes) {
            return make_error_code(Problem::LineTooLong);
        }
        bytes += label;
        bytes += name;
        bytes += "\r\n";
    }
    // What is written must load: the reader itself has the last word.
    SettingsReader reader;
    if (reader.Feed(bytes) || reader.Finish()) return make_error_code(Problem::WouldNotLoad);
    return {};
}

}  // namespace

std::optional<QByteArray> EncodeSettingsFile(const DiceSettings& settings) {
    QByteArray bytes;
    if (Encode(settings, bytes)) return std::nullopt;
    return bytes;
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
    SettingsReader reader;
    if (reader.Feed(bytes) || reader.Finish()) return std::nullopt;
    return std::move(reader.Record());
}

std::int16_t SaveDiceFile(const QString& name, AppState& app, const ProgramFolder& folder,
                          UserFeedback& feedback, FileOps& ops) {
    return Guarded(feedback, SaveFailedMessage(), SaveBusyMessage(), "saving", name,
                   [&] { return SaveSteps(name, app, folder, feedback, ops); });
}

std::int16_t LoadDiceFile(const QString& name, AppState& app, const ProgramFolder& folder,
                          UserFeedback& feedback, FileOps& ops) {
    return Guarded(feedback, LoadFailedMessage(), LoadFailedMessage(), "loading", name, [&] {
        const QString trimmed = TrimSpaces(name);
        if (const std::optional<NativePath> path = folder.FindDatFile(trimmed)) {
            return LoadFrom(*path, trimmed, app, ops);
        }
        // Nothing answers to the name: the system tells why of the name's own spelling (no such
        // file, a name too long).
        const std::optional<NativePath> own =
            IsPortableName(trimmed) ? ChildPath(NativeOf(folder.DatDir()), trimmed.toUtf8(), ".sai")
                                    : std::nullopt;
        if (!own) return make_error_code(Problem::NameNotPortable);
        return LoadFrom(*own, trimmed, app, ops);
    });
}

std::int16_t LoadDiceFile(const ListedFile& entry, AppState& app, const ProgramFolder& folder,
                          UserFeedback& feedback, FileOps& ops) {
    return Guarded(
        feedback, LoadFailedMessage(), LoadFailedMessage(), "loading", ShownText(entry.name),
        [&] { return LoadFrom(folder.DatFileOf(entry), TrimSpaces(entry.name), app, ops); });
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

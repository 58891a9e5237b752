#include "settings_file.h"

#include <QFileInfo>
#include <array>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "cp932.h"
#include "files_logging.h"

namespace velmora::files {

namespace {

constexpr int kLineCount = 30;
constexpr int kNumberLines = 7;  // lines 1..7
constexpr int kFirstFaceLine = 10;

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

// Collects the lines of a byte stream: CR LF, a lone LF and a lone CR each end a line. Line ends
// are ASCII and never a trail byte in code page 932, so cutting bytes here is exact.
class LineCollector {
  public:
    void Feed(QByteArrayView bytes) {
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
            current_.append(bytes.sliced(i, end - i));
            if (end == bytes.size()) return;
            afterCr_ = bytes[end] == '\r';
            lines_.push_back(std::exchange(current_, {}));
            i = end + 1;
        }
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
    const std::optional<QString> text = DecodeCp932(joined);
    if (!text) return std::nullopt;
    const QStringList lines = text->split(u'\n');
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
            record.FaceIcon[static_cast<std::size_t>(face)] =
                TrimSpaces(ValueOf(line)).toStdString();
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

// The save itself, between the hourglass on and off; false leads to the failure message.
bool SaveSteps(const QString& name, AppState& app, const ProgramFolder& folder,
               UserFeedback& feedback, FileOps& ops) {
    const QString trimmed = TrimSpaces(name);
    const QString target = folder.DatFile(trimmed);
    const QString temp = folder.TempFile();
    // A name that would leave dat or not be portable is never looked up, so never asked about.
    const bool saveName = IsSaveName(trimmed);

    if (saveName && FileExists(target) && !feedback.AskOkCancel(OverwriteQuestion())) {
        return false;
    }

    const std::optional<QByteArray> bytes = EncodeSettingsFile(app.CurrentSettings);
    if (!bytes) return false;  // nothing is written with substitute characters
    if (!ops.WriteNewFile(temp, *bytes)) return false;

    // The copy step: the target changes only by one rename of the complete, flushed file.
    if (!saveName) return false;
    if (FileExists(target) && !ops.IsWritableFile(target)) return false;  // read-only, in use
    switch (ops.RenameOver(temp, target)) {
        case FileOps::RenameResult::Done:
            break;
        case FileOps::RenameResult::Unsupported:
            if (!ops.CopyOver(temp, target)) return false;
            break;
        case FileOps::RenameResult::Failed:
            return false;
    }
    // After a rename nothing is left to delete; a failure here still fails the save, with the
    // target already new.
    if (!ops.RemoveFile(temp)) return false;

    app.CurrentSettings.Name = trimmed.toStdString();
    return true;
}

// The load itself, between the hourglass on and off; false leads to the failure message. The file
// is closed on every way out by the device's destruction, before the caller restores the pointer.
bool LoadSteps(const QString& name, AppState& app, const ProgramFolder& folder, FileOps& ops) {
    const QString trimmed = TrimSpaces(name);
    if (!IsPortableName(trimmed)) return false;
    const QString path = folder.DatFile(trimmed);
    // Only a regular file is opened: a pipe or device under that name would block the read.
    if (!FileExists(path) || !QFileInfo(path).isFile()) return false;

    LineCollector collector;
    {
        const std::unique_ptr<QIODevice> file = ops.OpenForReading(path);
        if (!file) return false;
        std::array<char, 4096> buffer{};
        while (!collector.Full()) {
            const qint64 n = file->read(buffer.data(), static_cast<qint64>(buffer.size()));
            if (n < 0) return false;
            if (n == 0) break;
            collector.Feed(QByteArrayView(buffer.data(), n));
        }
        collector.Finish();
    }

    std::optional<DiceSettings> record = ParseLines(collector.Lines());
    if (!record) return false;
    record->Name = trimmed.toStdString();
    app.CurrentSettings = std::move(*record);
    return true;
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
        if (!icon || icon->contains(u'\r') || icon->contains(u'\n')) return std::nullopt;
        text += QStringLiteral("Line") + TwoDigits(kFirstFaceLine + face) + QStringLiteral(":img") +
                TwoDigits(face) + QStringLiteral(" = ") + TrimSpaces(*icon) + kCrLf;
    }
    return EncodeCp932(text);
}

std::optional<DiceSettings> DecodeSettingsFile(const QByteArray& bytes) {
    LineCollector collector;
    collector.Feed(bytes);
    collector.Finish();
    return ParseLines(collector.Lines());
}

std::int16_t SaveDiceFile(const QString& name, AppState& app, const ProgramFolder& folder,
                          UserFeedback& feedback, FileOps& ops) {
    feedback.SetBusy(true);
    bool saved = false;
    try {
        saved = SaveSteps(name, app, folder, feedback, ops);
    } catch (const std::exception& error) {  // 16-bit overflow, a bad split, no memory
        qCWarning(lcFiles) << "saving" << name << "failed:" << error.what();
        saved = false;
    }
    feedback.SetBusy(false);
    if (!saved) {
        feedback.Tell(SaveFailedMessage());
        return kStatusFailed;
    }
    return kStatusOk;
}

std::int16_t LoadDiceFile(const QString& name, AppState& app, const ProgramFolder& folder,
                          UserFeedback& feedback, FileOps& ops) {
    feedback.SetBusy(true);
    bool loaded = false;
    try {
        loaded = LoadSteps(name, app, folder, ops);
    } catch (const std::exception& error) {  // 16-bit overflow, a bad split, no memory
        qCWarning(lcFiles) << "loading" << name << "failed:" << error.what();
        loaded = false;
    }
    feedback.SetBusy(false);
    if (!loaded) {
        feedback.Tell(LoadFailedMessage());
        return kStatusFailed;
    }
    return kStatusOk;
}

std::int16_t SaveDiceFile(const QString& name, AppState& app, const ProgramFolder& folder,
                          UserFeedback& feedback) {
    return SaveDiceFile(name, app, folder, feedback, RealFileOps());
}

std::int16_t LoadDiceFile(const QString& name, AppState& app, const ProgramFolder& folder,
                          UserFeedback& feedback) {
    return LoadDiceFile(name, app, folder, feedback, RealFileOps());
}

}  // namespace velmora::files

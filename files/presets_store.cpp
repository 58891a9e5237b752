// SPDX-License-Identifier: MIT
#include "files/presets_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "core/notation.h"
#include "files/files_logging.h"
#include "files/problems.h"
#include "files/safe_replace.h"

namespace velmora::files {

Q_LOGGING_CATEGORY(lcPresetsStore, "velmora.files.presets")

namespace {

const char kPresetsHeader[] = "# Velmora presets: a name, a tab, an expression\n";

// How much of a file one read asks for.
constexpr qint64 kReadChunkBytes = 64 * 1024;

// The longest history line that can be an expression: every character in four bytes of UTF-8.
constexpr qsizetype kMaxHistoryLineBytes = static_cast<qsizetype>(notation::kMaxLength) * 4;

// A file's lines, each with its line end as it stands (the last one may have none).
struct RawLines {
    std::vector<QByteArray> lines;
    bool missing = false;
    std::error_code error;  // why it could not be read whole
};

// bytes as lines, each with its line end as it stands (the last one may have none).
std::vector<QByteArray> SplitLines(QByteArrayView bytes) {
    std::vector<QByteArray> lines;
    for (qsizetype end = bytes.indexOf('\n'); end >= 0; end = bytes.indexOf('\n')) {
        lines.push_back(bytes.first(end + 1).toByteArray());
        bytes = bytes.sliced(end + 1);
    }
    if (!bytes.isEmpty()) lines.push_back(bytes.toByteArray());
    return lines;
}

// The lines of path, no more than maxBytes in all: a larger file fails at once by its size, or
// when it outgrows that while being read.
RawLines ReadLines(const QString& path, FileOps& ops, qint64 maxBytes) {
    RawLines raw;
    const std::unique_ptr<QIODevice> file = ops.OpenForReading(NativeOf(path), raw.error);
    if (!file) {
        raw.missing = raw.error == std::errc::no_such_file_or_directory;
        if (raw.missing) raw.error = {};
        return raw;
    }
    const std::optional<QByteArray> bytes = ReadBounded(*file, maxBytes, raw.error);
    if (!bytes) {
        if (raw.error == std::errc::file_too_large)
            raw.error = make_error_code(Problem::PresetsTooLarge);
        return raw;
    }
    raw.lines = SplitLines(*bytes);
    return raw;
}

// A line without its end: LF, or CR LF.
QByteArrayView ContentOf(QByteArrayView line) {
    if (line.endsWith('\n')) line.chop(1);
    if (line.endsWith('\r')) line.chop(1);
    return line;
}

QByteArrayView EndOf(QByteArrayView line) {
    return line.sliced(ContentOf(line).size());
}

// bytes as text, or empty when they are no UTF-8.
std::optional<QString> DecodeUtf8(QByteArrayView bytes) {
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decode(bytes);
    if (decode.hasError()) return std::nullopt;
    return text;
}

bool FitsOnALine(const QString& text) {
    return !text.isEmpty() && !text.contains(u'\n') && !text.contains(u'\r') &&
           !text.contains(u'\t');
}

qsizetype CharacterCount(const QString& text) {
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!(text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate())) ++count;
    }
    return count;
}

QString FoldedName(const QString& name) {
    return name.toCaseFolded();
}

// The preset a line's content holds, or empty when it holds none by itself (a duplicate name is
// judged by the caller).
std::optional<Preset> EntryOf(QByteArrayView content) {
    const std::optional<QString> line = DecodeUtf8(content);
    if (!line) return std::nullopt;
    const qsizetype tab = line->indexOf(u'\t');
    if (tab < 0) return std::nullopt;
    Preset preset{line->left(tab).trimmed(), line->mid(tab + 1).trimmed()};
    if (PresetNameProblem(preset.name) || !FitsOnALine(preset.expression)) return std::nullopt;
    return preset;
}

QByteArray EntryBytes(const Preset& preset, QByteArrayView end) {
    return preset.name.toUtf8() + '\t' + preset.expression.toUtf8() + end.toByteArray();
}

// The presets file as lines, and which of them are the entries read.
class PresetsDocument {
  public:
    explicit PresetsDocument(std::vector<QByteArray> lines) : lines_(std::move(lines)) { Parse(); }

    // The file of a first use: the comment that says what the file is, and the shipped presets.
    static PresetsDocument Shipped() {
        std::vector<QByteArray> lines{QByteArray(kPresetsHeader)};
        for (const Preset& preset : ShippedPresets()) lines.push_back(EntryBytes(preset, "\n"));
        return PresetsDocument(std::move(lines));
    }

    const PresetsRead& Read() const { return read_; }

    // The entry of that name, or -1.
    int Find(const QString& name) const {
        for (std::size_t i = 0; i < read_.presets.size(); ++i) {
            if (SamePresetName(read_.presets[i].name, name)) return static_cast<int>(i);
        }
        return -1;
    }
    const Preset& Entry(int entry) const { return read_.presets[static_cast<std::size_t>(entry)]; }

    // Entry entry becomes preset, on its own line with that line's end.
    void Replace(int entry, const Preset& preset) {
        QByteArray& line = lines_[LineOf(entry)];
        line = EntryBytes(preset, EndOf(line));
        Parse();
    }
    void Append(const Preset& preset) {
        // A last line without its end gets one, so that the new entry is a line of its own.
        if (!lines_.empty() && !lines_.back().endsWith('\n')) lines_.back() += '\n';
        lines_.push_back(EntryBytes(preset, "\n"));
        Parse();
    }
    // Takes entry away, and the lines skipped as repeats of its name, which would show in its
    // place at the next read.
    void Remove(int entry) {
        std::vector<std::size_t> lines = repeats_[static_cast<std::size_t>(entry)];
        lines.push_back(LineOf(entry));
        Erase(std::move(lines));
    }
    // Takes away the repeats of entry's name alone, before the entry takes another name.
    void RemoveRepeats(int entry) { Erase(repeats_[static_cast<std::size_t>(entry)]); }

    QByteArray Bytes() const {
        QByteArray bytes;
        qsizetype size = 0;
        for (const QByteArray& line : lines_) size += line.size();
        bytes.reserve(size);
        for (const QByteArray& line : lines_) bytes += line;
        return bytes;
    }

  private:
    std::size_t LineOf(int entry) const { return entryLines_[static_cast<std::size_t>(entry)]; }

    void Erase(std::vector<std::size_t> lines) {
        std::sort(lines.begin(), lines.end(), std::greater<>());
        for (const std::size_t line : lines) {
            lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(line));
        }
        Parse();
    }

    void Parse() {
        read_ = PresetsRead{};
        entryLines_.clear();
        repeats_.clear();
        QHash<QString, std::size_t> entryOfName;
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            const QByteArrayView content = ContentOf(lines_[i]);
            if (content.trimmed().isEmpty() || content.startsWith('#')) continue;
            std::optional<Preset> preset = EntryOf(content);
            const auto same =
                preset ? entryOfName.constFind(FoldedName(preset->name)) : entryOfName.constEnd();
            if (!preset || same != entryOfName.constEnd()) {
                if (preset) repeats_[*same].push_back(i);
                read_.skipped.push_back(static_cast<int>(i + 1));
                continue;
            }
            entryOfName.insert(FoldedName(preset->name), read_.presets.size());
            read_.presets.push_back(std::move(*preset));
            entryLines_.push_back(i);
            repeats_.emplace_back();
        }
    }

    std::vector<QByteArray> lines_;
    PresetsRead read_;
    std::vector<std::size_t> entryLines_;  // the line of each entry of read_.presets
    // For each entry, the lines further down that would be entries of its name but for it.
    std::vector<std::vector<std::size_t>> repeats_;
};

std::error_code EntryProblem(const Preset& preset) {
    if (std::error_code problem = PresetNameProblem(preset.name)) return problem;
    if (!FitsOnALine(preset.expression)) return make_error_code(Problem::WouldNotLoad);
    return {};
}

Preset Trimmed(const Preset& preset) {
    return {preset.name.trimmed(), preset.expression.trimmed()};
}

// A history line as an expression, or empty when it is none.
std::optional<QString> HistoryEntryOf(QByteArrayView content) {
    if (content.size() > kMaxHistoryLineBytes) return std::nullopt;
    std::optional<QString> text = DecodeUtf8(content);
    if (!text) return std::nullopt;
    *text = text->trimmed();
    if (!FitsOnALine(*text) ||
        CharacterCount(*text) > static_cast<qsizetype>(notation::kMaxLength)) {
        return std::nullopt;
    }
    return text;
}

// The expressions of the history file, newest first: read as a stream up to the kHistoryLength-th
// good line, holding no more than one line of at most kMaxHistoryLineBytes besides them. Empty
// with why set when the file cannot be read; a missing one is an empty history.
QStringList ReadHistoryFile(const QString& path, FileOps& ops, std::error_code& why) {
    QStringList history;
    const std::unique_ptr<QIODevice> file = ops.OpenForReading(NativeOf(path), why);
    if (!file) {
        if (why == std::errc::no_such_file_or_directory) why = {};
        return history;
    }
    std::array<char, kReadChunkBytes> buffer{};
    QByteArray current;
    bool tooLong = false;  // the current line has outgrown every expression already
    const auto take = [&] {
        if (!tooLong) {
            // Newest first: of two copies the earlier line is the later typing.
            const std::optional<QString> text = HistoryEntryOf(ContentOf(current));
            if (text && !history.contains(*text)) history.append(*text);
        }
        current.clear();
        tooLong = false;
    };
    qint64 total = 0;
    while (history.size() < kHistoryLength && total <= kMaxPresetsFileBytes) {
        const qint64 n = file->read(buffer.data(), kReadChunkBytes);
        if (n < 0) {
            why = std::make_error_code(std::errc::io_error);
            return {};
        }
        if (n == 0) {
            if (!current.isEmpty()) take();
            break;
        }
        total += n;
        QByteArrayView bytes(buffer.data(), static_cast<qsizetype>(n));
        while (!bytes.isEmpty() && history.size() < kHistoryLength) {
            const qsizetype end = bytes.indexOf('\n');
            const QByteArrayView piece = end < 0 ? bytes : bytes.first(end);
            if (!tooLong) {
                current.append(piece);
                if (current.size() > kMaxHistoryLineBytes + 1) {  // room for the CR of a CR LF
                    tooLong = true;
                    current.clear();
                }
            }
            if (end < 0) break;
            take();
            bytes = bytes.sliced(end + 1);
        }
    }
    return history;
}

QByteArray HistoryBytes(const QStringList& history) {
    QByteArray bytes;
    for (const QString& text : history.mid(0, kHistoryLength)) {
        if (HistoryEntryOf(text.toUtf8())) bytes += text.toUtf8() + '\n';
    }
    return bytes;
}

}  // namespace

QString PresetsFile(const ProgramFolder& folder) {
    return QDir(folder.DataRoot()).filePath(QStringLiteral("presets.txt"));
}

QString ExpressionHistoryFile(const ProgramFolder& folder) {
    return QDir(folder.DataRoot()).filePath(QStringLiteral("notation-history.txt"));
}

std::vector<Preset> ShippedPresets() {
    // Named in the face's language as the file is first written; the names are the user's then.
    const auto named = [](const char* name, const char* expression) {
        return Preset{QCoreApplication::translate("Presets", name),
                      QString::fromLatin1(expression)};
    };
    return {
        named(QT_TRANSLATE_NOOP("Presets", "有利"), "2d20kh1"),
        named(QT_TRANSLATE_NOOP("Presets", "不利"), "2d20kl1"),
        named(QT_TRANSLATE_NOOP("Presets", "能力値"), "4d6kh3"),
        named(QT_TRANSLATE_NOOP("Presets", "ファッジ"), "4dF"),
        named(QT_TRANSLATE_NOOP("Presets", "パーセンタイル"), "d%"),
    };
}

std::error_code PresetNameProblem(const QString& name) {
    if (name.isEmpty()) return make_error_code(Problem::PresetNameEmpty);
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            return make_error_code(Problem::PresetNameControl);
        }
    }
    if (CharacterCount(name) > kMaxPresetNameLength) {
        return make_error_code(Problem::PresetNameTooLong);
    }
    return {};
}

bool SamePresetName(const QString& a, const QString& b) {
    return FoldedName(a) == FoldedName(b);
}

PresetsRead ParsePresets(QByteArrayView bytes) {
    return PresetsDocument(SplitLines(bytes)).Read();
}

QStringList WithTyped(QStringList history, const QString& text) {
    history.removeAll(text);
    history.prepend(text);
    while (history.size() > kHistoryLength) history.removeLast();
    return history;
}

PresetsStore::PresetsStore(ProgramFolder folder, FileOps& ops)
    : folder_(std::move(folder)), ops_(ops) {}

const PresetsRead& PresetsStore::Reload() {
    RawLines raw = ReadLines(PresetsFile(folder_), ops_, kMaxPresetsFileBytes);
    if (raw.error) {
        qCWarning(lcPresetsStore) << "cannot read" << PresetsFile(folder_) << ":"
                                  << ReasonOf(raw.error);
        current_ = PresetsRead{};
        current_.unreadable = raw.error;
    } else if (raw.missing) {
        current_ = PresetsRead{};
        current_.missing = true;
    } else {
        current_ = PresetsDocument(std::move(raw.lines)).Read();
    }
    return current_;
}

template <typename Apply>
std::error_code PresetsStore::Change(Apply apply) {
    const QString path = PresetsFile(folder_);
    QDir().mkpath(folder_.DataRoot());
    std::optional<PresetsRead> written;
    const std::error_code error = ReplaceFile(
        folder_, BesideItself(path),
        [&](QByteArray& bytes) -> std::error_code {
            // What is on disk now, other copies' changes included, is what this change applies to.
            RawLines raw = ReadLines(path, ops_, kMaxPresetsFileBytes);
            if (raw.error) {
                current_ = PresetsRead{};
                current_.unreadable = raw.error;
                return raw.error;  // what could not be read is never written over
            }
            PresetsDocument document =
                raw.missing ? PresetsDocument::Shipped() : PresetsDocument(std::move(raw.lines));
            current_ = document.Read();
            current_.missing = raw.missing;
            if (std::error_code refused = apply(document)) return refused;
            bytes = document.Bytes();
            written = document.Read();
            return {};
        },
        ops_);
    if (!error && written) current_ = std::move(*written);
    if (error) qCWarning(lcPresetsStore) << "presets not changed:" << ReasonOf(error);
    return error;
}

std::error_code PresetsStore::KeepShipped() {
    if (!Reload().missing) return {};
    // Written again as it is where another copy made the file meanwhile.
    return Change([](PresetsDocument&) { return std::error_code(); });
}

std::error_code PresetsStore::Save(const Preset& preset) {
    const Preset entry = Trimmed(preset);
    if (std::error_code problem = EntryProblem(entry)) return problem;
    return Change([&](PresetsDocument& document) {
        const int same = document.Find(entry.name);
        if (same >= 0) {
            document.Replace(same, entry);
        } else {
            document.Append(entry);
        }
        return std::error_code();
    });
}

std::error_code PresetsStore::Rename(const QString& from, const QString& to) {
    const QString name = to.trimmed();
    if (std::error_code problem = PresetNameProblem(name)) return problem;
    return Change([&](PresetsDocument& document) {
        const int entry = document.Find(from.trimmed());
        if (entry < 0) return make_error_code(Problem::PresetGone);
        const int taken = document.Find(name);
        if (taken >= 0 && taken != entry) return make_error_code(Problem::PresetNameTaken);
        // Under the same name in other letters the repeats stay hidden behind it.
        if (taken < 0) document.RemoveRepeats(entry);
        document.Replace(entry, {name, document.Entry(entry).expression});
        return std::error_code();
    });
}

std::error_code PresetsStore::Remove(const QString& name) {
    return Change([&](PresetsDocument& document) {
        const int entry = document.Find(name.trimmed());
        if (entry >= 0) document.Remove(entry);
        return std::error_code();
    });
}

QStringList PresetsStore::ReadHistory() const {
    std::error_code why;
    QStringList history = ReadHistoryFile(ExpressionHistoryFile(folder_), ops_, why);
    if (why) {
        qCWarning(lcPresetsStore) << "cannot read" << ExpressionHistoryFile(folder_) << ":"
                                  << ReasonOf(why);
    }
    return history;
}

std::error_code PresetsStore::AddTyped(const QString& text, QStringList& history) {
    const QString typed = text.trimmed();
    if (!HistoryEntryOf(typed.toUtf8())) return make_error_code(Problem::WouldNotLoad);
    const QString path = ExpressionHistoryFile(folder_);
    QDir().mkpath(folder_.DataRoot());
    QStringList written;
    const std::error_code error = ReplaceFile(
        folder_, BesideItself(path),
        [&](QByteArray& bytes) {
            std::error_code why;
            written = WithTyped(ReadHistoryFile(path, ops_, why), typed);
            if (!why) bytes = HistoryBytes(written);
            return why;
        },
        ops_);
    if (error) {
        qCWarning(lcPresetsStore) << "the expressions typed could not be kept:" << ReasonOf(error);
        return error;
    }
    history = std::move(written);
    return {};
}

}  // namespace velmora::files

#include "program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <algorithm>
#include <limits>

namespace velmora::files {

namespace {

// Qt paths use '/' on every platform and turn it into the native separator at the system call.
QString Join(const QString& root, const QString& tail) {
    if (root.endsWith(u'/')) return root + tail;
    return root + u'/' + tail;
}

QString TwoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QChar(u'0'));
}

bool IsBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

}  // namespace

ProgramFolder::ProgramFolder(QString root) : root_(QDir::cleanPath(root)) {}

ProgramFolder ProgramFolder::OfExecutable() {
    return ProgramFolder(QCoreApplication::applicationDirPath());
}

QString ProgramFolder::DatDir() const {
    return Join(root_, QStringLiteral("dat"));
}
QString ProgramFolder::IconsDir() const {
    return Join(root_, QStringLiteral("icons"));
}

QString ProgramFolder::DatFile(const QString& name) const {
    return DatDir() + u'/' + name + QStringLiteral(".sai");
}

QString ProgramFolder::IconFile(const QString& name) const {
    return IconsDir() + u'/' + name + QStringLiteral(".ico");
}

QString ProgramFolder::NumberedIconFile(int face) const {
    return IconFile(QStringLiteral("sai") + TwoDigits(face));
}

QString ProgramFolder::TempFile() const {
    return Join(root_, QStringLiteral("temp"));
}

std::optional<QString> ProgramFolder::ContainedIconFile(const QString& name) const {
    if (!IsPortableName(name)) return std::nullopt;
    return IconFile(name);
}

std::optional<QString> ProgramFolder::ContainedDatFile(const QString& name) const {
    if (!IsPortableName(name)) return std::nullopt;
    return DatFile(name);
}

bool IsPortableName(const QString& name) {
    if (name == u"." || name == u"..") return false;
    for (QChar c : name) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F)) return false;
        switch (u) {
            case u'/':
            case u'\\':
            case u':':
            case u'*':
            case u'?':
            case u'"':
            case u'<':
            case u'>':
            case u'|':
                return false;
            default:
                break;
        }
    }
    return true;
}

QString TrimSpaces(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == u' ') ++first;
    while (last > first && text[last - 1] == u' ') --last;
    return text.mid(first, last - first);
}

bool FileExists(const QString& path) {
    // A NUL would cut the path short at the system call, so such a path names nothing.
    if (path.isEmpty() || path.contains(u'*') || path.contains(u'?') || path.contains(QChar(0))) {
        return false;
    }
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

std::int16_t ToInteger(const QString& text) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && IsBlank(text[i])) ++i;

    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }

    // Whole part, saturated well above the 16-bit range so long digit runs cannot overflow.
    constexpr std::int32_t kSaturated = 1'000'000;
    std::int32_t whole = 0;
    int digits = 0;
    auto isDigit = [&](qsizetype k) { return k < n && text[k] >= u'0' && text[k] <= u'9'; };
    while (isDigit(i)) {
        whole = std::min(kSaturated, whole * 10 + (text[i].unicode() - u'0'));
        ++digits;
        ++i;
    }

    // Fraction: only its first digit and whether anything non-zero follows decide the rounding.
    int firstFraction = 0;
    bool restNonZero = false;
    if (i < n && text[i] == u'.') {
        ++i;
        if (isDigit(i)) {
            firstFraction = text[i].unicode() - u'0';
            ++digits;
            ++i;
        }
        while (isDigit(i)) {
            restNonZero = restNonZero || text[i] != u'0';
            ++i;
        }
    }
    if (digits == 0) return 0;

    while (i < n && IsBlank(text[i])) ++i;
    if (i != n) return 0;

    // Round half to even on the magnitude; the rule is symmetric, so the sign comes after.
    const bool aboveHalf = firstFraction > 5 || (firstFraction == 5 && restNonZero);
    const bool exactHalf = firstFraction == 5 && !restNonZero;
    if (aboveHalf || (exactHalf && whole % 2 == 1)) ++whole;

    const std::int32_t value = negative ? -whole : whole;
    if (value < std::numeric_limits<std::int16_t>::min() ||
        value > std::numeric_limits<std::int16_t>::max()) {
        return 0;
    }
    return static_cast<std::int16_t>(value);
}

void SplitText(const QString& text, QChar sep, std::vector<QString>& parts, std::int16_t& count) {
    // Positions count from 1 and are 16-bit, as is count.
    constexpr qsizetype kMaxPosition = std::numeric_limits<std::int16_t>::max();
    auto find = [&](qsizetype last) -> qsizetype {
        const qsizetype index = text.indexOf(sep, last);  // 0-based from position last + 1
        if (index < 0) return 0;
        if (index + 1 > kMaxPosition) throw SplitError("separator beyond position 32767");
        return index + 1;
    };
    auto store = [&](qsizetype from, qsizetype to) {  // positions from..to-1, 1-based
        if (static_cast<std::size_t>(count) >= parts.size()) {
            throw SplitError("no slot for piece " + std::to_string(count));
        }
        parts[static_cast<std::size_t>(count)] = text.mid(from - 1, to - from);
        if (count == std::numeric_limits<std::int16_t>::max()) {
            throw SplitError("more than 32767 pieces");
        }
        ++count;
    };

    count = 0;
    qsizetype last = 0;
    qsizetype pos = find(last);
    while (pos != 0) {
        store(last + 1, pos);
        last = pos;
        pos = find(last);
    }
    store(last + 1, text.size() + 1);
}

QStringList ListFolder(const QString& dir, const QString& suffix) {
#ifdef Q_OS_WIN
    constexpr Qt::CaseSensitivity kFileSystemCase = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity kFileSystemCase = Qt::CaseSensitive;
#endif
    QStringList names;
    // Hidden files count: on Linux ".sai" itself is one, and it lists as the empty name.
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QString fileName = it.fileName();
        if (fileName == u"." || fileName == u".." || !fileName.endsWith(suffix, kFileSystemCase)) {
            continue;
        }
        names.append(fileName.chopped(suffix.size()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace velmora::files

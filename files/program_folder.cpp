// SPDX-License-Identifier: MIT
#include "files/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "files/cp932.h"
#include "files/text_helpers.h"

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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

enum class EntryKind { None, Regular, Other };

// What path names, links followed; a dangling link is Other.
EntryKind KindOf(const NativePath& path) {
#if defined(Q_OS_UNIX)
    struct stat info {};
    if (::stat(path.constData(), &info) == 0) {
        return S_ISREG(info.st_mode) ? EntryKind::Regular : EntryKind::Other;
    }
    return ::lstat(path.constData(), &info) == 0 ? EntryKind::Other : EntryKind::None;
#else
    const QFileInfo info(QFile::decodeName(path));
    if (info.isFile()) return EntryKind::Regular;
    return info.exists() || info.isSymLink() ? EntryKind::Other : EntryKind::None;
#endif
}

// Whether a byte escape in a name stands for its byte: only in a face name read from a settings
// file, whose escapes were made from that file's bytes.
enum class Escapes { AreBytes, AreText };

// The spellings a name may have on the disk, in the order they are tried: UTF-8, which is how
// this program and the desktop name files, then code page 932, which is how names come out of
// archives made on Windows (and the only spelling of a name with byte escapes).
std::vector<NativePath> SpellingsIn(const QString& dir, const QString& name, const char* suffix,
                                    Escapes escapes) {
    std::vector<NativePath> paths;
    if (!IsContainedName(name)) return paths;
    const NativePath base = NativeOf(dir);
    auto add = [&](const QByteArray& bytes) {
        const std::optional<NativePath> path = ChildPath(base, bytes, suffix);
        if (path && std::find(paths.begin(), paths.end(), *path) == paths.end()) {
            paths.push_back(*path);
        }
    };
    const bool hasEscape = std::any_of(name.begin(), name.end(), IsByteEscape);
    if (!hasEscape || escapes == Escapes::AreText) add(name.toUtf8());
    if (hasEscape && escapes == Escapes::AreText) return paths;
    if (const std::optional<QByteArray> cp932 = EncodeCp932(name)) add(*cp932);
    return paths;
}

// path itself when it is a file directly in one of dirs.
NativePath InsideOneOf(const NativePath& path, const QStringList& dirs) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) return {};
    const NativePath dir = path.left(slash);
    const QByteArray base = path.mid(slash + 1);
    for (const QString& allowed : dirs) {
        if (NativeOf(QDir::cleanPath(allowed)) != dir) continue;
        if (ChildPath(dir, base, "")) return path;
    }
    return {};
}

// True when path, links followed, is there and is no folder: what a save asks about.
bool ExistsAsNonFolder(const NativePath& path) {
#if defined(Q_OS_UNIX)
    struct stat info {};
    return ::stat(path.constData(), &info) == 0 && !S_ISDIR(info.st_mode);
#else
    const QFileInfo info(QFile::decodeName(path));
    return info.exists() && !info.isDir();
#endif
}

std::optional<NativePath> FirstExisting(const std::vector<NativePath>& paths, bool regularOnly) {
    for (const NativePath& path : paths) {
        const EntryKind kind = KindOf(path);
        if (kind == EntryKind::Regular || (!regularOnly && kind == EntryKind::Other)) return path;
    }
    return std::nullopt;
}

// The file of a listed path's trimmed name: its own bytes without the spaces at their ends
// (a space is never part of a two-byte character, in UTF-8 or in code page 932), so a name is
// never spelt again from its text. The listed file itself where no regular file has that name.
NativePath TrimmedOrItself(const NativePath& listed, const char* suffix) {
    if (listed.isEmpty()) return listed;
    const qsizetype slash = listed.lastIndexOf('/');
    QByteArrayView base = QByteArrayView(listed).sliced(slash + 1);
    base.chop(static_cast<qsizetype>(std::strlen(suffix)));
    while (base.startsWith(' ')) base = base.sliced(1);
    while (base.endsWith(' ')) base.chop(1);
    const std::optional<NativePath> trimmed =
        ChildPath(listed.left(slash), base.toByteArray(), suffix);
    if (trimmed && KindOf(*trimmed) == EntryKind::Regular) return *trimmed;
    return listed;
}

}  // namespace

NativePath NativeOf(const QString& path) {
    return QFile::encodeName(path);
}

ProgramFolder::ProgramFolder(QString root) : root_(QDir::cleanPath(root)), dataRoot_(root_) {}

ProgramFolder::ProgramFolder(QString root, QString dataRoot)
    : root_(QDir::cleanPath(root)), dataRoot_(QDir::cleanPath(dataRoot)) {}

ProgramFolder ProgramFolder::OfExecutable() {
    const QString folder = ExecutableFolder();
    return ForRoot(folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder);
}

QString ProgramFolder::ExecutableFolder() {
#if defined(Q_OS_LINUX)
    // Qt decodes the executable's path as UTF-8, so other bytes would come back as U+FFFD and
    // name no folder; the kernel's link keeps them.
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    const QByteArray dir = QByteArray::fromStdString(exe.parent_path().native());
    if (dir.isValidUtf8()) return QString::fromUtf8(dir);
    static const int fd = ::open(dir.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return {};
    return QStringLiteral("/proc/self/fd/%1").arg(fd);
#else
    return QCoreApplication::applicationDirPath();
#endif
}

ProgramFolder ProgramFolder::ForRoot(const QString& root) {
    const bool portable = QFileInfo(Join(QDir::cleanPath(root), QStringLiteral("dat"))).isDir();
    return Choose(
        root, portable,
        portable ? root : QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

ProgramFolder ProgramFolder::Choose(const QString& root, bool portable, const QString& dataRoot) {
    if (portable || dataRoot.isEmpty()) return ProgramFolder(root);
    ProgramFolder folder(root, dataRoot);
    // A failure here shows later as a failed save and an empty list, each with its message.
    QDir().mkpath(folder.DatDir());
    QDir().mkpath(folder.UserIconsDir());
    return folder;
}

QString ProgramFolder::DatDir() const {
    return Join(dataRoot_, QStringLiteral("dat"));
}
QString ProgramFolder::IconsDir() const {
    return Join(root_, QStringLiteral("icons"));
}
QString ProgramFolder::UserIconsDir() const {
    return Join(dataRoot_, QStringLiteral("icons"));
}

QString ProgramFolder::DatFile(const QString& name) const {
    return DatDir() + u'/' + name + QStringLiteral(".sai");
}

QString ProgramFolder::TempFile() const {
    return Join(dataRoot_, QStringLiteral("temp"));
}

QString ProgramFolder::LockFile() const {
    return Join(dataRoot_, QStringLiteral("temp.lock"));
}

QString ProgramFolder::DatTempFile() const {
    return DatDir() + QStringLiteral("/.temp");
}

std::vector<ListedFile> ProgramFolder::ListDat() const {
    return ListFolder(DatDir(), QStringLiteral(".sai"));
}

std::vector<ListedFile> ProgramFolder::ListIcons() const {
    std::vector<ListedFile> icons = ListFolder(UserIconsDir(), QStringLiteral(".ico"));
    if (!UsesDataFolder()) return icons;
    auto fileName = [](const ListedFile& file) {
        return file.path.mid(file.path.lastIndexOf('/') + 1);
    };
    QSet<NativePath> userNames;
    for (const ListedFile& user : icons) userNames.insert(fileName(user));
    for (ListedFile& shipped : ListFolder(IconsDir(), QStringLiteral(".ico"))) {
        if (!userNames.contains(fileName(shipped))) icons.push_back(std::move(shipped));
    }
    std::stable_sort(icons.begin(), icons.end(),
                     [](const ListedFile& a, const ListedFile& b) { return a.name < b.name; });
    return icons;
}

std::optional<NativePath> ProgramFolder::FindIcon(const QString& name) const {
    // Every spelling of a name has at least a byte for each of its UTF-16 units, so a name this
    // long is no file name: nothing is built or looked up for it.
    if (name.size() + 4 > kMaxFileNameBytes) return std::nullopt;
    QStringList dirs{UserIconsDir()};
    if (UsesDataFolder()) dirs.append(IconsDir());
    for (const QString& dir : dirs) {
        if (auto path = FirstExisting(SpellingsIn(dir, name, ".ico", Escapes::AreBytes), true)) {
            return path;
        }
        // The picker answers trimmed names, so " x .ico" stands for "x" where there is no x.ico.
        if (!IsContainedName(name)) continue;
        for (const ListedFile& icon : ListFolder(dir, QStringLiteral(".ico"))) {
            if (TrimSpaces(icon.name) == name) return icon.path;
        }
    }
    return std::nullopt;
}

std::optional<NativePath> ProgramFolder::FindNumberedIcon(int face) const {
    return FindIcon(QStringLiteral("sai") + TwoDigits(face));
}

std::optional<NativePath> ProgramFolder::FindDatFile(const QString& name) const {
    return FirstExisting(SpellingsIn(DatDir(), name, ".sai", Escapes::AreText), false);
}

std::optional<SaveTarget> ProgramFolder::SaveTargetOf(const QString& name) const {
    if (const std::optional<NativePath> found = FindDatFile(name)) {
        return SaveTarget{*found, ExistsAsNonFolder(*found)};
    }
    const std::optional<NativePath> path = ChildPath(NativeOf(DatDir()), name.toUtf8(), ".sai");
    if (!path || !IsContainedName(name)) return std::nullopt;
    return SaveTarget{*path, false};
}

NativePath ProgramFolder::DatFileOf(const ListedFile& entry) const {
    return TrimmedOrItself(InsideOneOf(entry.path, {DatDir()}), ".sai");
}

NativePath ProgramFolder::IconFileOf(const ListedFile& entry) const {
    QStringList dirs{UserIconsDir()};
    if (UsesDataFolder()) dirs.append(IconsDir());
    return TrimmedOrItself(InsideOneOf(entry.path, dirs), ".ico");
}

bool ProgramFolder::RemoveDatFile(const ListedFile& entry) const {
    const NativePath path = DatFileOf(entry);
    if (path.isEmpty()) return false;
#if defined(Q_OS_UNIX)
    ::unlink(path.constData());  // the outcome is judged by what stays below
#else
    QFile::remove(QFile::decodeName(path));
#endif
    return KindOf(path) == EntryKind::None;
}

std::optional<NativePath> ChildPath(const NativePath& dir, const QByteArray& base,
                                    const char* suffix) {
    const QByteArray file = base + suffix;
    if (file.isEmpty() || file == "." || file == ".." || file.contains('/') ||
        file.contains('\0')) {
        return std::nullopt;
    }
#if defined(Q_OS_WIN)
    if (file.contains('\\')) return std::nullopt;
#endif
    return dir + '/' + file;
}

bool IsContainedName(const QString& name) {
    if (name == u"." || name == u"..") return false;
    for (QChar c : name) {
        if (c == u'/' || c == QChar(0)) return false;
#if defined(Q_OS_WIN)
        if (c == u'\\') return false;
#endif
    }
    return true;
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

bool FileExists(const QString& path) {
    // A NUL would cut the path short at the system call, so such a path names nothing.
    if (path.isEmpty() || path.contains(u'*') || path.contains(u'?') || path.contains(QChar(0))) {
        return false;
    }
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

std::vector<ListedFile> ListFolder(const QString& dir, const QString& suffix) {
    // std::filesystem hands out names as the bytes they are; QDir would decode them as UTF-8 and
    // lose every name that is not.
    std::vector<ListedFile> files;
    const QByteArray nativeSuffix = suffix.toUtf8();
    std::error_code error;
    const std::filesystem::path folder(NativeOf(dir).toStdString());
    for (auto it = std::filesystem::directory_iterator(folder, error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        std::error_code kindError;
        if (!it->is_regular_file(kindError)) continue;
        const QByteArray fileName = QByteArray::fromStdString(it->path().filename().native());
        if (fileName == "." || fileName == ".." || !fileName.endsWith(nativeSuffix)) continue;
        files.push_back(ListedFile{NameOfFileBytes(fileName.chopped(nativeSuffix.size())),
                                   QByteArray::fromStdString(it->path().native())});
    }
    std::sort(files.begin(), files.end(), [](const ListedFile& a, const ListedFile& b) {
        return a.name < b.name || (a.name == b.name && a.path < b.path);
    });
    return files;
}

}  // namespace velmora::files

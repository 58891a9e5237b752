// SPDX-License-Identifier: MIT
#include "files/file_ops.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "files/files_logging.h"

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <io.h>
#endif

namespace velmora::files {

Q_LOGGING_CATEGORY(lcFileOps, "velmora.files.ops")

namespace {

#if defined(Q_OS_UNIX)
// Flushes the folder's entries, which is where a rename lives.
bool SyncFolderOf(const QString& path) {
    const NativePath dir = NativeOf(QFileInfo(path).absolutePath());
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    errno = error;  // for the caller's message
    return synced;
}

// The write bit of the class this user falls in; root counts as the owner of every file.
bool ModeLetsWrite(const struct stat& info) {
    const uid_t user = ::geteuid();
    if (user == 0 || user == info.st_uid) return (info.st_mode & S_IWUSR) != 0;
    if (::getegid() == info.st_gid) return (info.st_mode & S_IWGRP) != 0;
    gid_t groups[256];
    const int count = ::getgroups(256, groups);
    for (int i = 0; i < count; ++i) {
        if (groups[i] == info.st_gid) return (info.st_mode & S_IWGRP) != 0;
    }
    return (info.st_mode & S_IWOTH) != 0;
}

// Opens path for reading only when it is a regular file, judged before the opening; -1 with
// why otherwise. The file opened must be the one judged, so nothing swapped in between is read.
int OpenRegular(const NativePath& path, std::error_code& why) {
    struct stat judged {};
    if (::stat(path.constData(), &judged) != 0) {
        why = LastSystemError();
        return -1;
    }
    if (!S_ISREG(judged.st_mode)) {
        why = S_ISDIR(judged.st_mode) ? std::make_error_code(std::errc::is_a_directory)
                                      : make_error_code(Problem::NotARegularFile);
        return -1;
    }
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        why = LastSystemError();
        return -1;
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != judged.st_dev ||
        opened.st_ino != judged.st_ino) {
        ::close(fd);
        why = make_error_code(Problem::NotARegularFile);
        return -1;
    }
    return fd;
}

// A lock file that no other user can open: this user's own regular file, no bits for group or
// others. Anything else under the name is no lock of this user's saves.
bool IsOwnLockFile(const struct stat& info) {
    return S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// How often the lock file may be found replaced before a save gives up: each time another
// process removed or made it between two looks, which a handful of copies cannot keep doing.
constexpr int kLockFileTries = 16;

// The lock file opened for reading and writing, made anew (mode 0600) when what stands there is
// not this user's own; -1 with why when it cannot be had. Never follows a link and never opens
// what is not a regular file.
int OpenOwnLockFile(const NativePath& path, std::error_code& why) {
    for (int attempt = 0; attempt < kLockFileTries; ++attempt) {
        struct stat seen {};
        if (::lstat(path.constData(), &seen) == 0) {
            if (!IsOwnLockFile(seen)) {
                // Another user's (root's from a run as root), a link, a folder of that name:
                // gone, and a new one made below. Only a lock that is no lock of ours goes.
                if (::unlink(path.constData()) != 0 && errno != ENOENT) {
                    why = LastSystemError();
                    return -1;
                }
                continue;
            }
            const int fd =
                ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            if (fd < 0) {
                if (errno == ENOENT || errno == ELOOP) continue;  // replaced since the look
                // This user's own file that not even its owner may open (mode 0000) locks out
                // nobody: made anew too.
                if (errno == EACCES && ::unlink(path.constData()) == 0) continue;
                why = LastSystemError();
                return -1;
            }
            struct stat opened {};
            if (::fstat(fd, &opened) == 0 && SameFile(opened, seen) && IsOwnLockFile(opened)) {
                return fd;
            }
            ::close(fd);
            continue;
        }
        if (errno != ENOENT) {
            why = LastSystemError();
            return -1;
        }
        const int fd =
            ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::fchmod(fd, 0600);  // a umask that takes the owner's bits would lock out the owner
            return fd;
        }
        if (errno != EEXIST) {  // EEXIST: another copy made it first
            why = LastSystemError();
            return -1;
        }
    }
    why = make_error_code(Problem::SavesBusy);
    return -1;
}

// Released by the kernel when the file is closed or the process dies, so a killed copy of the
// program never leaves a stale lock behind (QLockFile would, for its stale-lock time, and it
// polls at 100 ms and more, too coarse for a 2 s wait against a busy peer).
class FlockLock final : public FileOps::SaveLock {
  public:
    explicit FlockLock(int fd) : fd_(fd) {}
    ~FlockLock() override { ::close(fd_); }
    FlockLock(const FlockLock&) = delete;
    FlockLock& operator=(const FlockLock&) = delete;

  private:
    int fd_;
};

// Writes all of bytes to fd and flushes them to the disk; the error of the step that failed.
std::error_code WriteAllTo(int fd, const QByteArray& bytes) {
    const char* at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, static_cast<std::size_t>(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            return LastSystemError();
        }
        at += n;
        left -= n;
    }
    // Pushes what the system holds for the file to the disk, so that a rename after it cannot
    // leave an empty or partial file under the target name after a crash.
    if (::fsync(fd) != 0) return LastSystemError();
    return {};
}
#endif

class RealOps final : public FileOps {
  public:
    std::error_code WriteNewFile(const QString& path, const QByteArray& bytes) override {
#if defined(Q_OS_UNIX)
        // Removed first, so that a link of that name is replaced, never followed.
        if (std::error_code removed = RemoveFile(path)) return removed;
        const NativePath native = NativeOf(path);
        const int fd =
            ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) return LastSystemError();
        std::error_code error = WriteAllTo(fd, bytes);
        if (::close(fd) != 0 && !error) error = LastSystemError();
        return error;
#else
        RemoveFile(path);  // if that fails, NewOnly below fails too
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            return std::make_error_code(std::errc::permission_denied);
        }
        const bool written =
            file.write(bytes) == bytes.size() && file.flush() && ::_commit(file.handle()) == 0;
        file.close();
        if (!written || file.error() != QFileDevice::NoError) {
            return std::make_error_code(std::errc::io_error);
        }
        return {};
#endif
    }

    TargetState InspectTarget(const NativePath& path) override {
#if defined(Q_OS_UNIX)
        struct stat info {};
        if (::stat(path.constData(), &info) != 0) {
            return ::lstat(path.constData(), &info) == 0 ? TargetState::NotAFile
                                                         : TargetState::Missing;
        }
        if (!S_ISREG(info.st_mode)) return TargetState::NotAFile;
        return ModeLetsWrite(info) ? TargetState::Replaceable : TargetState::ReadOnly;
#else
        const QFileInfo info(QFile::decodeName(path));
        if (!info.exists()) return info.isSymLink() ? TargetState::NotAFile : TargetState::Missing;
        if (!info.isFile()) return TargetState::NotAFile;
        return info.isWritable() ? TargetState::Replaceable : TargetState::ReadOnly;
#endif
    }

    std::error_code RenameOver(const QString& from, const NativePath& to) override {
#if defined(Q_OS_UNIX)
        const NativePath source = NativeOf(from);
        struct stat old {};
        if (::stat(to.constData(), &old) == 0 &&
            ::chmod(source.constData(), old.st_mode & 07777) != 0) {
            return LastSystemError();
        }
        if (::rename(source.constData(), to.constData()) != 0) return LastSystemError();
        if (!SyncFolderOf(QFile::decodeName(to))) {
            const std::error_code error = LastSystemError();
            qCWarning(lcFileOps) << "renamed" << from << "to" << to
                                 << "but cannot flush its folder:" << ReasonOf(error);
        }
        return {};
#else
        std::error_code error;
        try {
            std::filesystem::rename(QFile(from).filesystemFileName(),
                                    QFile(QFile::decodeName(to)).filesystemFileName(), error);
        } catch (const std::system_error& failure) {  // a name the platform cannot convert
            return failure.code();
        }
        return error;
#endif
    }

    std::error_code RemoveFile(const QString& path) override {
#if defined(Q_OS_UNIX)
        if (::unlink(NativeOf(path).constData()) != 0 && errno != ENOENT) {
            return LastSystemError();
        }
        return {};
#else
        const QFileInfo info(path);
        if (!info.exists() && !info.isSymLink()) return {};
        return QFile::remove(path) ? std::error_code()
                                   : std::make_error_code(std::errc::permission_denied);
#endif
    }

    std::unique_ptr<QIODevice> OpenForReading(const NativePath& path,
                                              std::error_code& why) override {
#if defined(Q_OS_UNIX)
        const int fd = OpenRegular(path, why);
        if (fd < 0) return nullptr;
        auto file = std::make_unique<QFile>();
        if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            why = std::make_error_code(std::errc::io_error);
            return nullptr;
        }
        return file;
#else
        auto file = std::make_unique<QFile>(QFile::decodeName(path));
        if (!QFileInfo(file->fileName()).isFile()) {
            why = make_error_code(Problem::NotARegularFile);
            return nullptr;
        }
        if (!file->open(QIODevice::ReadOnly)) {
            why = std::make_error_code(std::errc::permission_denied);
            return nullptr;
        }
        return file;
#endif
    }

    std::unique_ptr<SaveLock> LockSaves(const QString& lockFile, std::chrono::milliseconds wait,
                                        std::error_code& why) override {
#if defined(Q_OS_UNIX)
        const NativePath path = NativeOf(lockFile);
        const auto deadline = std::chrono::steady_clock::now() + wait;
        for (int attempt = 0; attempt < kLockFileTries; ++attempt) {
            const int fd = OpenOwnLockFile(path, why);
            if (fd < 0) {
                qCWarning(lcFileOps) << "cannot open the lock" << lockFile << ":" << ReasonOf(why);
                return nullptr;
            }
            for (;;) {
                if (::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
                const int error = errno;
                const bool busy = error == EWOULDBLOCK || error == EINTR;
                if (!busy || std::chrono::steady_clock::now() >= deadline) {
                    why = busy ? make_error_code(Problem::SavesBusy)
                               : std::error_code(error, std::system_category());
                    ::close(fd);
                    qCWarning(lcFileOps) << "cannot lock" << lockFile << ":" << ReasonOf(why);
                    return nullptr;
                }
                QThread::msleep(2);
            }
            // A lock file replaced while this copy waited locks out nobody: lock the new one.
            struct stat locked {};
            struct stat named {};
            if (::fstat(fd, &locked) == 0 && ::lstat(path.constData(), &named) == 0 &&
                SameFile(locked, named)) {
                return std::make_unique<FlockLock>(fd);
            }
            ::close(fd);
        }
        why = make_error_code(Problem::SavesBusy);
        return nullptr;
#else
        (void)lockFile;
        (void)wait;
        (void)why;
        return std::make_unique<SaveLock>();
#endif
    }
};

}  // namespace

FileOps& RealFileOps() {
    static RealOps ops;
    return ops;
}

std::optional<QByteArray> ReadBounded(QIODevice& device, qint64 maxBytes, std::error_code& why) {
    const auto tooLarge = [&why] {
        why = std::make_error_code(std::errc::file_too_large);
        return std::nullopt;
    };
    if (device.size() > maxBytes) return tooLarge();  // at once, without reading
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(std::max<qint64>(device.size(), 0)));
    std::array<char, 16384> buffer{};
    for (;;) {
        const qint64 n = device.read(buffer.data(), static_cast<qint64>(buffer.size()));
        if (n < 0) {
            why = std::make_error_code(std::errc::io_error);
            return std::nullopt;
        }
        if (n == 0) return bytes;
        bytes.append(buffer.data(), static_cast<qsizetype>(n));
        if (bytes.size() > maxBytes) return tooLarge();  // it grew since, or reports no size
    }
}

std::optional<QByteArray> ReadSmallFile(const NativePath& path, qint64 maxBytes) {
    std::error_code why;
    const std::unique_ptr<QIODevice> file = RealFileOps().OpenForReading(path, why);
    if (!file) return std::nullopt;
    return ReadBounded(*file, maxBytes, why);
}

QString FileKey(const NativePath& path) {
#if defined(Q_OS_UNIX)
    struct stat info {};
    if (::stat(path.constData(), &info) != 0) return {};
    // Latin-1 keeps every byte of the name apart, UTF-8 or not.
    return QString::fromLatin1(path) + QStringLiteral("\n%1.%2\n%3")
                                           .arg(info.st_mtim.tv_sec)
                                           .arg(info.st_mtim.tv_nsec)
                                           .arg(info.st_size);
#else
    const QFileInfo info(QFile::decodeName(path));
    if (!info.exists()) return {};
    return info.absoluteFilePath() +
           QStringLiteral("\n%1\n%2").arg(info.lastModified().toMSecsSinceEpoch()).arg(info.size());
#endif
}

}  // namespace velmora::files

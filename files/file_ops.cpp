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

// Pushes what the system holds for the file to the disk, so that a rename after it cannot leave
// an empty or partial file under the target name after a crash.
bool SyncToDisk(QFile& file) {
    if (!file.flush()) return false;
#if defined(Q_OS_UNIX)
    return ::fsync(file.handle()) == 0;
#elif defined(Q_OS_WIN)
    return ::_commit(file.handle()) == 0;
#else
    return true;
#endif
}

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

// Opens path for reading only when it is a regular file, judged before the opening; -1
// otherwise. The file opened must be the one judged, so nothing swapped in between is read.
int OpenRegular(const NativePath& path) {
    struct stat judged {};
    if (::stat(path.constData(), &judged) != 0 || !S_ISREG(judged.st_mode)) return -1;
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != judged.st_dev ||
        opened.st_ino != judged.st_ino) {
        ::close(fd);
        return -1;
    }
    return fd;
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
#endif

bool WriteAll(QFile& file, const QByteArray& bytes) {
    return file.write(bytes) == bytes.size() && SyncToDisk(file);
}

class RealOps final : public FileOps {
  public:
    bool WriteNewFile(const QString& path, const QByteArray& bytes) override {
        RemoveFile(path);  // if that fails, NewOnly below fails too
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
        const bool written = WriteAll(file, bytes);
        file.close();
        return written && file.error() == QFileDevice::NoError;
    }

    TargetState InspectTarget(const NativePath& path) override {
#if defined(Q_OS_UNIX)
        const NativePath& native = path;
        struct stat info {};
        if (::stat(native.constData(), &info) != 0) {
            return ::lstat(native.constData(), &info) == 0 ? TargetState::Refused
                                                           : TargetState::Missing;
        }
        if (!S_ISREG(info.st_mode) || !ModeLetsWrite(info)) return TargetState::Refused;
        return TargetState::Replaceable;
#else
        const QFileInfo info(QFile::decodeName(path));
        if (!info.exists()) return info.isSymLink() ? TargetState::Refused : TargetState::Missing;
        return info.isFile() && info.isWritable() ? TargetState::Replaceable : TargetState::Refused;
#endif
    }

    RenameResult RenameOver(const QString& from, const NativePath& to) override {
#if defined(Q_OS_UNIX)
        const NativePath source = NativeOf(from);
        const NativePath& target = to;
        struct stat old {};
        if (::stat(target.constData(), &old) == 0 &&
            ::chmod(source.constData(), old.st_mode & 07777) != 0) {
            return RenameResult::Failed;
        }
        if (::rename(source.constData(), target.constData()) != 0) {
            if (errno == EXDEV) return RenameResult::OtherDevice;
            qCWarning(lcFileOps) << "cannot rename" << from << "to" << to << ":"
                                 << std::strerror(errno);
            return RenameResult::Failed;
        }
        if (!SyncFolderOf(QFile::decodeName(to))) {
            qCWarning(lcFileOps) << "renamed" << from << "to" << to
                                 << "but cannot flush its folder:" << std::strerror(errno);
        }
        return RenameResult::Done;
#else
        std::error_code error;
        try {
            std::filesystem::rename(QFile(from).filesystemFileName(),
                                    QFile(QFile::decodeName(to)).filesystemFileName(), error);
        } catch (const std::system_error& failure) {  // a name the platform cannot convert
            qCWarning(lcFileOps) << "cannot rename" << from << "to" << to << ":" << failure.what();
            return RenameResult::Failed;
        }
        if (!error) return RenameResult::Done;
        return error == std::errc::cross_device_link ? RenameResult::OtherDevice
                                                     : RenameResult::Failed;
#endif
    }

    bool RemoveFile(const QString& path) override {
        const QFileInfo info(path);
        if (!info.exists() && !info.isSymLink()) return true;
        return QFile::remove(path);
    }

    std::unique_ptr<QIODevice> OpenForReading(const NativePath& path) override {
#if defined(Q_OS_UNIX)
        const int fd = OpenRegular(path);
        if (fd < 0) return nullptr;
        auto file = std::make_unique<QFile>();
        if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            return nullptr;
        }
        return file;
#else
        auto file = std::make_unique<QFile>(QFile::decodeName(path));
        if (!QFileInfo(file->fileName()).isFile() || !file->open(QIODevice::ReadOnly)) {
            return nullptr;
        }
        return file;
#endif
    }

    std::unique_ptr<SaveLock> LockSaves(const QString& folder,
                                        std::chrono::milliseconds wait) override {
#if defined(Q_OS_UNIX)
        // flock needs no write access, only a descriptor, and a folder opened read-only is one.
        const NativePath native = NativeOf(folder);
        const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            qCWarning(lcFileOps) << "cannot open" << folder
                                 << "to lock it:" << std::strerror(errno);
            return nullptr;
        }
        const auto deadline = std::chrono::steady_clock::now() + wait;
        for (;;) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return std::make_unique<FlockLock>(fd);
            const bool busy = errno == EWOULDBLOCK || errno == EINTR;
            if (!busy || std::chrono::steady_clock::now() >= deadline) {
                qCWarning(lcFileOps) << "another save holds" << folder
                                     << "or it cannot be locked:" << std::strerror(errno);
                ::close(fd);
                return nullptr;
            }
            QThread::msleep(2);
        }
#else
        (void)folder;
        (void)wait;
        return std::make_unique<SaveLock>();
#endif
    }
};

}  // namespace

FileOps& RealFileOps() {
    static RealOps ops;
    return ops;
}

std::optional<QByteArray> ReadBounded(QIODevice& device, qint64 maxBytes) {
    if (device.size() > maxBytes) return std::nullopt;  // at once, without reading
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(std::max<qint64>(device.size(), 0)));
    std::array<char, 16384> buffer{};
    for (;;) {
        const qint64 n = device.read(buffer.data(), static_cast<qint64>(buffer.size()));
        if (n < 0) return std::nullopt;
        if (n == 0) return bytes;
        bytes.append(buffer.data(), static_cast<qsizetype>(n));
        if (bytes.size() > maxBytes) return std::nullopt;  // it grew since, or reports no size
    }
}

std::optional<QByteArray> ReadSmallFile(const NativePath& path, qint64 maxBytes) {
    const std::unique_ptr<QIODevice> file = RealFileOps().OpenForReading(path);
    if (!file) return std::nullopt;
    return ReadBounded(*file, maxBytes);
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

#include "file_ops.h"

#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

#include "files_logging.h"

#if defined(Q_OS_UNIX)
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <io.h>
#endif

namespace velmora::files {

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

    bool IsWritableFile(const QString& path) override {
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::ExistingOnly);
    }

    RenameResult RenameOver(const QString& from, const QString& to) override {
        std::error_code error;
        try {
            std::filesystem::rename(QFile(from).filesystemFileName(),
                                    QFile(to).filesystemFileName(), error);
        } catch (const std::system_error& failure) {  // a name the platform cannot convert
            qCWarning(lcFiles) << "cannot rename" << from << "to" << to << ":" << failure.what();
            return RenameResult::Failed;
        }
        if (!error) return RenameResult::Done;
        if (error == std::errc::cross_device_link || error == std::errc::function_not_supported ||
            error == std::errc::operation_not_supported) {
            return RenameResult::Unsupported;
        }
        return RenameResult::Failed;
    }

    bool CopyOver(const QString& from, const QString& to) override {
        QFile source(from);
        if (!source.open(QIODevice::ReadOnly)) return false;
        const QByteArray bytes = source.readAll();
        if (source.error() != QFileDevice::NoError) return false;
        source.close();
        if (QFileInfo(to).isSymLink()) return false;
        QFile target(to);
        if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
        const bool written = WriteAll(target, bytes);
        target.close();
        return written && target.error() == QFileDevice::NoError;
    }

    bool RemoveFile(const QString& path) override {
        const QFileInfo info(path);
        if (!info.exists() && !info.isSymLink()) return true;
        return QFile::remove(path);
    }

    std::unique_ptr<QIODevice> OpenForReading(const QString& path) override {
        auto file = std::make_unique<QFile>(path);
        if (!file->open(QIODevice::ReadOnly)) return nullptr;
        return file;
    }
};

}  // namespace

FileOps& RealFileOps() {
    static RealOps ops;
    return ops;
}

}  // namespace velmora::files

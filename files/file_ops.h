#pragma once
// The file system steps of a save and a load. The settings file routines reach the disk only
// through this interface, so that a test can make one step fail where the file system cannot
// (as root, read-only bits do not stop a write).

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <memory>

namespace velmora::files {

class FileOps {
  public:
    enum class RenameResult { Done, Failed, Unsupported };

    virtual ~FileOps() = default;
    // Creates path anew (a file or link of that name is removed first, never followed), writes
    // bytes, flushes them to the disk and closes the file. False on any failure; a partly written
    // file may stay behind.
    virtual bool WriteNewFile(const QString& path, const QByteArray& bytes) = 0;
    // True when the existing file path could be written (not read-only, not locked). Opens it
    // without changing it and closes it again.
    virtual bool IsWritableFile(const QString& path) = 0;
    // Renames from to to in one step, replacing an existing file to. Unsupported where this file
    // system cannot rename between the two places (another device).
    virtual RenameResult RenameOver(const QString& from, const QString& to) = 0;
    // Copies from onto to (truncated, written, flushed). Refuses when to is a link.
    virtual bool CopyOver(const QString& from, const QString& to) = 0;
    // Removes the file path. True when it is gone, also when there was none.
    virtual bool RemoveFile(const QString& path) = 0;
    // path opened for reading, or null. The device closes the file when destroyed.
    virtual std::unique_ptr<QIODevice> OpenForReading(const QString& path) = 0;
};

// The file system itself.
FileOps& RealFileOps();

}  // namespace velmora::files

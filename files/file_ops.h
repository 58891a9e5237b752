// SPDX-License-Identifier: MIT
#pragma once
// The file system steps of a save and a load. The settings file routines reach the disk only
// through this interface, so that a test can make one step fail where no file system makes it
// fail (an I/O error at one exact step).

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>
#include <system_error>

#include "files/problems.h"
#include "files/program_folder.h"

namespace velmora::files {

class FileOps {
  public:
    enum class TargetState {
        Missing,      // nothing of that name
        Replaceable,  // a regular file whose mode bits let this user write it
        ReadOnly,     // a regular file without a write bit for this user's class
        NotAFile,     // a folder, pipe, socket, device or dangling link
    };

    // Held while a save runs; destroying it lets the next save go on.
    class SaveLock {
      public:
        virtual ~SaveLock() = default;
    };

    virtual ~FileOps() = default;
    // Creates path anew (a file or link of that name is removed first, never followed), writes
    // bytes, flushes them to the disk and closes the file. Empty on success, else the error of
    // the step that failed; a partly written file may stay behind.
    virtual std::error_code WriteNewFile(const QString& path, const QByteArray& bytes) = 0;
    // What stands at path, judged without opening it (a pipe would block the opening). Root
    // gets no pass: a file without a write bit for its owner class is ReadOnly for everyone.
    virtual TargetState InspectTarget(const NativePath& path) = 0;
    // Renames from to to in one step, replacing an existing file to, whose permission bits
    // the new file takes over; then flushes the folder of to, so that the new name survives a
    // power cut. Empty once the rename has happened; std::errc::cross_device_link where the two
    // places are on different file systems; else the error. A flush of the folder that fails
    // after the rename (a folder this user may enter but not read) is logged, as the new file is
    // in place and reporting a failure would be false.
    virtual std::error_code RenameOver(const QString& from, const NativePath& to) = 0;
    // Removes the file path. Empty when it is gone, also when there was none.
    virtual std::error_code RemoveFile(const QString& path) = 0;
    // path opened for reading, or null with why set; only a regular file is opened. What path
    // names is judged before it is opened, so a pipe or a device is never opened at all (opening
    // some devices has effects of its own); one swapped in between the look and the opening is
    // refused too, and the opening never waits. The device closes the file when destroyed; its
    // size() is the file's size.
    virtual std::unique_ptr<QIODevice> OpenForReading(const NativePath& path,
                                                      std::error_code& why) = 0;
    // The lock that serialises saves of all running copies of the program: a lock on the file
    // lockFile, which only its owner can open. A lock file that is not this user's own regular
    // file of mode 0600 or stricter (another user's, root's left from a run as root, a link) is
    // removed and made anew, so no other local user can hold it or make it stand in the way.
    // Null with why set when another process holds it for longer than wait (Problem::SavesBusy)
    // or it cannot be made.
    virtual std::unique_ptr<SaveLock> LockSaves(const QString& lockFile,
                                                std::chrono::milliseconds wait,
                                                std::error_code& why) = 0;
};

// The file system itself.
FileOps& RealFileOps();

// All bytes of device, or empty with why set: std::errc::io_error on a read error,
// std::errc::file_too_large when there are more than maxBytes. A device whose size() is larger
// fails before anything is read.
std::optional<QByteArray> ReadBounded(QIODevice& device, qint64 maxBytes, std::error_code& why);

// The bytes of the regular file path, or empty when it is missing, not a regular file, larger
// than maxBytes or unreadable. Reads no more than maxBytes + 1 bytes.
std::optional<QByteArray> ReadSmallFile(const NativePath& path, qint64 maxBytes);

// Tells one file and one version of it from another: path, modification time and size; empty
// when there is no file of that path.
QString FileKey(const NativePath& path);

}  // namespace velmora::files

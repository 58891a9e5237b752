// SPDX-License-Identifier: MIT
#pragma once
// The 30-line Shift_JIS settings file: writer and reader.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

#include "core/dice_settings.h"
#include "files/file_ops.h"
#include "files/program_folder.h"
#include "files/user_feedback.h"

namespace velmora::files {

inline constexpr std::int16_t kStatusOk = 1;
inline constexpr std::int16_t kStatusFailed = 9;

// The 30 lines of settings (Name is not written), CR LF after each, in code page 932; byte
// escapes in face names are written as their bytes. Empty when a text is not UTF-8, a trimmed
// face name is not IsWritableFaceName, or a face line would be longer than the 1 MiB that
// DecodeSettingsFile takes: nothing comes out that would not load again. Face names are written
// trimmed.
std::optional<QByteArray> EncodeSettingsFile(const DiceSettings& settings);

// True when name can stand after the '=' of a face line and load back as itself: no CR, LF or
// '=' (a second '=' on a line fails the load), every character in code page 932, and every byte
// escape one that the reader makes of its byte (so never a line end, NUL, '=' or any other ASCII
// byte). Face names read from a file are always writable.
bool IsWritableFaceName(const QString& name);

// True when a name from the icon folders may become a face name: IsWritableFaceName, no byte
// escape and no NUL. Its bytes in the file are then exactly the name's characters.
bool IsPickableFaceName(const QString& name);

// Parses file bytes. Empty on fewer than 30 lines, a value line with two or more '=', or one of
// the first 30 lines longer than 1 MiB. Name is left empty; numbers are stored as read,
// unchecked. Lines end in CR LF, LF or CR; a last line without an end counts; lines after the
// 30th are not looked at. Bytes that are not code page 932 read as byte escapes: in a number
// that is 0, in a face name they are written back as the same bytes.
std::optional<DiceSettings> DecodeSettingsFile(const QByteArray& bytes);

// Saves app.CurrentSettings as dat/<trimmed name>.sai, or over the file in dat that answers to
// the trimmed name in another spelling (ProgramFolder::SaveTargetOf). 1 on success (Name becomes
// the trimmed name), 9 on failure after telling the user. Every failure message of a save or a
// load has the reason on a line of its own below it (ReasonOf: the system's words for its error,
// or the program's own).
std::int16_t SaveDiceFile(const QString& name, AppState& app, const ProgramFolder& folder,
                          UserFeedback& feedback);

// Loads dat/<trimmed name>.sai into app.CurrentSettings. 1 on success, 9 on failure after
// telling the user; CurrentSettings changes only on success. Name becomes the trimmed name.
std::int16_t LoadDiceFile(const QString& name, AppState& app, const ProgramFolder& folder,
                          UserFeedback& feedback);
// The same for an entry of the load list, reached through its own bytes; Name becomes its
// trimmed name as shown.
std::int16_t LoadDiceFile(const ListedFile& entry, AppState& app, const ProgramFolder& folder,
                          UserFeedback& feedback);

// The same, with the file system steps taken through ops (tests inject faults there).
// A save name that is not IsPortableName or not code page 932 is never asked about and fails
// before anything is written. The target only ever changes by a rename of a complete, flushed
// file: the temporary file, or where dat is on another file system a second one written in dat.
// A target that is read-only by its mode bits or not a regular file is not replaced. A save that
// fails removes the temporary files it wrote; once the target is replaced the save is done,
// whatever fails after. Saves of all running copies take turns through the lock file
// (FileOps::LockSaves); one that waits more than 2 s fails. A load name that is not
// IsContainedName fails. A load reads the file as a stream and no further than its 30th line;
// one of those lines longer than 1 MiB fails it. A load holds one line of the file at a time
// besides the record it builds.
std::int16_t SaveDiceFile(const QString& name, AppState& app, const ProgramFolder& folder,
                          UserFeedback& feedback, FileOps& ops);
std::int16_t LoadDiceFile(const QString& name, AppState& app, const ProgramFolder& folder,
                          UserFeedback& feedback, FileOps& ops);
std::int16_t LoadDiceFile(const ListedFile& entry, AppState& app, const ProgramFolder& folder,
                          UserFeedback& feedback, FileOps& ops);

}  // namespace velmora::files

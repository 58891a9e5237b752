// SPDX-License-Identifier: MIT
#pragma once
// The notation line's own files, each a UTF-8 text file beside dat: the named presets
// (presets.txt, a name, a tab and an expression a line) and the expressions typed before
// (notation-history.txt, one a line, newest first). The settings files never hold them.
//
// Every change re-reads its file under the save lock, applies itself to what is on disk and
// writes the whole file back through ReplaceFile, so that two running copies of the program keep
// each other's changes. A presets file is changed only where the change falls: every other line,
// the ones the reader skips among them, stays byte for byte in its place. A name that goes takes
// with it the lines skipped as its repeats, which would otherwise be read in its place.

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <system_error>
#include <vector>

#include "files/file_ops.h"
#include "files/program_folder.h"

namespace velmora::files {

struct Preset {
    QString name;        // as shown in the Presets menu: trimmed, PresetNameProblem empty
    QString expression;  // as typed, trimmed; no tab or line break
    bool operator==(const Preset&) const = default;
};

// The longest preset name, in characters.
inline constexpr int kMaxPresetNameLength = 100;
// Far more than anyone types; a larger presets file is read no further and never written over.
inline constexpr qint64 kMaxPresetsFileBytes = qint64{16} << 20;
// The expressions typed before that are kept.
inline constexpr int kHistoryLength = 50;

// <data>/presets.txt and <data>/notation-history.txt.
QString PresetsFile(const ProgramFolder& folder);
QString ExpressionHistoryFile(const ProgramFolder& folder);

// The presets given on first use, named in the language of the face.
std::vector<Preset> ShippedPresets();

// Why name, trimmed already, cannot name a preset: Problem::PresetNameEmpty,
// PresetNameControl (U+0000 to U+001F or U+007F) or PresetNameTooLong (more than
// kMaxPresetNameLength characters). Empty when it can.
std::error_code PresetNameProblem(const QString& name);
// Names that differ only in case name one preset.
bool SamePresetName(const QString& a, const QString& b);

// What a read of the presets file found.
struct PresetsRead {
    std::vector<Preset> presets;  // the entries, in file order
    // The lines (from 1) that hold no entry: bytes that are no UTF-8, no tab, an empty part, a
    // name that cannot be a preset's or one used above. Comments ('#' first) and blank lines are
    // not counted. Every one of them stays in the file as it is, but for the repeats of a name
    // removed or renamed.
    std::vector<int> skipped;
    bool missing = false;  // no file at all: the program has not kept presets here yet
    // Why the file could not be read whole (larger than kMaxPresetsFileBytes, unreadable, not a
    // regular file); then there are no presets, and every change refuses with it.
    std::error_code unreadable;
};

// The entries of presets file bytes, as the store reads them.
PresetsRead ParsePresets(QByteArrayView bytes);

// history with text put first: an earlier copy of it moves up rather than repeating, and the
// oldest fall off beyond kHistoryLength.
QStringList WithTyped(QStringList history, const QString& text);

class PresetsStore {
  public:
    explicit PresetsStore(ProgramFolder folder, FileOps& ops = RealFileOps());

    // Reads the presets file as it stands; Current() holds it from then on.
    const PresetsRead& Reload();
    // The presets file as this store last read or wrote it.
    const PresetsRead& Current() const { return current_; }

    // The changes: each is empty once written, else why not, and the file stands as it was.
    // Either way Current() holds the file as it stands afterwards. A missing file starts as the
    // shipped presets.
    //
    // Writes the shipped presets where there is no file; a file there is stays as it is.
    std::error_code KeepShipped();
    // Keeps preset in place of the entry of the same name (taking the new spelling), or after
    // the last line. A bad name fails with its PresetNameProblem, an expression that is empty or
    // holds a tab or line break with Problem::WouldNotLoad.
    std::error_code Save(const Preset& preset);
    // Gives the entry named from the name to, in its place: Problem::PresetGone when there is
    // none of that name now, Problem::PresetNameTaken when another entry has the name to. The
    // lines skipped as repeats of from go, unless to is from in other letters.
    std::error_code Rename(const QString& from, const QString& to);
    // Removes the entry of that name and the lines skipped as its repeats; one already gone is
    // what was asked.
    std::error_code Remove(const QString& name);

    // The expressions typed before, newest first, at most kHistoryLength. Lines that are no
    // UTF-8, or longer than an expression can be, are no expressions. A missing or unreadable
    // file is an empty history.
    QStringList ReadHistory() const;
    // Puts text first in the history as the file holds it now (WithTyped) and writes the newest
    // kHistoryLength back; what is no expression goes. history receives what was written, and is
    // left as it was on a failure. A file that cannot be opened (not a regular file,
    // unreadable) is not written over. Text that is no expression fails with
    // Problem::WouldNotLoad.
    std::error_code AddTyped(const QString& text, QStringList& history);

  private:
    template <typename Apply>
    std::error_code Change(Apply apply);

    ProgramFolder folder_;
    FileOps& ops_;
    PresetsRead current_;
};

}  // namespace velmora::files

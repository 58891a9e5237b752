// SPDX-License-Identifier: MIT
#pragma once
// The program folder, its fixed paths and the small file helpers.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace velmora::files {

// A path as the file system spells it. On Linux a file name is bytes and need not be UTF-8, so
// files found by listing a folder are reached through these bytes, never through a decoded name.
using NativePath = QByteArray;

// The native spelling of a Qt path.
NativePath NativeOf(const QString& path);

// One file of a folder listing.
struct ListedFile {
    // The file name without its suffix, for showing and matching: a UTF-8 name as it is, any
    // other read as code page 932 with U+FFFD for the bytes that are no character.
    QString name;
    NativePath path;  // the file itself: the only way to reach it
};

// Where a save under a name goes: the file that answers to the name, or a new UTF-8 one.
struct SaveTarget {
    NativePath path;
    bool exists = false;  // something other than a folder stands there: the user is asked
};

// Where the program keeps its files. In a portable program folder, one with a dat folder (the
// build folder, the unpacked archive, tests), everything lives there, writable or not. In a
// program folder without dat (an installed package), saved settings, the temporary file and the
// user's own icons live in the user's data folder, and the shipped icons stay in the program
// folder.
class ProgramFolder {
  public:
    // Everything under root.
    explicit ProgramFolder(QString root);
    // The shipped icons under root; dat, temp, the save lock and the user's icons under
    // dataRoot. dataRoot equal to root is the same as the one-argument form.
    ProgramFolder(QString root, QString dataRoot);

    // The folder of the running executable (needs a QCoreApplication), as ForRoot.
    static ProgramFolder OfExecutable();
    // The folder of the running executable as a path Qt can hold: the folder itself when its
    // path is UTF-8, else /proc/self/fd/N of a descriptor kept open on it (Linux), so that dat
    // and icons are found whatever bytes the path has. Empty when it cannot be told.
    static QString ExecutableFolder();
    // root itself when it has a dat folder, as the build and the archive do and the package does
    // not; otherwise root with the user's data folder (QStandardPaths::AppDataLocation,
    // ~/.local/share/velmora for the application "velmora"). Whether the folder can be written
    // at the moment does not count: a read-only dat is still the user's, listed and loaded, and
    // a save into it fails with its message rather than going elsewhere unseen.
    static ProgramFolder ForRoot(const QString& root);
    // root itself when portable, else root with dataRoot, whose dat and icons are created here
    // when missing.
    static ProgramFolder Choose(const QString& root, bool portable, const QString& dataRoot);

    const QString& Root() const { return root_; }
    const QString& DataRoot() const { return dataRoot_; }
    bool UsesDataFolder() const { return root_ != dataRoot_; }

    QString DatDir() const;                      // <data>/dat
    QString IconsDir() const;                    // <root>/icons, the shipped pictures
    QString UserIconsDir() const;                // <data>/icons; IconsDir() in a writable folder
    QString DatFile(const QString& name) const;  // <data>/dat/<name>.sai, name as given
    QString TempFile() const;                    // <data>/temp
    QString DatTempFile() const;                 // <data>/dat/.temp, never listed
    QString LockFile() const;                    // <data>/temp.lock, the save lock

    // The settings files of dat, sorted by name.
    std::vector<ListedFile> ListDat() const;
    // The icons of the user's folder and of the shipped one, sorted by name; of two files with
    // the same name only the user's is listed.
    std::vector<ListedFile> ListIcons() const;

    // The file a face name of a settings file stands for: the user's icons first, then the
    // shipped ones, each by its UTF-8 spelling, then by its code page 932 spelling (byte escapes
    // as the bytes they were read from), then by the first icon whose name trims to it (" x .ico"
    // for "x"). Empty when no regular file answers, a spelling would leave the folder, or the name
    // with ".ico" is longer than a file name can be (kMaxFileNameBytes), which is not looked up.
    std::optional<NativePath> FindIcon(const QString& name) const;
    // FindIcon of "saiNN".
    std::optional<NativePath> FindNumberedIcon(int face) const;
    // The settings file of a typed name: what stands in dat under the name, by its UTF-8 and then
    // its code page 932 spelling, or empty. Any kind of entry answers. Text never stands for a
    // byte here: a name with a byte escape has only its UTF-8 spelling.
    std::optional<NativePath> FindDatFile(const QString& name) const;
    // The file a save under a typed name replaces: FindDatFile's, so that a name listed from
    // code page 932 bytes is that very file; else the new file of the UTF-8 spelling. Empty when
    // the name would leave dat.
    std::optional<SaveTarget> SaveTargetOf(const QString& name) const;
    // The settings file of a listed entry, from its own bytes: the file of its name without the
    // spaces at its ends (" x .sai" stands for x.sai) where that is a regular file, else the
    // listed file itself. Empty when the listed path is not a file directly in dat.
    NativePath DatFileOf(const ListedFile& entry) const;
    // The picture of a listed icon, found the same way in the folder it was listed from. Empty
    // when its path is not a file directly in one of the icon folders.
    NativePath IconFileOf(const ListedFile& entry) const;
    // Removes the settings file of a listed entry (DatFileOf). True when it is gone, also when it
    // was gone before; false for an entry outside dat.
    bool RemoveDatFile(const ListedFile& entry) const;

  private:
    QString root_;
    QString dataRoot_;
};

// The longest file name, in bytes, that the usual file systems (ext4, tmpfs, btrfs, xfs) hold.
inline constexpr qsizetype kMaxFileNameBytes = 255;

// True when name can be a base name in dat or icons on every platform: no '/' or '\\', not "."
// or "..", no control character (U+0000..U+001F, U+007F..U+009F) and none of : * ? " < > |.
// The empty name is portable (it is the file ".sai" or ".ico"). Names that are saved keep to it.
bool IsPortableName(const QString& name);

// True when name stays inside its folder: no path separator, no NUL, not "." or "..". Names that
// are looked up (loaded, deleted, shown as pictures) need only this.
bool IsContainedName(const QString& name);

// True for an existing plain file (hidden or read-only included); false for an empty path, a
// path with '*' or '?', a folder, or anything the file system cannot answer.
bool FileExists(const QString& path);

// dir/<base><suffix>, or empty when that would not name an entry directly in dir: a '/' or NUL
// in the bytes, or the whole name "", "." or "..". Every path built from a name passes here,
// after its last conversion to bytes.
std::optional<NativePath> ChildPath(const NativePath& dir, const QByteArray& base,
                                    const char* suffix);

// The folder listing rule: the plain files in dir (links to plain files included) whose names
// end in suffix (".sai", ".ico"), each without its last four characters, sorted ascending by
// name. A missing folder gives an empty list. Hidden files are listed; the suffix matches
// exactly. Folders, pipes, devices, "." and ".." never show.
std::vector<ListedFile> ListFolder(const QString& dir, const QString& suffix);

}  // namespace velmora::files

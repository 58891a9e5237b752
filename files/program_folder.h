#pragma once
// The program folder, its fixed paths and the small file and text helpers.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

namespace velmora::files {

// The folder that holds the executable (tests point it at a temporary folder). Every path the
// program reads or writes is built here.
class ProgramFolder {
  public:
    explicit ProgramFolder(QString root);
    // The folder of the running executable (needs a QCoreApplication).
    static ProgramFolder OfExecutable();

    const QString& Root() const { return root_; }
    QString DatDir() const;                       // <root>/dat
    QString IconsDir() const;                     // <root>/icons
    QString DatFile(const QString& name) const;   // <root>/dat/<name>.sai, name as given
    QString IconFile(const QString& name) const;  // <root>/icons/<name>.ico, name as given
    QString NumberedIconFile(int face) const;     // <root>/icons/saiNN.ico
    QString TempFile() const;                     // <root>/temp

    // <root>/icons/<name>.ico, or empty when name is not IsPortableName: such a name (say from a
    // hand-edited settings file) would leave the icons folder and counts as a missing file.
    std::optional<QString> ContainedIconFile(const QString& name) const;
    // <root>/dat/<name>.sai, or empty when name is not IsPortableName.
    std::optional<QString> ContainedDatFile(const QString& name) const;

  private:
    QString root_;
};

// True when name can be a base name in dat or icons on every platform: no '/' or '\\', not "."
// or "..", no control character (U+0000..U+001F, U+007F..U+009F) and none of : * ? " < > |.
// The empty name is portable (it is the file ".sai" or ".ico").
bool IsPortableName(const QString& name);

// Removes the ordinary spaces (U+0020) at both ends; other blanks stay.
QString TrimSpaces(const QString& text);

// True for an existing plain file (hidden or read-only included); false for an empty path, a
// path with '*' or '?', a folder, or anything the file system cannot answer.
bool FileExists(const QString& path);

// The 16-bit integer written in text, halves rounded to even; 0 when there is none. Never fails.
// Accepted: blanks (space, tab), an optional '-' or '+', decimal digits with an optional fraction
// ("5.", ".5" and "5.25" too), blanks. Exact: "2.5" is 2, "3.5" is 4, "-32768.5" is -32768.
// 0 for everything else: a result outside -32768..32767, exponents ("1e1"), hexadecimal,
// thousands separators, full-width digits or spaces, a blank after the sign, other whitespace.
std::int16_t ToInteger(const QString& text);

// SplitText ran out of slots (or met a separator beyond position 32767).
class SplitError : public std::out_of_range {
  public:
    using std::out_of_range::out_of_range;
};

// Cuts text at every sep into parts[0..count-1]; slots from count on keep their content. Throws
// SplitError before storing a piece that has no slot; pieces stored before stay. Positions count
// UTF-16 code units.
void SplitText(const QString& text, QChar sep, std::vector<QString>& parts, std::int16_t& count);

// The folder listing rule: names of the plain files in dir ending in suffix (".sai", ".ico"),
// each without its last four characters, sorted ascending. A missing folder gives an empty list.
// Hidden files are listed; the suffix matches with the file system's letter case (exact on
// Linux). Folders, "." and ".." never show.
QStringList ListFolder(const QString& dir, const QString& suffix);

}  // namespace velmora::files

// SPDX-License-Identifier: MIT
// Any bytes as a settings file: the reader gives a record or refuses, never crashes, and a record
// it gives is always written (face names byte for byte) and read back unchanged.
// The same bytes also make face names full of byte escapes (U+F700..U+F7FF) and other text, as
// no reader would give them, and save them: whatever the save writes has exactly 30 lines, each
// ending in CR LF, and reads back as the record saved.
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "files/cp932.h"
#include "files/settings_file.h"
#include "files/text_helpers.h"
#include "silent_feedback.h"

namespace {

using namespace velmora;
using namespace velmora::files;
using velmora::test::SilentFeedback;

// A program folder on a memory file system where there is one, so that saving is cheap.
const ProgramFolder& Folder() {
    static const std::unique_ptr<QTemporaryDir> dir = [] {
        auto made = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/velmora-fuzz-XXXXXX"));
        if (!made->isValid()) made = std::make_unique<QTemporaryDir>();
        QDir(made->path()).mkpath(QStringLiteral("dat"));
        return made;
    }();
    static const ProgramFolder folder(dir->path());
    return folder;
}

bool ThirtyCrLfLines(const QByteArray& bytes) {
    if (bytes.count('\r') != 30 || bytes.count('\n') != 30 || !bytes.endsWith("\r\n")) {
        return false;
    }
    return bytes.count("\r\n") == 30;
}

// A face name read from a line of nearly 1 MiB under a short label may not fit under the label
// the writer gives it ("LineNN:imgNN = ", 15 bytes); the writer then refuses the record rather
// than write a line the reader would refuse.
bool AFaceLineWouldPassTheLimit(const DiceSettings& s) {
    for (const std::string& icon : s.FaceIcon) {
        const std::optional<QByteArray> name =
            EncodeCp932(TrimSpaces(QString::fromStdString(icon)));
        if (name && name->size() + 15 > (qsizetype{1} << 20)) return true;
    }
    return false;
}

void CheckReadRecord(const QByteArray& bytes) {
    const std::optional<DiceSettings> read = DecodeSettingsFile(bytes);
    if (!read) return;
    if (!read->Name.empty()) std::abort();

    const std::optional<QByteArray> written = EncodeSettingsFile(*read);
    if (!written && AFaceLineWouldPassTheLimit(*read)) return;
    if (!written) std::abort();  // bytes that are no character come back as themselves
    if (!ThirtyCrLfLines(*written)) std::abort();
    const std::optional<DiceSettings> again = DecodeSettingsFile(*written);
    if (!again || !(*again == *read)) std::abort();
    if (EncodeSettingsFile(*again) != written) std::abort();
}

// Two bytes make one character: an escape, an ASCII character (line ends and '=' among them),
// a Japanese one, or any UTF-16 unit; a byte pair 0xFF 0xFF ends a face name.
DiceSettings MadeUpRecord(const QByteArray& bytes) {
    DiceSettings s = BuiltInDefaults();
    std::size_t face = 0;
    QString name;
    for (qsizetype i = 0; i + 1 < bytes.size() && face < s.FaceIcon.size(); i += 2) {
        const auto kind = static_cast<unsigned char>(bytes[i]);
        const auto value = static_cast<unsigned char>(bytes[i + 1]);
        if (kind == 0xFF && value == 0xFF) {
            s.FaceIcon[face++] = name.toStdString();
            name.clear();
            continue;
        }
        switch (kind % 4) {
            case 0:
            case 1:
                name.append(QChar(static_cast<char16_t>(0xF700 + value)));
                break;
            case 2:
                name.append(QChar(static_cast<char16_t>(value & 0x7F)));
                break;
            default:
                name.append(QChar(static_cast<char16_t>(kind << 8 | value)));
                break;
        }
    }
    if (face < s.FaceIcon.size()) s.FaceIcon[face] = name.toStdString();
    return s;
}

void CheckSavedRecord(const QByteArray& bytes) {
    AppState app;
    app.CurrentSettings = MadeUpRecord(bytes);
    const std::optional<QByteArray> encoded = EncodeSettingsFile(app.CurrentSettings);
    if (encoded && !ThirtyCrLfLines(*encoded)) std::abort();

    SilentFeedback feedback;
    QFile::remove(Folder().DatFile(QStringLiteral("fuzz")));
    const std::int16_t status = SaveDiceFile(QStringLiteral("fuzz"), app, Folder(), feedback);
    QFile file(Folder().DatFile(QStringLiteral("fuzz")));
    if (status != kStatusOk) {
        if (encoded || file.exists()) std::abort();  // a writable record is saved, no other
        return;
    }
    if (!encoded || !file.open(QIODevice::ReadOnly)) std::abort();
    const QByteArray saved = file.readAll();
    if (saved != *encoded || !ThirtyCrLfLines(saved)) std::abort();
    // Whatever the writer accepts loads back as it was saved.
    const std::optional<DiceSettings> back = DecodeSettingsFile(saved);
    if (!back) std::abort();
    for (std::size_t face = 0; face < back->FaceIcon.size(); ++face) {
        const QString saved = QString::fromStdString(app.CurrentSettings.FaceIcon[face]);
        if (back->FaceIcon[face] != TrimSpaces(saved).toStdString()) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    CheckReadRecord(bytes);
    CheckSavedRecord(bytes);
    return 0;
}

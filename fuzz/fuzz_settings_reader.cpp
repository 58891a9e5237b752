// SPDX-License-Identifier: MIT
// Any bytes as a settings file: the reader gives a record or refuses, never crashes, and a record
// it gives is always written (face names byte for byte) and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "files/cp932.h"
#include "files/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace velmora::files;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<velmora::DiceSettings> read = DecodeSettingsFile(bytes);
    if (!read) return 0;
    if (!read->Name.empty()) std::abort();

    const std::optional<QByteArray> written = EncodeSettingsFile(*read);
    if (!written) {
        // The reader takes face names longer than a file name can be; the writer refuses those.
        for (const std::string& icon : read->FaceIcon) {
            const std::optional<QByteArray> name = EncodeCp932(QString::fromStdString(icon));
            if (name && name->size() > 255 - 4) return 0;
        }
        std::abort();  // bytes that are no character come back as themselves
    }
    if (written->count("\r\n") != 30 || !written->endsWith("\r\n")) std::abort();
    const std::optional<velmora::DiceSettings> again = DecodeSettingsFile(*written);
    if (!again || !(*again == *read)) std::abort();
    if (EncodeSettingsFile(*again) != written) std::abort();
    return 0;
}

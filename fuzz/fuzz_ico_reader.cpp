// SPDX-License-Identifier: MIT
// Any bytes as an icon file: the reader gives a picture of at most kMaxReadSide a side, or
// nothing; it never crashes and never decodes a huge picture.
#include <QByteArray>
#include <QtGlobal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "assets/ico_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Qt reports every broken file on stderr, which would drown the fuzzer's own output.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace velmora::assets;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const int target : {16, 256}) {
        const std::optional<QImage> image = ReadIcoBestFromData(bytes, target);
        if (!image) continue;
        if (image->isNull() || image->format() != QImage::Format_ARGB32 ||
            image->width() > kMaxReadSide || image->height() > kMaxReadSide) {
            std::abort();
        }
    }
    return 0;
}

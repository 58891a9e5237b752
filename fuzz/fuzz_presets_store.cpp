// SPDX-License-Identifier: MIT
// Any bytes as the presets file and as the file of the expressions typed before. The presets
// read are what ParsePresets reads, every one a preset the store would write; a preset saved
// under a new name adds its own line after the bytes and changes none of them, and removing it
// again gives the bytes back; removing the first preset read leaves the others as they were, and
// none of its name. The history read holds only expressions, and what AddTyped writes
// reads back as the history it gave.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/notation.h"
#include "files/presets_store.h"

namespace {

using namespace velmora::files;

// A program folder on a memory file system where there is one, so that writing is cheap.
const ProgramFolder& Folder() {
    static const std::unique_ptr<QTemporaryDir> dir = [] {
        auto made = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/velmora-fuzz-XXXXXX"));
        if (!made->isValid()) made = std::make_unique<QTemporaryDir>();
        return made;
    }();
    static const ProgramFolder folder(dir->path());
    return folder;
}

void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        std::abort();  // the fuzzer's own folder, not the code under test
    }
}

QByteArray Read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) std::abort();
    return file.readAll();
}

void Check(bool holds) {
    if (!holds) std::abort();
}

void FuzzPresets(const QByteArray& bytes) {
    const QString path = PresetsFile(Folder());
    Write(path, bytes);
    PresetsStore store(Folder());
    const PresetsRead read = store.Reload();  // a copy: the store's own changes with each save
    const PresetsRead parsed = ParsePresets(bytes);
    Check(!read.unreadable && read.presets == parsed.presets && read.skipped == parsed.skipped);
    for (const Preset& preset : read.presets) {
        Check(!PresetNameProblem(preset.name) && preset.name == preset.name.trimmed());
        Check(!preset.expression.isEmpty() && !preset.expression.contains(u'\t'));
    }
    // A name the bytes cannot hold: none of their lines is its entry.
    const Preset added{QStringLiteral("fuzz \u2603 preset"), QStringLiteral("1d6")};
    for (const Preset& preset : read.presets) {
        if (SamePresetName(preset.name, added.name)) return;
    }
    Check(!store.Save(added));
    const QByteArray end = bytes.isEmpty() || bytes.endsWith('\n') ? "" : "\n";
    Check(Read(path) == bytes + end + "fuzz \u2603 preset\t1d6\n");
    Check(store.Current().presets.size() == read.presets.size() + 1);
    Check(!store.Remove(added.name));
    Check(Read(path) == bytes + end);
}

// No line of a removed name takes its place, and the other presets stay as they were read.
void FuzzRemoval(const QByteArray& bytes) {
    const PresetsRead read = ParsePresets(bytes);
    if (read.presets.empty()) return;
    const QString path = PresetsFile(Folder());
    Write(path, bytes);
    PresetsStore store(Folder());
    Check(!store.Remove(read.presets.front().name));
    const std::vector<Preset> rest(read.presets.begin() + 1, read.presets.end());
    Check(store.Current().presets == rest && ParsePresets(Read(path)).presets == rest);
}

void FuzzHistory(const QByteArray& bytes) {
    const QString path = ExpressionHistoryFile(Folder());
    Write(path, bytes);
    PresetsStore store(Folder());
    const QStringList history = store.ReadHistory();
    Check(history.size() <= kHistoryLength);
    for (const QString& text : history) {
        Check(!text.isEmpty() && text == text.trimmed() && !text.contains(u'\n'));
        Check(text.toUcs4().size() <= static_cast<qsizetype>(velmora::notation::kMaxLength));
    }
    QStringList written;
    Check(!store.AddTyped(QStringLiteral("1d6"), written));
    Check(written == WithTyped(history, QStringLiteral("1d6")));
    Check(store.ReadHistory() == written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    FuzzPresets(bytes);
    FuzzRemoval(bytes);
    FuzzHistory(bytes);
    return 0;
}

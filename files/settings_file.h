#pragma once
// The 30-line Shift_JIS settings file: writer and reader.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

#include "dice_settings.h"
#include "program_folder.h"
#include "user_feedback.h"

namespace velmora::files {

inline constexpr std::int16_t kStatusOk = 1;
inline constexpr std::int16_t kStatusFailed = 9;

// The 30 lines of settings (Name is not written), CR LF after each, in code page 932.
// Empty when a text cannot be represented in code page 932.
std::optional<QByteArray> EncodeSettingsFile(const DiceSettings& settings);

// Parses file bytes. Empty on fewer than 30 lines or a value line with two or more '='.
// Name is left empty; numbers are stored as read, unchecked.
std::optional<DiceSettings> DecodeSettingsFile(const QByteArray& bytes);

// Saves app.CurrentSettings as dat/<trimmed name>.sai. 1 on success (Name := trimmed name),
// 9 on failure after telling the user.
std::int16_t SaveDiceFile(const QString& name, AppState& app, const ProgramFolder& folder,
                          UserFeedback& feedback);

// Loads dat/<trimmed name>.sai into app.CurrentSettings. 1 on success, 9 on failure after
// telling the user; CurrentSettings changes only on success.
std::int16_t LoadDiceFile(const QString& name, AppState& app, const ProgramFolder& folder,
                          UserFeedback& feedback);

}  // namespace velmora::files

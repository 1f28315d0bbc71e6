/// Text rules shared by the game's cloud client and the server: UTF-8 checks, cleaning,
/// trimming and cutting display names by UTF-16 units without splitting a character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::cloud {

/// Most UTF-16 units a display name may have once trimmed.
inline constexpr size_t MAX_NAME_UNITS = 12;

bool IsValidUtf8(std::string_view text);
/// C0 controls, DEL and C1 controls (U+0080..U+009F); expects valid UTF-8.
bool HasControlCharacters(std::string_view text);
/// One UTF-8 encoded character that takes no room or turns the text around it (zero-width
/// characters, bidirectional controls): names drop these, logs escape them.
bool IsInvisibleCharacter(std::string_view character);
/// Drops white space (ASCII and the Unicode spaces, the ideographic one included) at both ends.
std::string_view TrimWhitespace(std::string_view text);
/// UTF-16 units of valid UTF-8 text (two for each character past U+FFFF).
size_t Utf16Length(std::string_view text);
/// The longest prefix of at most `units` UTF-16 units that ends on a character boundary.
std::string_view CutToUtf16Units(std::string_view text, size_t units);
/// Untrusted text made safe to show: ill-formed bytes, control characters and invisible ones
/// (zero-width characters and bidirectional controls) dropped, then trimmed and cut to `units`.
std::string SanitizeForDisplay(std::string_view text, size_t units = MAX_NAME_UNITS);
/// A display name as the server accepts it: valid UTF-8 without control characters, its
/// invisible characters dropped and white space trimmed, at most MAX_NAME_UNITS. The empty
/// text is allowed ("no name"); a name that cleaning leaves empty is refused. On success `out`
/// holds the cleaned name; otherwise `error` says why.
bool ValidateDisplayName(std::string_view raw, std::string& out, std::string& error);

}  // namespace engine::cloud

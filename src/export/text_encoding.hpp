#pragma once
// Texts from the data file (the title) and from the command line (the study
// name) for UTF-8 outputs: the JSON run record and the page.

#include <string>
#include <string_view>

namespace talvore::exports {

/// The bytes as UTF-8: kept when they are valid UTF-8 already, otherwise read
/// as Latin-1 (the report's own encoding) and converted.
std::string as_utf8(std::string_view bytes);

/// Whether the bytes are valid UTF-8 (no overlong forms, surrogates or code
/// points beyond U+10FFFF).
bool is_utf8(std::string_view bytes);

/// A file or study name for the UTF-8 outputs: kept when it is valid UTF-8;
/// otherwise its bytes from 0x80 on and its control bytes written as \xNN
/// (as the diagnostics show them, recordio/printable.hpp). A name is bytes:
/// decoded as another encoding it would name another file.
std::string name_as_utf8(std::string_view bytes);

/// The text (bytes as read, see as_utf8) in plain ASCII for the text report:
/// accented Latin letters without their accents (c for \xE7), a tab as a
/// blank, any other character that is not printable ASCII as '?'.
std::string as_ascii(std::string_view bytes);

/// Without the blanks that pad a fixed-length field on the right.
std::string without_trailing_blanks(std::string_view text);

}  // namespace talvore::exports

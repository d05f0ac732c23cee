#pragma once
// Bytes of a data file or of a typed name as the diagnostics show them.

#include <string>
#include <string_view>

namespace talvore::recordio {

/// The bytes with every control byte (0x00 to 0x1F), DEL and every byte from
/// 0x80 on written as \xNN (two lower-case hex digits), so that a diagnostic
/// can neither move the terminal's cursor nor change its colours, and a NUL
/// or a tab stays visible.
std::string printable(std::string_view bytes);

/// "unknown option <option>", the option's bytes made printable: the words
/// of all three programs for an option they do not know.
std::string unknown_option(std::string_view option);

/// Whether `bytes` holds a byte that printable() escapes below 0x20 or DEL.
bool holds_control_byte(std::string_view bytes);

/// The position of the first control byte other than a tab (a byte below
/// 0x20, or DEL) in a text that is shown as it is, such as a title: an escape
/// or a carriage return there would act on the terminal that shows it; a tab
/// only moves to the next column stop. npos when there is none.
std::size_t first_terminal_control(std::string_view text);

}  // namespace talvore::recordio

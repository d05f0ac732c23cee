#pragma once
// Text placed in the page: escaped for HTML and SVG, always UTF-8.

#include <string>
#include <string_view>

namespace talvore::exports {

/// `text` (bytes as read, see as_utf8) as the content of an element or of a
/// quoted attribute: & < > " escaped; control characters other than tab,
/// which HTML does not allow in text, become U+FFFD.
std::string html_escaped(std::string_view text);

}  // namespace talvore::exports

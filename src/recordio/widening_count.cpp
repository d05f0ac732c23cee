#include "recordio/widening_count.hpp"

#include <string>

namespace talvore::recordio {
namespace {

// Columns of `count` written in full, its sign included.
std::size_t columns_of(int count) {
  std::size_t columns = count < 0 ? 2 : 1;
  for (long long v = count < 0 ? -static_cast<long long>(count) : count; v >= 10; v /= 10) ++columns;
  return columns;
}

// The layout's text with its I3 item (outside the quoted texts) made Iw.
std::string widened(const std::string& text, std::size_t w) {
  bool quoted = false;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '\'') quoted = !quoted;
    if (!quoted && text[i] == 'I' && text[i + 1] == '3' && (i + 2 == text.size() || text[i + 2] == ',' || text[i + 2] == ')'))
      return text.substr(0, i + 1) + std::to_string(w) + text.substr(i + 2);
  }
  return text;
}

}  // namespace

const Layout& WideningCount::for_count(int count) const {
  const std::size_t w = columns_of(count);
  if (w <= 3) return narrow_;
  std::unique_ptr<Layout>& wide = wide_[w];
  if (!wide) wide = std::make_unique<Layout>(widened(narrow_.text(), w));
  return *wide;
}

}  // namespace talvore::recordio

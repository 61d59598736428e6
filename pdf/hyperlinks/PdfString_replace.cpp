// CPdfString::ReplaceBytes belongs to the object layer's class but serves hyperlink
// rewriting, so it lives with it.
#include "pdf/objects/PdfString.h"

#include <string>

#include "pdf/hyperlinks/StringBytes.h"

namespace pdf {

void CPdfString::ReplaceBytes(std::string_view search, std::string_view replacement,
                              int32_t position) {
  // Must run before the view is taken, which is valid only until the string changes; `position`
  // counts in the decoded bytes.
  Decode();
  std::string_view content = StringBytes(*this);
  const std::size_t n = search.size();
  if (n == 0 || n > content.size() || position < 0) return;
  if (position > 0) {
    const std::size_t at = static_cast<std::size_t>(position);
    // The subtraction cannot wrap, as `n` is at most the content's size here.
    if (at > content.size() - n || content.compare(at, n, search) != 0) return;
    std::string result(content.substr(0, at));
    result += replacement;
    result += content.substr(at + n);
    SetStringBytes(*this, result);
    return;
  }
  std::string result;
  result.reserve(content.size());
  std::size_t from = 0;
  bool changed = false;
  // Position 0 replaces every match from left to right, never searching inserted text. With "ab"
  // to "x", "abcab" gives "xcx" as `from` goes 0, 2, 5.
  for (std::size_t at = content.find(search); at != std::string_view::npos;
       at = content.find(search, from)) {
    result += content.substr(from, at - from);
    result += replacement;
    from = at + n;
    changed = true;
  }
  if (!changed) return;
  result += content.substr(from);
  SetStringBytes(*this, result);
}

}  // namespace pdf

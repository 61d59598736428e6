// What CHyperlinkDocument::Search is asked to look for.
#pragma once

#include <cstdint>
#include <string>

namespace pdf {

// Values of CPdfSearchRequest::requestType.
inline constexpr std::int32_t kSearchEverything = 0;  // text streams and hyperlinks
inline constexpr std::int32_t kSearchTextStreams = 1;
inline constexpr std::int32_t kSearchHyperlinks = 2;  // link annotations and typed addresses

// A plain record held by value. Brackets are code page 1252 bytes; with both empty a search
// takes whole values, with both set it takes what stands between them.
struct CPdfSearchRequest {
  std::string startBracket;
  std::string endBracket;
  std::int32_t page = 0;  // 1-based; 0 searches every page
  std::int32_t requestType = kSearchEverything;
};

}  // namespace pdf

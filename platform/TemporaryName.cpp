/*
 * Builds and recognises the leaf names of temporaries, such as
 * ".ostrel-1234-0f3a9c5e7b2d4816.tmp". The process id lets a clean-up ask whether the writer still
 * runs; the random part keeps saves of one process apart. An empty name means that no random bytes
 * were available.
 */
#include "platform/TemporaryName.h"

#include "platform/Hex.h"
#include "platform/Random.h"

namespace ostrel::platform::detail {
namespace {

constexpr std::string_view kPrefix = ".ostrel-";
constexpr std::string_view kSuffix = ".tmp";
constexpr std::size_t kRandomDigits = 16;
constexpr std::size_t kMaxPidDigits = 10;  // 4294967295

}  // namespace

std::string MakeTemporaryLeaf(uint32_t pid) {
  uint8_t random[kRandomDigits / 2] = {};
  if (!FillRandomBytes(random, sizeof random)) return {};
  std::string leaf = std::string(kPrefix) + std::to_string(pid) + "-";
  for (uint8_t byte : random) {
    leaf += HexDigit(byte >> 4);
    leaf += HexDigit(byte & 15);
  }
  return leaf + std::string(kSuffix);
}

std::optional<uint32_t> TemporaryLeafProcess(std::string_view leaf) {
  if (!leaf.starts_with(kPrefix) || !leaf.ends_with(kSuffix)) return std::nullopt;
  leaf.remove_prefix(kPrefix.size());
  leaf.remove_suffix(kSuffix.size());
  const std::size_t dash = leaf.find('-');
  // A missing dash is npos, which exceeds the limit, so the subtraction is not reached. Ten digits
  // at most also keep `pid` from overflowing.
  if (dash == 0 || dash > kMaxPidDigits || leaf.size() - dash - 1 != kRandomDigits)
    return std::nullopt;
  uint64_t pid = 0;
  for (std::size_t i = 0; i < leaf.size(); ++i) {
    const auto c = static_cast<uint8_t>(leaf[i]);
    if (i < dash) {
      if (c < '0' || c > '9') return std::nullopt;
      pid = pid * 10 + (c - '0');
    } else if (i > dash && (HexValue(c) < 0 || (c >= 'A' && c <= 'F'))) {
      return std::nullopt;
    }
  }
  // Ten digits can still be too many: 9999999999 is refused.
  if (pid > UINT32_MAX) return std::nullopt;
  return static_cast<uint32_t>(pid);
}

}  // namespace ostrel::platform::detail

// zlib_floor: the least work any rewrite of a PDF's Flate streams has to do.
//
//     zlib_floor FILE
//
// Finds the file's Flate-compressed streams by a plain scan (the keyword `stream`, the
// object's dictionary back to its `obj` keyword, /Length when it is a direct number and
// fits, otherwise the next `endstream`), then decodes each (ASCII85 layers too, as in
// [/ASCII85Decode /FlateDecode]) and deflates the plain bytes again at level 9, one after
// the other. Streams with any other filter in their chain are left out. Nothing is parsed,
// decrypted or written. The time this takes is the floor under which no program that
// inflates and deflates every stream can go; bench/compare sets it beside the tools it
// measures.

#include <zlib.h>

#include "pdf/objects/StreamFilters.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Totals {
  std::uint64_t streams = 0;
  std::uint64_t failed = 0;
  std::uint64_t compressed = 0;
  std::uint64_t inflated = 0;
  std::uint64_t deflated = 0;
};

bool IsEol(char c) {
  return c == '\r' || c == '\n';
}

// The value of a direct `/Length N` in the dictionary, or -1 when it is missing or an
// indirect reference `N G R`.
long long DirectLength(std::string_view dict) {
  const std::size_t key = dict.find("/Length");
  if (key == std::string_view::npos) return -1;
  std::size_t i = key + 7;
  while (i < dict.size() && (dict[i] == ' ' || IsEol(dict[i])))
    ++i;
  long long value = 0;
  std::size_t digits = 0;
  for (; i < dict.size() && dict[i] >= '0' && dict[i] <= '9' && digits < 15; ++i, ++digits)
    value = value * 10 + (dict[i] - '0');
  if (digits == 0) return -1;
  // `N G R` is a reference: a second number followed by R.
  std::size_t j = i;
  while (j < dict.size() && dict[j] == ' ')
    ++j;
  std::size_t k = j;
  while (k < dict.size() && dict[k] >= '0' && dict[k] <= '9')
    ++k;
  if (k > j) {
    while (k < dict.size() && dict[k] == ' ')
      ++k;
    if (k < dict.size() && dict[k] == 'R') return -1;
  }
  return value;
}

// The filter chain of a stream dictionary, in decoding order: "A" for ASCII85, "F" for Flate,
// "?" for any other filter; empty without /Filter.
std::string FilterChain(std::string_view dict) {
  std::string chain;
  const std::size_t key = dict.find("/Filter");
  if (key == std::string_view::npos) return chain;
  std::size_t i = key + 7;
  while (i < dict.size() && (dict[i] == ' ' || IsEol(dict[i])))
    ++i;
  const bool array = i < dict.size() && dict[i] == '[';
  if (array) ++i;
  while (i < dict.size()) {
    while (i < dict.size() && (dict[i] == ' ' || IsEol(dict[i])))
      ++i;
    if (i >= dict.size() || dict[i] != '/') break;
    std::size_t end = i + 1;
    while (end < dict.size() && dict[end] != '/' && dict[end] != ' ' && dict[end] != ']' &&
           dict[end] != '>' && !IsEol(dict[end]))
      ++end;
    const std::string_view name = dict.substr(i + 1, end - i - 1);
    chain += name == "FlateDecode" || name == "Fl"      ? 'F'
             : name == "ASCII85Decode" || name == "A85" ? 'A'
                                                        : '?';
    i = end;
    if (!array) break;
  }
  return chain;
}

// Inflates `in` completely into `out` (grown as needed). False on corrupt data.
bool Inflate(const unsigned char* in, std::size_t size, std::vector<unsigned char>& out) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  out.resize(size * 4 + 1024);
  z.next_in = const_cast<unsigned char*>(in);
  z.avail_in = static_cast<uInt>(size);
  int rc = Z_OK;
  while (rc == Z_OK) {
    if (z.total_out == out.size()) out.resize(out.size() * 2);
    z.next_out = out.data() + z.total_out;
    z.avail_out = static_cast<uInt>(out.size() - z.total_out);
    rc = inflate(&z, Z_NO_FLUSH);
    if (rc == Z_BUF_ERROR && z.avail_in == 0) break;  // truncated: keep what came out
    if (rc == Z_BUF_ERROR) rc = Z_OK;                 // output full: grow and go on
  }
  out.resize(z.total_out);
  inflateEnd(&z);
  return rc == Z_STREAM_END || (rc == Z_BUF_ERROR && !out.empty());
}

std::size_t Deflate(const std::vector<unsigned char>& in, std::vector<unsigned char>& out) {
  z_stream z{};
  if (deflateInit(&z, 9) != Z_OK) return 0;
  out.resize(deflateBound(&z, static_cast<uLong>(in.size())));
  z.next_in = const_cast<unsigned char*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&z, Z_FINISH);
  const std::size_t written = z.total_out;
  deflateEnd(&z);
  return rc == Z_STREAM_END ? written : 0;
}

// Applies the chain's steps in order; `layer` is scratch space between them.
bool Decode(const unsigned char* in, std::size_t size, const std::string& chain,
            std::vector<unsigned char>& out, std::vector<unsigned char>& layer) {
  for (std::size_t step = 0; step < chain.size(); ++step) {
    const unsigned char* from = step == 0 ? in : out.data();
    const std::size_t fromSize = step == 0 ? size : out.size();
    layer.clear();
    const bool ok = chain[step] == 'F' ? Inflate(from, fromSize, layer)
                                       : pdf::filters::DecodeAscii85(from, fromSize, layer);
    if (!ok) return false;
    out.swap(layer);
  }
  return true;
}

void Run(std::string_view file, Totals& totals) {
  std::vector<unsigned char> layer;
  std::vector<unsigned char> inflated;
  std::vector<unsigned char> deflated;
  std::size_t pos = 0;
  while ((pos = file.find("stream", pos)) != std::string_view::npos) {
    const std::size_t keyword = pos;
    pos += 6;
    if (keyword >= 3 && file.substr(keyword - 3, 3) == "end") continue;
    std::size_t start = pos;
    if (start < file.size() && file[start] == '\r') ++start;
    if (start >= file.size() || file[start] != '\n') {
      if (start == pos) continue;  // not a stream keyword: no line end after it
    } else {
      ++start;
    }
    const std::size_t header = file.rfind("obj", keyword);
    if (header == std::string_view::npos) continue;
    const std::string_view dict = file.substr(header, keyword - header);
    const std::string chain = FilterChain(dict);
    if (chain.find('F') == std::string::npos || chain.find('?') != std::string::npos) continue;

    std::size_t size = 0;
    const long long length = DirectLength(dict);
    if (length >= 0 && static_cast<std::size_t>(length) <= file.size() - start &&
        file.substr(start + length, 30).find("endstream") != std::string_view::npos) {
      size = static_cast<std::size_t>(length);
    } else {
      const std::size_t end = file.find("endstream", start);
      if (end == std::string_view::npos) break;
      size = end - start;
      while (size > 0 && IsEol(file[start + size - 1]))
        --size;
    }
    pos = start + size;

    ++totals.streams;
    totals.compressed += size;
    if (!Decode(reinterpret_cast<const unsigned char*>(file.data() + start), size, chain, inflated,
                layer)) {
      ++totals.failed;
      continue;
    }
    totals.inflated += inflated.size();
    totals.deflated += Deflate(inflated, deflated);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zlib_floor FILE\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "zlib_floor: cannot open %s\n", argv[1]);
    return 1;
  }
  const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  Totals totals;
  const auto begin = std::chrono::steady_clock::now();
  Run(data, totals);
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - begin;

  std::printf(
      "streams %llu (failed %llu), compressed %llu bytes, inflated %llu, deflated %llu, "
      "%.3f s\n",
      static_cast<unsigned long long>(totals.streams),
      static_cast<unsigned long long>(totals.failed),
      static_cast<unsigned long long>(totals.compressed),
      static_cast<unsigned long long>(totals.inflated),
      static_cast<unsigned long long>(totals.deflated), seconds.count());
  return totals.failed == 0 ? 0 : 1;
}

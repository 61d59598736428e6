#include "pdf/hyperlinks/ContentTokenizer.h"

namespace pdf {

ContentTokenKind CContentTokenizer::KindAt(int at, bool inText) const {
  uint8_t c = data[at];
  bool hasNext = at + 1 < length;
  if (c == 'B' && hasNext && data[at + 1] == 'T') return ContentTokenKind::beginText;
  if (c == 'E' && hasNext && data[at + 1] == 'T') return ContentTokenKind::endText;
  if (!inText) return ContentTokenKind::raw;
  if (c == '/') return ContentTokenKind::name;
  if (c == '(') return ContentTokenKind::string;
  // "<<" opens a dictionary, never a string: neither of its two bytes starts one.
  if (c == '<' && !(hasNext && data[at + 1] == '<') && !(at > 0 && data[at - 1] == '<')) {
    return ContentTokenKind::string;
  }
  return ContentTokenKind::raw;
}

bool CContentTokenizer::Next(bool inText, CContentToken& token) {
  if (pos >= length) return false;
  token.name.reset();
  token.string.reset();
  token.bytes = data + pos;
  token.kind = KindAt(pos, inText);
  switch (token.kind) {
    case ContentTokenKind::beginText:
    case ContentTokenKind::endText:
      token.length = 1;
      break;
    case ContentTokenKind::name: {
      int consumed = 0;
      token.name = CPdfName::ParseFromBuf(data + pos, length - pos, consumed);
      token.length = 1;
      break;
    }
    case ContentTokenKind::string: {
      int consumed = 0;
      token.string = CPdfString::ParseFromBuf(data + pos, length - pos, consumed);
      token.length = consumed > 0 ? consumed : 1;
      break;
    }
    case ContentTokenKind::raw: {
      // The text state changes only at the other tokens, so a run can be read under one state.
      int end = pos + 1;
      while (end < length && KindAt(end, inText) == ContentTokenKind::raw)
        ++end;
      token.length = end - pos;
      break;
    }
  }
  pos += token.length;
  return true;
}

}  // namespace pdf

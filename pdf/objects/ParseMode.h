#pragma once

namespace pdf {

// How a parser meets damage. Strict refuses it with the parser's message. Repair, which the
// loader uses for an object that failed strictly, reads what readers make of it: in a
// dictionary, a value where a key belongs and a token that starts no object are passed over
// (the key of such a value with it), and a keyword that only stands outside objects
// ("endobj", "stream", ...) ends the dictionary. What cannot be delimited, such as a string
// that never ends, is refused either way.
enum class ParseMode { kStrict, kRepair };

}  // namespace pdf

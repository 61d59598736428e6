// How a load ended when it did not fail with an error.
#pragma once

namespace pdf {

enum class LoadResult {
  kLoaded,         // the document is loaded
  kCancelled,      // a progress report or the password request was refused; nothing is kept
  kWrongPassword,  // no password that was tried opens the document; nothing is kept
};

}  // namespace pdf

/*
 * Exchanges two results whole through std::swap, inherited fields included.
 */
#include "pdf/hyperlinks/AnnotatedHyperlink.h"

#include <utility>

namespace pdf {

void CAnnotatedHyperlink::Swap(CAnnotatedHyperlink& other) {
  std::swap(*this, other);
}

}  // namespace pdf

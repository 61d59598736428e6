#pragma once

#include <string>
#include <string_view>

namespace pdf {

// The bytes an AES-256 (revision 5 or 6) password is made of: the typed UTF-8 text prepared
// with SASLprep (non-ASCII spaces mapped to a space, characters mapped to nothing removed,
// normalization form KC, prohibited characters and wrongly mixed right-to-left text refused),
// cut to 127 bytes at a character boundary. Text that is not UTF-8 or that SASLprep refuses is
// taken as typed, cut to 127 bytes, so that such a password is still tried. ASCII passwords
// come back unchanged.
std::string SaslprepPassword(std::string_view typed);

}  // namespace pdf

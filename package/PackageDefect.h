#pragma once

namespace ostrel {

// Why a package could not be opened: the reader's reason, for the session to put in the
// user's words. One value per kind of fault a user can do something about.
enum class PackageDefect {
  kNone,         // opened (or nothing tried yet)
  kUnreadable,   // the file could not be read at all (CEmbeddedPackage::ReadError says why)
  kNotAProgram,  // no PE image: no MZ header, no PE signature, headers outside the file
  kNotPacked,    // a program that carries no package (its locating fields are zero)
  kCutShort,     // the locating fields describe more bytes than the file has: cut short
  kDamaged,      // the package's own fields do not fit it, or bytes follow it
  kNotOurs,      // the bytes where the package should start are no package of this program
};

}  // namespace ostrel

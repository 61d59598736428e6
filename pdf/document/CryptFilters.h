// The crypt filters of an encryption dictionary with /V 4 or /V 5: which method protects the
// strings, the streams and the embedded files, and the named filters streams may pick for
// themselves. Read from a loaded dictionary, and written into a new one so that a document is
// protected again the way it came.
#pragma once

#include "pdf/document/PdfProtection.h"

namespace pdf {

class CPdfDictionary;

// The settings of a /V 4 or /V 5 dictionary: /V, /R, /Length, /P, /EncryptMetadata, /CF,
// /StmF, /StrF, /EFF. Throws PdfExcpt ("Encryption data verification"): "Unsupported revision",
// "Incompatible version/revision numbers", "Unsupported crypt filter" (an unknown /CFM, or a
// name that is neither /Identity nor in /CF), "Permissions undefined".
PdfProtection ReadCryptFilterSettings(const CPdfDictionary& encrypt);

// /V, /R, /Length, /P, /CF (one entry per method in use: StdCF, then StdCF2, ...), /StmF,
// /StrF, /EFF when it differs from /StmF, and /EncryptMetadata false when the metadata stays
// clear; the caller adds /Filter, /O, /U and the AES-256 values.
void WriteCryptFilterSettings(const PdfProtection& settings, CPdfDictionary& encrypt);

}  // namespace pdf

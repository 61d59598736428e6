// One PDF file held in memory: every indirect object of the file in an object table, the
// trailers and cross-reference sections that were read, the catalog, information and
// encryption references, the file identifier and the page tree.
//
// A document and everything in it belongs to one thread at a time; nothing is locked. Every
// failure is a PdfExcpt; a progress report refused through the callback ends a load or save
// normally, with the document cleared. Pointers returned by lookups are borrowed from the
// document and stay valid until the document is cleared or reloaded.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/document/AesSecurity.h"
#include "pdf/document/LoadResult.h"
#include "pdf/document/ObjectIndex.h"
#include "pdf/document/PageTreeNode.h"
#include "pdf/document/PageWalk.h"
#include "pdf/document/PdfDocumentCallback.h"
#include "pdf/document/PdfPermissions.h"
#include "pdf/document/PdfProtection.h"
#include "pdf/document/StandardSecurity.h"
#include "pdf/objects/PdfArray.h"
#include "pdf/objects/PdfDictionary.h"
#include "pdf/objects/PdfIndirect.h"
#include "pdf/objects/PdfIndirectRef.h"
#include "pdf/objects/PdfXref.h"

namespace pdf {

class CPdfRenderBuffer;
class CPdfStream;

class CPdfDocument {
 public:
  // An empty document reporting to `callback` (not owned; may be null).
  explicit CPdfDocument(IPdfDocumentCallback* callback = nullptr);
  ~CPdfDocument();
  CPdfDocument(const CPdfDocument&) = delete;
  CPdfDocument& operator=(const CPdfDocument&) = delete;

  IPdfDocumentCallback* GetCallback() const { return callback_; }
  void SetCallback(IPdfDocumentCallback* callback) { callback_ = callback; }

  // ---- Loading (PdfDocument_load.cpp) ----

  // Reads a whole PDF file: scans every byte from the first, keeps every indirect object,
  // cross-reference section and trailer it meets in file order, finds the catalog, the
  // information dictionary, the identifier (generating one when the file has none) and the
  // encryption dictionary, asks the callback for a password and decrypts, expands object
  // streams, drops cross-reference streams, object streams and the linearization dictionary,
  // and builds the page tree. Nothing of hyperlinks is read (see pdf/hyperlinks/
  // CHyperlinkDocument). Starts with Clear(). The data is only read; nothing points into
  // it afterwards. Throws PdfExcpt ("CPdfDocument::Load()" or the raising part's function
  // text, with the file offset of the item that failed and its object number when it is an
  // indirect object); the document is then to be discarded. A refused progress report or
  // password request returns kCancelled, a callback that gives up after its passwords were
  // refused kWrongPassword; the document is cleared then.
  LoadResult Load(const uint8_t* data, int length);

  // Deletes every object, trailer and cross-reference section and the page tree; empties the
  // header, identifier and loaded protection and unsets the references. The callback stays.
  void Clear();

  // Inflate / Deflate of every stream in the object table. A stream that fails (PdfExcpt) is
  // left as it was and the loop goes on. The streams are independent, so up to
  // GetStreamThreads() helper threads work on them at once, each stream on one thread, handed
  // out in table order: the result is the same as a run in order on one thread. `cancelled`
  // (may be empty) is asked on the calling thread before each stream is handed out (and every
  // few milliseconds while the helpers are busy); once it answers true no further stream is
  // started, the ones started are finished (every stream is then either done or untouched)
  // and the call returns false. No progress is reported. Returns
  // true when every stream was worked on; other exceptions (out of memory) pass through once
  // the helpers have ended.
  // InflateAllStreams counts the streams whose filters are all known (HasDecodableFilters)
  // and still fail: damaged data, or data a wrong key decrypted.
  bool InflateAllStreams(const std::function<bool()>& cancelled = {});
  int GetDamagedStreamCount() const { return damagedStreams_.load(); }
  bool DeflateAllStreams(const std::function<bool()>& cancelled = {});
  // Decodes every stream into memory that is let go at once (CPdfStream::CheckDecodes), on
  // the helper threads as InflateAllStreams, and counts those whose filters are all known and
  // still fail into GetDamagedStreamCount. The streams stay as they are.
  bool CheckAllStreams(const std::function<bool()>& cancelled = {});
  // Before a document is changed and saved: a decrypted one has every stream checked
  // (CheckAllStreams), which tells its streams that fail to decode, so that Save refuses it;
  // an unprotected one is not. Either is left as loaded, since what is read is decoded where
  // it is read and what nobody changes is saved as it was. Returns what CheckAllStreams
  // returns, true when nothing was to do.
  bool CheckStreamsIfDecrypted(const std::function<bool()>& cancelled = {});
  // Helper threads for InflateAllStreams and DeflateAllStreams: 1 works on the calling thread
  // alone; 0 (the default) takes DefaultStreamThreads() (pdf/document/StreamWorkers.h).
  void SetStreamThreads(int count) { streamThreads_ = count < 0 ? 0 : count; }
  int GetStreamThreads() const;

  // ---- Object table ----
  // In file order (objects taken out of an object stream in place of the stream), then
  // objects added later.
  // Loading keeps one object per number: of the revisions of an updated file, the latest in
  // the file supersedes the others. Objects added later may share a number; lookups return
  // the last in table order. Lookups take constant time.

  const std::vector<std::unique_ptr<CPdfIndirect>>& GetObjects() const { return objects_; }
  // Appends an object to the table (the lookups find it from then on). The only way to add
  // objects, so that the lookups stay right.
  void AddObject(std::unique_ptr<CPdfIndirect> object);
  // The held object of the last indirect object with these numbers, or null.
  IPdfObject* FindObject(int number, int generation) const;
  IPdfObject* ResolveReference(const CPdfIndirectRef& reference) const;
  // The last indirect object with this number, whatever its generation, or null.
  CPdfIndirect* FindObjectByNumber(int number) const;
  // The highest object number in the table; 0 when it is empty.
  int GetMaxObjectNumber() const { return maxObjectNumber_; }
  // The number for an object to add: one above the highest in use. Throws PdfExcpt
  // (`function`, "Object number N is above the limit of 8388607") when no file could hold it.
  int NewObjectNumber(const char* function) const;

  // ---- Trailers ----
  // Each searches the trailers from the newest (last) to the oldest and returns the value of
  // the first one that holds the key with the required kind; null if none.

  const std::vector<std::unique_ptr<CPdfDictionary>>& GetTrailers() const { return trailers_; }
  const std::vector<std::unique_ptr<CPdfXref>>& GetXrefSections() const { return xrefSections_; }
  const CPdfIndirectRef* GetTrailerRoot() const;
  const CPdfIndirectRef* GetTrailerInfo() const;
  const CPdfIndirectRef* GetTrailerEncrypt() const;
  const CPdfArray* GetTrailerID() const;
  // The dictionary the newest trailer's /Encrypt leads to (trailers whose reference leads to
  // no object are passed over); null when it is not a dictionary or there is none.
  CPdfDictionary* FindEncryptionDictionary() const;

  // ---- Document state ----

  // The first comment line of the loaded file without "%" and line end, e.g. "PDF-1.4".
  const std::string& GetHeader() const { return header_; }
  int GetFileLength() const { return fileLength_; }
  // The objects are encrypted: loaded and not decrypted yet, or encrypted again.
  bool IsEncrypted() const { return encrypted_; }
  // The file identifier, normally two strings of 16 bytes.
  const CPdfArray& GetId() const { return id_; }
  // 0 0 when unset.
  const CPdfIndirectRef& GetRootRef() const { return rootRef_; }
  const CPdfIndirectRef& GetInfoRef() const { return infoRef_; }
  const CPdfIndirectRef& GetEncryptRef() const { return encryptRef_; }

  // ---- Standard security handler, RC4 (PdfDocument_security.cpp) ----

  // The values of the dictionary `encryptRef` names, checked. Throws PdfExcpt
  // ("Encryption data verification").
  EncryptionParameters ReadEncryptionParameters();
  // Whether the password authenticates as the user (owner) password of the still encrypted
  // document. Changes nothing; a wrong password is false, never an error. Errors of
  // ReadEncryptionParameters pass through.
  bool CheckUserPassword(std::string_view password);
  bool CheckOwnerPassword(std::string_view password);
  // Authenticates the password (as user password when asUser, else as owner password; an
  // empty password is always tried as the empty user password) and decrypts every object
  // except the encryption dictionary. Sets the key length first. Throws PdfExcpt
  // ("CPdfDocument::Decrypt()", "Failed to authenticate password", code kWrongPassword) for a
  // wrong password, leaving the objects as they were; other errors of
  // ReadEncryptionParameters pass through (code kUnsupported for a kind of encryption this
  // handler does not implement).
  void Decrypt(std::string_view password, bool asUser);
  // Encrypts every object and appends a new encryption dictionary (revision 2 for 40 bits,
  // else revision 3), which encryptRef then names. Throws PdfExcpt ("CPdfDocument::Encrypt()")
  // for an encrypted document, an identifier that is not 16 bytes, an empty owner password or
  // a key length outside 40..128; nothing is changed then.
  void Encrypt(std::string_view ownerPassword, std::string_view userPassword, int keyBits,
               const PdfPermissions& permissions);
  // The same with the version, revision, key length and /P of `protection` exactly (see
  // ComputeNewEncryption), the way ProtectAsLoaded protects a copy. /V 4 and /V 5 take their
  // crypt filters and /EncryptMetadata from it too, a fresh IV for every AES string and
  // stream, and for /V 5 a new file key and salts (PdfDocument_cryptfilters.cpp); the
  // identifier is then needed only for /V 4.
  void Encrypt(std::string_view ownerPassword, std::string_view userPassword,
               const PdfProtection& protection);
  // Whether Decrypt opened the document with its owner password; false when the user
  // password opened it or it was not decrypted.
  bool OpenedWithOwnerPassword() const { return opened_ && opened_->byOwner; }
  // Whether Decrypt opened the document with `password` (as typed, either kind).
  bool OpenedWithPassword(std::string_view password) const {
    return opened_ && opened_->typed == password;
  }
  // Protects the document again as it was loaded (GetLoadedProtection) so that both of its
  // passwords open the copy, whichever of them opened it. Revisions 2 to 4 keep /O, which
  // wraps the user password for the owner password, and get a new identifier, so that the
  // file key made from it and the user password is new and no RC4 key stream of the original
  // is used again. Revisions 5 and 6, whose owner values hold the file key and cannot be made
  // without the owner password, keep the file key and /O, /U, /OE, /UE and /Perms as they were,
  // with a fresh IV for every string and stream that changed. Throws PdfExcpt
  // ("CPdfDocument::Encrypt()") when the document is encrypted or was not decrypted, and as
  // Encrypt.
  void EncryptKeepingPasswords();
  // Decodes /P and /R of the dictionary `encryptRef` names into `out`. False when there is
  // no such dictionary; true, leaving `out` as it was, when /P or /R is not a number.
  bool GetPermissions(PdfPermissions& out);
  // Key length in bits found by Decrypt; 0 when the document was not decrypted.
  int GetKeyLength() const { return keyLength_; }
  // How the document was protected when Decrypt opened it; empty when it was not decrypted.
  // Passwords of crypt-filter documents are taken as typed (UTF-8); revisions 5 and 6
  // prepare them with SASLprep.
  // Saving decides from this alone whether and how to protect a copy (ProtectionPolicy.h).
  const std::optional<PdfProtection>& GetLoadedProtection() const { return loadedProtection_; }

  // ---- Page tree and page content (PdfDocument_pages.cpp) ----
  // Page numbers are 1-based and count the leaves depth first, in /Kids order. Page
  // dictionaries are borrowed from the object table.

  // Builds the tree from the catalog's /Pages; a node without /Type is an intermediate one
  // when it has /Kids, else a page. Each intermediate node's /Count becomes the number of
  // leaves found below it where it says otherwise. Throws PdfExcpt ("Page tree processing"),
  // also for a /Kids entry that leads back to one of its ancestors, an intermediate node
  // reached twice, a tree deeper than kMaxPageTreeDepth or larger than kMaxPageTreeNodes.
  // A kid held as a dictionary in /Kids becomes an object of its own that /Kids refers to.
  void BuildPageTree();
  PageTreeNode* GetPageTree() const { return pageTree_.get(); }
  // The number of leaves BuildPageTree found (whatever /Count said). Throws PdfExcpt
  // ("CPdfDocument::GetPageCount()", "Catalog object error") when there is no tree.
  int GetPageCount();
  // Depth-first search below `node` for the leaf that makes `counter` (leaves passed so far)
  // reach `pageNumber`; null when none does, `counter` then holding the leaves passed. Throws
  // PdfExcpt ("Page search") for a node met on the way whose /Type is not a name or not
  // /Pages or /Page. From the root with counter 0 the answer comes from a page list filled
  // as far as needed, so visiting every page costs linear time in all.
  CPdfDictionary* FindPage(PageTreeNode* node, int pageNumber, int& counter);
  // FindPage from the root; null when there is no such page or no tree.
  CPdfDictionary* GetPage(int pageNumber);
  // The page's /Resources value, inherited through /Parent; may be a reference. Null when
  // neither the page nor an ancestor has one (or `page` is null).
  IPdfObject* GetPageResources(CPdfDictionary* page);
  // Size protocol: with a null buffer sets `size` to the content's length (the page's content
  // streams joined, inflated first when compressed); with a buffer of at least that size
  // copies the bytes and sets `size`. Throws PdfExcpt ("Content extraction"), also for a
  // buffer that is too small; errors of Inflate pass through.
  void GetPageContent(CPdfDictionary* page, uint8_t* buffer, int& size);
  // The page's content streams joined and decoded, leaving the streams as they are: nothing
  // is changed, so several threads may read pages at once while nothing else changes the
  // document. Errors as GetPageContent (a page without /Contents among them).
  std::vector<uint8_t> ReadPageContent(const CPdfDictionary* page) const;
  // Replaces the page's content with a copy of `length` bytes. /Contents as an array (held
  // directly or by reference) keeps only its first stream; a page without /Contents or with
  // an empty array gets a new stream object. Throws PdfExcpt ("Content replacement") for an
  // array whose first element is no reference ("Indirect erference expected") or contents
  // that lead to no stream.
  void SetPageContent(CPdfDictionary* page, const uint8_t* data, int length, bool compressed);

  // ---- Saving (PdfDocument_save.cpp) ----

  // Writes the document as a complete new file: the header line, every object number's first
  // object in ascending order, one classic cross-reference table, the trailer (/Root, /Info,
  // /Size, /ID, and /Encrypt when encrypted), startxref and %%EOF. A decrypted document in
  // which InflateAllStreams met damaged streams is refused ("Streams of the document cannot
  // be decoded after decryption"): its key or its encryption may be misread, and a copy
  // would carry garbage as if nothing were wrong. `size` is the capacity of
  // `buffer` on entry and the bytes written on return. Size protocol: a null or too small
  // buffer raises PdfSmallBfrExcpt with the required size (twice the objects' estimates, or
  // the true size when that is more) and writes nothing. Never writes past `size` bytes.
  // Throws PdfExcpt ("CPdfDocument::Save()"). A refused progress report clears the document
  // and returns with `buffer` and `size` untouched.
  void Save(uint8_t* buffer, int& size);

 private:
  // Encryption steps (PdfDocument_security.cpp): the checks that come before any change, and
  // the encryption of every object with a new dictionary.
  void CheckEncryptable(std::string_view ownerPassword);
  void ApplyEncryption(const NewEncryption& fresh);

  // Page tree steps (PdfDocument_pages.cpp).
  const CPdfArray* MakeKidsIndirect(CPdfDictionary& node, const CPdfArray& kids);

  // Loading steps (PdfDocument_load.cpp).
  bool ScanFile(const uint8_t* data, int length, int& itemStart);
  void ScanItem(const uint8_t* data, int length, int pos, int& used, ParseMode mode);
  // Repair of damaged items (PdfDocument_repair.cpp).
  static int64_t RepairBudget(int length);
  int RecoverDamagedItem(const uint8_t* data, int length, int pos);
  static int DamagedObjectLength(const uint8_t* data, int length, int pos);
  static int JunkLineLength(const uint8_t* data, int length, int pos);
  static int DamagedTrailerLength(const uint8_t* data, int length, int pos);
  bool FindCatalogWithoutTrailer();
  bool IsStreamMode() const;
  void MakeTrailerDictionaryIndirect(std::string_view key);
  void ReadTrailerKeys(bool streamMode);
  void FindEncryptionAndId(bool streamMode);
  void GenerateId();
  LoadResult AskForPasswordAndDecrypt();
  std::set<int32_t> ObjectStreamsNamedByXrefStreams() const;
  void MarkNamedObjectStreams(const std::set<int32_t>& named);
  void ExpandObjectStreams();
  void DropSupersededRevisions();
  void DropContainerObjects();
  void PutStreamLengthsRight();
  // Rebuilds the lookup indexes from the table (after removals).
  void RebuildIndexes();
  // The streams of the object table, in table order.
  std::vector<CPdfStream*> CollectStreams() const;
  void IndexObject(size_t position);

  // Security steps (PdfDocument_security.cpp, PdfDocument_cryptfilters.cpp).
  bool UsesCryptFilters() const;
  // The file key when the password opens the /V 4 or /V 5 dictionary, with `settings` read
  // from it. Errors of the dictionary throw PdfExcpt ("Encryption data verification").
  // What the password that opened the document lets a copy keep, so that both passwords open
  // the copy: the password as typed and which kind it was; for revisions 2 to 4 the user
  // password as the handler's bytes (the one typed, or recovered from /O when the owner's
  // opened it) and /O; for revisions 5 and 6 the file key and the values that wrap it. No
  // member initializers: they would keep std::optional from constructing it while this class is
  // incomplete (value-initialize it instead).
  struct OpenedSecurity {
    std::string typed;
    bool byOwner;
    std::string userPassword;
    SecurityDigest ownerValue;
    std::vector<uint8_t> fileKey;
    Aes256Values values;
  };
  // `opening`, when given, receives what the password opened.
  std::optional<std::vector<uint8_t>> AuthenticateCryptFilters(std::string_view password,
                                                               bool asUser,
                                                               PdfProtection& protection,
                                                               OpenedSecurity* opening = nullptr);
  // A new identifier for a copy whose file key is made from it.
  void RenewId();
  void DecryptCryptFilters(std::string_view password, bool asUser);
  // The passwords are the bytes the revision takes (converted by the caller).
  void EncryptWithCryptFilters(std::string_view ownerBytes, std::string_view userBytes,
                               const PdfProtection& protection);
  // Drops the loaded encryption dictionary, encrypts every object with `key` and adds
  // `values` (the /O, /U and AES-256 strings) with /Filter and the crypt filter settings as
  // the new one.
  void ApplyCryptFilters(const PdfProtection& protection, const std::vector<uint8_t>& key,
                         std::unique_ptr<CPdfDictionary> values);
  // Removes the object encryptRef names from the table and unsets encryptRef.
  void DropEncryptionDictionary();
  // The first element of the identifier as the 16 bytes the keys are made from.
  FileId ReadFileId(const char* function);

  // Rendering of the whole file into `out` (PdfDocument_save.cpp), every object written in
  // place; `rendered` (may be empty) is called after each object, where the caller may drain
  // `out`. False when cancelled.
  bool RenderFile(CPdfRenderBuffer& out, const std::function<void()>& rendered = {});
  // Twice the summed size estimates of all objects, the size the protocol asks for.
  int64_t EstimateSize() const;
  friend bool SaveToFile(CPdfDocument& document, const std::u16string& path);

  std::vector<std::unique_ptr<CPdfXref>> xrefSections_;
  std::vector<std::unique_ptr<CPdfDictionary>> trailers_;
  std::vector<std::unique_ptr<CPdfIndirect>> objects_;
  IPdfDocumentCallback* callback_ = nullptr;
  std::unique_ptr<PageTreeNode> pageTree_;
  int pageCount_ = 0;
  int32_t fileLength_ = 0;
  std::string header_;
  bool encrypted_ = false;
  CPdfArray id_;
  CPdfIndirectRef encryptRef_;
  CPdfIndirectRef rootRef_;
  CPdfIndirectRef infoRef_;
  int32_t keyLength_ = 0;
  std::optional<PdfProtection> loadedProtection_;
  std::optional<OpenedSecurity> opened_;  // set by Decrypt
  // The file key crypt filters were decrypted with; empty otherwise.
  std::vector<uint8_t> decryptionKey_;
  std::atomic<int> damagedStreams_{0};
  // The error of the first damaged item or line of junk the scan passed over.
  std::optional<PdfExcpt> skippedJunk_;
  // A trailer was passed over because its dictionary did not parse.
  bool damagedTrailer_ = false;
  // Bytes the scan may still read again to repair damaged items (RepairBudget), so that a
  // file full of damage is refused in time linear in its size.
  int64_t repairBudget_ = 0;

  // Where in objects_ the last object of each number (and generation) is.
  CObjectIndex index_;
  int maxObjectNumber_ = 0;
  int streamThreads_ = 0;
  // Pages found so far from the root of pageTree_; reset with the tree.
  std::optional<CPageWalk> pageWalk_;
};

// Loads with a known password: installs a CPasswordCallback for the duration of Load (also
// when Load throws; the exception passes on). kCancelled when the callback that was
// installed before refused a progress report; kWrongPassword, with the document empty, when
// the document is protected and the password does not open it (as user password when
// asUser, else as owner password).
LoadResult LoadWithPassword(CPdfDocument& document, const uint8_t* data, int length,
                            const std::string& password, bool asUser);
// The same with a password that may be the user or the owner password, the way a reader
// takes what its user typed: either opens the document (OpenedWithOwnerPassword tells which;
// a password that is both counts as the owner's).
LoadResult LoadWithPassword(CPdfDocument& document, const uint8_t* data, int length,
                            const std::string& password);

// Saves the document into the file at `path` (UTF-16), replacing any file of that name only
// once the new file is complete: on any failure an existing file is left as it was and no
// temporary file remains (platform::CAtomicFile: links are written through; a target that is
// not a regular file, may not be written or is a protected input is refused). Returns false,
// writing nothing, when a progress report was refused (the document is then cleared) or an
// interrupt abandoned the save. Throws PdfExcpt ("CPdfDocument::Save()"): "Failed to open
// file" (the target refused or no temporary made) or "File I/O error" (writing failed), each
// with the path and the system's reason as detail, or the errors of Save.
bool SaveToFile(CPdfDocument& document, const std::u16string& path);

// Encrypts the document with a fresh random UUID text as owner password, which is neither
// kept nor reported. Errors of Encrypt and GenerateUuidText pass through.
void EncryptWithRandomOwnerPassword(CPdfDocument& document, std::string_view userPassword,
                                    int keyBits, const PdfPermissions& permissions);

}  // namespace pdf

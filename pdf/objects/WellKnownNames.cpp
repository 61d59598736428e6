/*
 * Keeps one program-wide list of frequent PDF name texts and, in step with it, a list of CPdfName
 * objects, so that equal texts can share one object and be recognised by address. Lookups by text
 * go through a hash table that yields an index, and that index is valid in both lists. Lookups by
 * pointer test whether the address lies inside the list's array, without comparing characters.
 * Both lists are built on first use, the texts before the names, and neither changes afterwards,
 * which is what lets callers keep the pointers they get.
 */
#include "pdf/objects/WellKnownNames.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pdf {
namespace {

// Keys of the document structure, pages, resources, fonts, images, annotations, actions,
// forms, outlines, streams, encryption and cross-reference streams, and the values that
// recur beside them. A name missing here works as well; it only takes more memory.
constexpr std::string_view kTexts[] = {
    "",  // first: the empty name is at index 0
    // Single letters and short keys of many dictionaries.
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T",
    "U", "V", "W", "X", "Y", "Z", "AA", "AC", "AN", "AP", "AS", "BC", "BG", "BM", "BS", "CA", "CF",
    "CS", "DA", "DP", "DR", "DV", "DW", "DW2", "EF", "FT", "Ff", "GS", "IC", "ID", "IX", "JS", "LC",
    "LE", "LJ", "LW", "MK", "ML", "NM", "OC", "OE", "OP", "PA", "PC", "PI", "PO", "PS", "PV", "QP",
    "RC", "RD", "RI", "RT", "SA", "SM", "SW", "TK", "TR", "TU", "UE", "VP", "W2", "XY", "ca", "op",
    // Document structure, trailer, cross-reference and object streams.
    "Type", "Subtype", "Root", "Info", "Size", "Prev", "Encrypt", "Index", "XRef", "ObjStm",
    "First", "Last", "Next", "Parent", "Extends", "Catalog", "Pages", "Page", "Kids", "Count",
    "Version", "Metadata", "Linearized", "Lang", "Names", "Dests", "Dest", "Outlines", "Threads",
    "OpenAction", "PageLayout", "PageMode", "PageLabels", "Nums", "Limits", "ViewerPreferences",
    "StructTreeRoot", "StructParents", "StructParent", "MarkInfo", "Marked", "OCProperties",
    "AcroForm", "Collection", "Perms", "Legal", "Requirements", "Extensions", "OutputIntents",
    "OutputIntent", "PieceInfo", "LastModified", "Private", "ParentTree", "ParentTreeNextKey",
    "RoleMap", "ClassMap", "StructElem", "Pg", "Alt", "ActualText", "Title", "Author", "Subject",
    "Keywords", "Creator", "Producer", "CreationDate", "ModDate", "Trapped", "XML", "EmbeddedFiles",
    "JavaScript", "Filespec", "UF", "Desc", "Params", "EmbeddedFile", "CheckSum",
    // Pages and their resources.
    "MediaBox", "CropBox", "BleedBox", "TrimBox", "ArtBox", "Rotate", "Resources", "Contents",
    "Annots", "Group", "Thumb", "Dur", "Trans", "Tabs", "UserUnit", "Font", "XObject", "ExtGState",
    "ColorSpace", "Pattern", "Shading", "ProcSet", "Properties", "PDF", "Text", "ImageB", "ImageC",
    "ImageI", "Form", "Image", "BBox", "Matrix", "FormType", "Ref", "Transparency", "Isolated",
    "Knockout", "LastChar", "FirstChar", "Widths",
    // Fonts.
    "BaseFont", "Encoding", "FontDescriptor", "ToUnicode", "DescendantFonts", "CIDSystemInfo",
    "Registry", "Ordering", "Supplement", "CIDToGIDMap", "FontName", "FontFamily", "FontStretch",
    "FontWeight", "Flags", "FontBBox", "ItalicAngle", "Ascent", "Descent", "Leading", "CapHeight",
    "XHeight", "StemV", "StemH", "AvgWidth", "MaxWidth", "MissingWidth", "FontFile", "FontFile2",
    "FontFile3", "CharSet", "CIDSet", "Style", "Panose", "Differences", "BaseEncoding", "CharProcs",
    "FontMatrix", "Type0", "Type1", "Type3", "TrueType", "MMType1", "CIDFontType0", "CIDFontType0C",
    "CIDFontType2", "Type1C", "OpenType", "WinAnsiEncoding", "MacRomanEncoding",
    "MacExpertEncoding", "StandardEncoding", "PDFDocEncoding", "Identity-H", "Identity-V",
    "Identity", "Adobe", "Japan1", "GB1", "CNS1", "Korea1", "UCS", "Length1", "Length2", "Length3",
    "Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique", "Times-Roman",
    "Times-Bold", "Times-Italic", "Times-BoldItalic", "Courier", "Courier-Bold", "Courier-Oblique",
    "Courier-BoldOblique", "Symbol", "ZapfDingbats",
    // Streams and their filters.
    "Length", "Filter", "DecodeParms", "FFilter", "FDecodeParms", "DL", "FlateDecode", "Fl",
    "LZWDecode", "LZW", "ASCIIHexDecode", "AHx", "ASCII85Decode", "A85", "RunLengthDecode", "RL",
    "CCITTFaxDecode", "CCF", "DCTDecode", "DCT", "JBIG2Decode", "JPXDecode", "Crypt", "Predictor",
    "Colors", "BitsPerComponent", "Columns", "EarlyChange", "EncodedByteAlign", "Rows", "EndOfLine",
    "EndOfBlock", "BlackIs1", "DamagedRowsBeforeError", "ColorTransform", "JBIG2Globals",
    // Images, colour spaces, functions and graphics states.
    "Width", "Height", "ImageMask", "Mask", "SMask", "SMaskInData", "Decode", "Interpolate",
    "Intent", "Alternates", "Name", "OPI", "DeviceRGB", "DeviceGray", "DeviceCMYK", "CalRGB",
    "CalGray", "Lab", "ICCBased", "Indexed", "Separation", "DeviceN", "Alternate", "Range",
    "WhitePoint", "BlackPoint", "Gamma", "Process", "Components", "Colorants", "Attributes",
    "Perceptual", "RelativeColorimetric", "Saturation", "AbsoluteColorimetric", "FunctionType",
    "Function", "Functions", "Domain", "Encode", "Bounds", "C0", "C1", "BitsPerSample", "Order",
    "ShadingType", "Coords", "Extend", "Background", "AntiAlias", "PatternType", "PaintType",
    "TilingType", "XStep", "YStep", "BitsPerCoordinate", "BitsPerFlag", "VerticesPerRow", "Normal",
    "Multiply", "Screen", "Overlay", "Darken", "Lighten", "ColorDodge", "ColorBurn", "HardLight",
    "SoftLight", "Difference", "Exclusion", "Hue", "Color", "Luminosity", "Compatible", "OPM",
    "AIS", "HT", "HTP", "Luminosity", "Alpha", "TR2", "BG2", "UCR", "UCR2", "FL", "Halftone",
    "HalftoneType", "Default",
    // Annotations and actions.
    "Annot", "Link", "Widget", "Popup", "FreeText", "Line", "Square", "Circle", "Polygon",
    "PolyLine", "Highlight", "Underline", "Squiggly", "StrikeOut", "Stamp", "Caret", "Ink",
    "FileAttachment", "Sound", "Movie", "PrinterMark", "TrapNet", "Watermark", "3D", "Redact",
    "Rect", "Border", "Action", "URI", "GoTo", "GoToR", "GoToE", "Launch", "Named", "SubmitForm",
    "ResetForm", "ImportData", "Hide", "SetOCGState", "Rendition", "Base", "IsMap", "NewWindow",
    "Win", "Mac", "Unix", "Fit", "FitB", "FitH", "FitV", "FitR", "FitBH", "FitBV", "XYZ",
    "QuadPoints", "Open", "IRT", "Vertices", "InkList", "Off", "On", "Yes", "Invert", "Outline",
    "Push", "Solid", "Dashed", "Beveled", "Inset", "None", "Print", "NoZoom", "NoRotate", "NoView",
    "ReadOnly", "Locked", "ToggleNoView", "LockedContents",
    // Forms and outlines.
    "Fields", "NeedAppearances", "SigFlags", "CO", "Tx", "Btn", "Ch", "Sig", "MaxLen", "Opt", "TI",
    "TM", "Lock", "SV", "XFA",
    // Encryption.
    "Standard", "StmF", "StrF", "EFF", "StdCF", "CFM", "AuthEvent", "DocOpen", "EFOpen", "AESV2",
    "AESV3", "V2", "EncryptMetadata", "Recipients", "SubFilter", "ByteRange", "Reference", "Cert",
    "Location", "Reason", "ContactInfo", "Prop_Build", "Adobe.PPKLite",
    // Marked content and optional content.
    "OCG", "OCGs", "OCMD", "Usage", "View", "Design", "ON", "OFF", "BaseState", "Event", "Category",
    "Configs", "Artifact", "Span", "Figure", "Table", "Sect", "Div", "Document", "Part", "Art",
    "Caption", "TOC", "TOCI", "LI", "Lbl", "LBody", "TH", "TD", "Note", "BibEntry", "Code", "Quote",
    "BlockQuote", "H1", "H2", "H3", "H4", "H5", "H6", "Strong", "Em", "Formula"};

// EmptyWellKnownText and EmptyWellKnownName take entry 0 without a lookup, so the empty text has
// to stay first in the list.
static_assert(kTexts[0].empty());

// Open addressing over the list, at most half full; every text is there once.
class CWellKnownTexts {
 public:
  // The table is sized and cleared before the first Find, which already probes it. Capacity is the
  // smallest power of two that is at least twice the list: 600 entries would ask for 1200 slots
  // and get 2048.
  CWellKnownTexts() {
    std::size_t capacity = 1;
    while (capacity < 2 * std::size(kTexts))
      capacity *= 2;
    slots_.assign(capacity, -1);
    // Because capacity is a power of two, masking gives the remainder: with 2048 slots, the one
    // after 2047 is 2048 & 2047 = 0.
    mask_ = capacity - 1;
    texts_.reserve(std::size(kTexts));  // earlier texts stay in place
    // A text listed twice, as "Luminosity" is, goes in only the first time. From the repeat on, an
    // index here is lower than the position in kTexts, so the two must not be mixed.
    for (std::string_view text : kTexts)
      if (Find(text) < 0) Insert(text);
  }

  // The index of the text, or -1.
  int32_t Find(std::string_view text) const {
    // Linear probing from the text's home slot, ending at a match or at the first free slot. A
    // free slot is sure to turn up because at least half of the table stays empty. The sign is
    // tested first, so -1 never indexes texts_.
    for (std::size_t slot = Hash(text) & mask_;; slot = (slot + 1) & mask_) {
      const int32_t index = slots_[slot];
      if (index < 0 || texts_[static_cast<std::size_t>(index)] == text) return index;
    }
  }

  // There is no range check: the index must be 0 or more and below Count(). The pointer stays good
  // because texts_ does not grow after construction.
  const std::string* At(int32_t index) const { return &texts_[static_cast<std::size_t>(index)]; }
  std::size_t Count() const { return texts_.size(); }

  // The index of a text of the list, or -1 for any other.
  int32_t IndexOf(const std::string* text) const {
    // std::less gives a consistent order even for pointers into unrelated objects, which the
    // built-in < does not promise. The subtraction below is defined only once the pointer is known
    // to lie inside the array.
    const std::less<const std::string*> before;
    if (before(text, texts_.data()) || !before(text, texts_.data() + texts_.size())) return -1;
    return static_cast<int32_t>(text - texts_.data());
  }

 private:
  static std::size_t Hash(std::string_view text) {
    // Without the cast to uint8_t, bytes from 128 up would be sign-extended where char is signed
    // and change the upper bits of the hash. The multiplication wraps modulo 2^32 by design.
    uint32_t hash = 2166136261u;  // FNV-1a
    for (char c : text)
      hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    return hash;
  }

  // The caller has to make sure that the text is not there yet; this only looks for the next free
  // slot and would store a repeat.
  void Insert(std::string_view text) {
    std::size_t slot = Hash(text) & mask_;
    while (slots_[slot] >= 0)
      slot = (slot + 1) & mask_;
    // The size before the append is the index the new text is about to get, so the slot has to be
    // filled before emplace_back.
    slots_[slot] = static_cast<int32_t>(texts_.size());
    texts_.emplace_back(text);
  }

  std::vector<std::string> texts_;
  std::vector<int32_t> slots_;
  std::size_t mask_ = 0;
};

// Never deleted: names anywhere, also in objects of static lifetime, may point here.
const CWellKnownTexts& Texts() {
  // A local static is initialised once even when several threads arrive together; the others wait
  // until the table is complete.
  static const CWellKnownTexts* texts = new CWellKnownTexts();
  return *texts;
}

// One name for each text, in the same order; each holds the list's text (made after the
// texts, which a name's constructor looks up).
const std::vector<CPdfName>& Names() {
  // The names are made while the static is being initialised, so a CPdfName constructor must not
  // reach Names(): entering it again from there is undefined. Looking up Texts() is fine, as that
  // is a separate static.
  static const std::vector<CPdfName>* names = [] {
    auto* made = new std::vector<CPdfName>();
    // With room for all names reserved, none is moved while the list is filled.
    made->reserve(Texts().Count());
    for (std::size_t k = 0; k < Texts().Count(); ++k)
      made->emplace_back(*Texts().At(static_cast<int32_t>(k)));
    return made;
  }();
  return *names;
}

}  // namespace

// An exact match of all bytes, case included: "Type" is found, "type" is not. The empty text is
// found too, at index 0.
const std::string* FindWellKnownText(std::string_view text) {
  const int32_t index = Texts().Find(text);
  return index < 0 ? nullptr : Texts().At(index);
}

// Compares addresses, not characters: a separate string that reads "Type" gives false, and only a
// pointer into the shared list gives true.
bool IsWellKnownText(const std::string* text) {
  return Texts().IndexOf(text) >= 0;
}

// The text's index serves for the name as well, since Names() is filled in the order of Texts().
const CPdfName* FindWellKnownName(std::string_view text) {
  const int32_t index = Texts().Find(text);
  return index < 0 ? nullptr : &Names()[static_cast<std::size_t>(index)];
}

// A range check on the address, so the name is not read. The first call builds the list, even when
// the answer is false.
bool IsWellKnownName(const CPdfName* name) {
  const std::vector<CPdfName>& names = Names();
  const std::less<const CPdfName*> before;
  return name != nullptr && !before(name, names.data()) &&
         before(name, names.data() + names.size());
}

const CPdfName* EmptyWellKnownName() {
  return &Names().front();
}

const std::string* EmptyWellKnownText() {
  return Texts().At(0);
}

// Works on the address of the string GetName refers to. A name with a listed text but its own copy
// of it therefore gives null, while one that points at the shared text gives the shared name in
// constant time.
const CPdfName* SharedNameOf(const CPdfName& name) {
  const int32_t index = Texts().IndexOf(&name.GetName());
  return index < 0 ? nullptr : &Names()[static_cast<std::size_t>(index)];
}

}  // namespace pdf

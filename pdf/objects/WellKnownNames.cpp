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
    "",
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

// Open addressing over the list, at most half full; every text is there once.
class CWellKnownNames {
 public:
  CWellKnownNames() {
    names_.reserve(std::size(kTexts));
    for (std::string_view text : kTexts)
      if (Find(text) == nullptr) Insert(text);
  }

  const CPdfName* Find(std::string_view text) const {
    if (slots_.empty()) return nullptr;
    for (std::size_t slot = Hash(text) & mask_;; slot = (slot + 1) & mask_) {
      const int32_t index = slots_[slot];
      if (index < 0) return nullptr;
      const CPdfName& name = names_[static_cast<std::size_t>(index)];
      if (name.GetName() == text) return &name;
    }
  }

  bool Holds(const CPdfName* name) const {
    const std::less<const CPdfName*> before;
    return !names_.empty() && !before(name, names_.data()) &&
           before(name, names_.data() + names_.size());
  }

 private:
  static std::size_t Hash(std::string_view text) {
    uint32_t hash = 2166136261u;  // FNV-1a
    for (char c : text)
      hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    return hash;
  }

  void Insert(std::string_view text) {
    if (slots_.empty()) {
      std::size_t capacity = 1;
      while (capacity < 2 * std::size(kTexts))
        capacity *= 2;
      slots_.assign(capacity, -1);
      mask_ = capacity - 1;
    }
    std::size_t slot = Hash(text) & mask_;
    while (slots_[slot] >= 0)
      slot = (slot + 1) & mask_;
    slots_[slot] = static_cast<int32_t>(names_.size());
    names_.emplace_back(std::string(text));  // reserved: earlier names stay in place
  }

  std::vector<CPdfName> names_;
  std::vector<int32_t> slots_;
  std::size_t mask_ = 0;
};

const CWellKnownNames& Names() {
  // Never deleted: entries anywhere, also in objects of static lifetime, may point here.
  static const CWellKnownNames* names = new CWellKnownNames();
  return *names;
}

}  // namespace

const CPdfName* FindWellKnownName(std::string_view text) {
  return Names().Find(text);
}

bool IsWellKnownName(const CPdfName* name) {
  return name != nullptr && Names().Holds(name);
}

}  // namespace pdf

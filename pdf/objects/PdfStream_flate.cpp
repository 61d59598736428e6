// CPdfStream::Inflate and CPdfStream::Deflate: stream data between its stored (filtered) form
// and its plain form.
#include "pdf/objects/PdfStream.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <string_view>
#include <vector>

#include "pdf/objects/Flate.h"
#include "pdf/objects/PdfArray.h"
#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfName.h"
#include "pdf/objects/PdfNumeric.h"
#include "pdf/objects/StreamFilters.h"

namespace pdf {
namespace {

constexpr const char* kInflate = "CPdfStream::Inflate()";
constexpr const char* kDeflate = "CPdfStream::Deflate()";

bool KindOf(std::string_view name, filters::FilterKind& kind) {
  if (name == "FlateDecode" || name == "Fl") {
    kind = filters::FilterKind::flate;
  } else if (name == "ASCIIHexDecode" || name == "AHx") {
    kind = filters::FilterKind::asciiHex;
  } else if (name == "ASCII85Decode" || name == "A85") {
    kind = filters::FilterKind::ascii85;
  } else {
    return false;
  }
  return true;
}

// One integer of a /DecodeParms dictionary; false when present but not a direct integer.
bool ReadParam(const CPdfDictionary& parms, std::string_view key, int& value) {
  const IPdfObject* object = parms.Get(key);
  if (object == nullptr) return true;
  const auto* number = dynamic_cast<const CPdfNumeric*>(object);
  if (number == nullptr || !number->IsInteger()) return false;
  value = number->GetInt();
  return true;
}

// The predictor parameters of one filter: none (absent or null) or a dictionary.
bool ReadParams(const IPdfObject* parms, filters::PredictorParams& out) {
  out = filters::PredictorParams();
  if (parms == nullptr || parms->GetType() == pdfNull) return true;
  const auto* dict = dynamic_cast<const CPdfDictionary*>(parms);
  if (dict == nullptr) return false;
  return ReadParam(*dict, "Predictor", out.predictor) && ReadParam(*dict, "Colors", out.colors) &&
         ReadParam(*dict, "BitsPerComponent", out.bitsPerComponent) &&
         ReadParam(*dict, "Columns", out.columns);
}

// Reads /Filter and /DecodeParms into decoding steps. False for anything this program does not
// decode: another filter anywhere in the chain, an empty chain, indirect references, malformed
// or unsupported parameters.
bool ReadFilterChain(const IPdfObject* filter, const IPdfObject* decodeParms,
                     std::vector<filters::FilterStep>& steps) {
  std::vector<const CPdfName*> names;
  if (const auto* name = dynamic_cast<const CPdfName*>(filter)) {
    names.push_back(name);
  } else if (const auto* array = dynamic_cast<const CPdfArray*>(filter)) {
    for (int i = 0; i < array->GetCount(); ++i) {
      const auto* element = dynamic_cast<const CPdfName*>(array->GetAt(i));
      if (element == nullptr) return false;
      names.push_back(element);
    }
  } else {
    return false;
  }
  if (names.empty()) return false;

  // Parameters: one dictionary for every filter, or an array parallel to the filters.
  const auto* parmsArray = dynamic_cast<const CPdfArray*>(decodeParms);
  steps.clear();
  for (std::size_t i = 0; i < names.size(); ++i) {
    filters::FilterStep step;
    if (!KindOf(names[i]->GetName(), step.kind)) return false;
    const IPdfObject* parms =
        parmsArray != nullptr ? parmsArray->GetAt(static_cast<int>(i)) : decodeParms;
    if (!ReadParams(parms, step.params)) return false;
    if (step.kind == filters::FilterKind::flate && !filters::IsSupportedPredictor(step.params))
      return false;
    steps.push_back(step);
  }
  return true;
}

void RemoveFirst(CPdfDictionary& dictionary, std::string_view key) {
  const int index = dictionary.Find(key);
  if (index >= 0) dictionary.RemoveAt(index);
}

}  // namespace

bool CPdfStream::HasDecodableFilters() const {
  for (int i = 0; i < dictionary_.GetCount(); ++i) {
    const CPdfDictionaryEntry* entry = dictionary_.GetEntryAt(i);
    const std::string& key = entry->GetKey()->GetName();
    if (key == "FunctionType") return true;
    if (key == "Filter") {
      std::vector<filters::FilterStep> steps;
      return ReadFilterChain(entry->GetValue(), dictionary_.Get("DecodeParms"), steps);
    }
  }
  return true;
}

CPdfStream::Decoded CPdfStream::Decode() const {
  Decoded out;
  if (length_ == 0 || inflated_) return out;

  // Whichever of /FunctionType and /Filter comes first decides.
  const IPdfObject* filter = nullptr;
  for (int i = 0; i < dictionary_.GetCount() && filter == nullptr; ++i) {
    const CPdfDictionaryEntry* entry = dictionary_.GetEntryAt(i);
    const std::string& key = entry->GetKey()->GetName();
    if (key == "FunctionType") return out;  // function streams stay as they are
    if (key == "Filter") filter = entry->GetValue();
  }
  if (filter == nullptr) {
    out.kind = Decoded::Kind::unfiltered;
    return out;
  }

  const IPdfObject* decodeParms = dictionary_.Get("DecodeParms");
  std::vector<filters::FilterStep> steps;
  if (!ReadFilterChain(filter, decodeParms, steps)) {
    // A filter this program cannot decode: the stream stays compressed and untouched.
    throw PdfExcpt(kInflate, "Failed to inflate data");
  }

  out.kind = Decoded::Kind::decoded;
  out.singleFlate = filter->GetType() == pdfName && steps[0].kind == filters::FilterKind::flate &&
                    steps[0].params.predictor == 1;
  if (out.singleFlate) {
    flate::Result r =
        flate::Inflate(data_, static_cast<std::size_t>(length_), filters::MaxInflatedStreamSize());
    if (r.status == flate::Status::initFailed)
      throw PdfExcpt(kInflate, "Failed to initialize filter");
    if (r.status == flate::Status::outOfMemory) throw std::bad_alloc();
    if (!r.Ok() || r.size == 0) throw PdfExcpt(kInflate, "Failed to inflate data");
    out.size = r.size;
    out.data = std::move(r.data);
  } else {
    filters::DecodeResult r = filters::DecodeChain(data_, static_cast<std::size_t>(length_), steps,
                                                   filters::MaxInflatedStreamSize());
    if (r.status == filters::DecodeStatus::initFailed)
      throw PdfExcpt(kInflate, "Failed to initialize filter");
    if (r.status == filters::DecodeStatus::outOfMemory) throw std::bad_alloc();
    if (r.status != filters::DecodeStatus::ok) throw PdfExcpt(kInflate, "Failed to inflate data");
    out.size = r.size;
    out.data = std::move(r.data);
  }
  return out;
}

void CPdfStream::AppendPlainData(std::vector<uint8_t>& out) const {
  Decoded decoded = Decode();
  if (decoded.kind == Decoded::Kind::decoded) {
    out.insert(out.end(), decoded.data.get(), decoded.data.get() + decoded.size);
  } else if (length_ > 0) {
    out.insert(out.end(), data_, data_ + length_);
  }
}

void CPdfStream::CheckDecodes() const {
  static_cast<void>(Decode());
}

void CPdfStream::Inflate() {
  if (length_ == 0) return;
  if (inflated_) throw PdfExcpt(kInflate, "The stream is already uncompressed");
  Decoded decoded = Decode();
  if (decoded.kind == Decoded::Kind::unchanged) return;
  if (decoded.kind == Decoded::Kind::unfiltered) {
    // No filter: the data is plain already and is written back plain.
    inflated_ = true;
    recompress_ = false;
    return;
  }

  auto stored = std::make_unique<StoredForm>(dictionary_, data_, length_);
  data_ = nullptr;  // the stored form took over the data as loaded
  ReplaceData(decoded.data.release(), static_cast<int>(decoded.size));
  stored_ = std::move(stored);
  RemoveFirst(dictionary_, "Filter");
  // A single Flate filter keeps its parameters as they were (they ask for nothing); after a
  // chain or a predictor they would no longer describe the data.
  if (!decoded.singleFlate) RemoveFirst(dictionary_, "DecodeParms");
  inflated_ = true;
}

void CPdfStream::Deflate() {
  if (!inflated_) throw PdfExcpt(kDeflate, "The stream is already compressed");
  if (!recompress_) return;
  if (stored_ != nullptr) {
    // Nothing changed the data since Inflate: the stored form is what the file had.
    dictionary_.TakeEntries(stored_->dictionary);
    std::free(data_);
    data_ = stored_->data;
    length_ = stored_->length;
    stored_->data = nullptr;
    stored_.reset();
    // The one entry that may differ: a direct /Length that says what the data holds.
    dictionary_.SetOwned("Length", std::make_unique<CPdfNumeric>(length_));
    inflated_ = false;
    return;
  }

  // The compressed form may not be larger than the plain one.
  flate::Result r =
      flate::Deflate(data_, static_cast<std::size_t>(length_), static_cast<std::size_t>(length_));
  if (r.status == flate::Status::initFailed)
    throw PdfExcpt(kDeflate, "Cannot init deflate filter.");
  if (r.status == flate::Status::outOfMemory) throw std::bad_alloc();
  if (r.status != flate::Status::complete) throw PdfExcpt(kDeflate, "Cannot deflate stream data.");

  const int size = static_cast<int>(r.size);
  SetData(r.data.release(), size);
  inflated_ = false;
  dictionary_.Set("Filter", CPdfName("FlateDecode"));
}

}  // namespace pdf

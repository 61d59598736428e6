/*
 * Type tags by which CPdfRenderBuffer::AppendObject chooses its static_cast, so each value must
 * stay unique to one class.
 */
#pragma once

namespace pdf {

// The tag IPdfObject::GetType() returns.
enum PdfObjectType : int {
  pdfString = 0,
  pdfName = 1,
  pdfArray = 2,
  pdfBoolean = 3,
  pdfNumeric = 4,
  pdfDictionary = 5,
  pdfDictionaryEntry = 6,
  pdfStream = 7,
  pdfContentStream = 8,
  pdfIndirect = 9,
  pdfIndirectRef = 10,
  pdfXref = 11,
  pdfNull = 12,
};

}  // namespace pdf

#pragma once

// Every class of the PDF object layer.
#include "pdf/objects/PdfArray.h"
#include "pdf/objects/PdfBoolean.h"
#include "pdf/objects/PdfDictionary.h"
#include "pdf/objects/PdfDictionaryEntry.h"
#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfIndirect.h"
#include "pdf/objects/PdfIndirectRef.h"
#include "pdf/objects/PdfLimits.h"
#include "pdf/objects/PdfName.h"
#include "pdf/objects/PdfNull.h"
#include "pdf/objects/PdfNumeric.h"
#include "pdf/objects/PdfSmallBfrExcpt.h"
#include "pdf/objects/PdfStream.h"
#include "pdf/objects/PdfString.h"
#include "pdf/objects/PdfXref.h"

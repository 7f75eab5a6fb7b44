// What the control keeps of itself outside its object: the property
// schema text of its bag, the embedded model ("ModelTul") and the model
// file a memory load or save goes through.
//
// Schema text ("PPBagVer"): "PropSchema %d". Reading takes the decimal
// number after the first blank; 0 means the text names no schema (empty,
// no blank, no number after it, or a number below 1) and the exchange
// stops after the first five properties.
//
// Embedded model ("ModelTul"): a movable, zero-filled block of n + 4 bytes:
// bytes 0-3 the little-endian count n, then the model as Model::Persist
// (version 14) stores it. A block that is shorter than its count says, or
// whose content does not load, is refused and the model keeps what it held
// (Model::Persist loads into a fresh model and takes it over when complete).
//
// Model through a file: a temporary file with the format's default
// extension is made for the call and deleted on every path, also when the
// serialiser throws.
#pragma once

#include <functional>
#include <string>

#include "platform/afxstr.h"
#include "platform/winmem.h"
#include "talvane.h"
#include "tulbl64/ovons.h"
#include "tulgme64/Model.h"
#include "tulgme64/VynBlob.h"

OVO_NAMESPACE_BEGIN

// The schema this control writes.
constexpr int kPropSchema = 6;

// "PropSchema 6".
CString FormatPropSchema(int schema = kPropSchema);
// The schema a loaded text names; 0 when it names none (above). A number
// beyond the int range counts as the largest int.
int ParsePropSchema(const CString& text);

// A new block holding the model's stored form; null when the model cannot
// be stored or memory runs out (nothing is allocated then).
HGLOBAL StoreEmbeddedModel(Model& model);
// The model from a block; false for a null, short or over-counted block or
// content that does not load (the model is unchanged). The block stays the
// caller's.
bool LoadEmbeddedModel(HGLOBAL block, Model& model);

// Runs serialize on a new temporary file of the format's default extension:
// when loading, the blob is written into the file first; when storing and
// serialize succeeded, the file is read back into the blob. The file is
// deleted on every path (an exception of serialize passes on after it).
// False when serialize fails, when the file cannot be made, written or read
// back (the blob is then unchanged).
bool SerializeThroughTempFile(VynBlob& blob, bool store, ECADFormat format,
                              const std::function<bool(const std::string& path)>& serialize);

OVO_NAMESPACE_END

// The wrappers that geometry classes hand out from their own QueryInterface.
// Geometry sits below the wrapper classes and cannot name them: it reaches
// each wrapper through a function declared here and defined beside the
// wrapper (scene/com/). Each answers as the new wrapper's QueryInterface
// does; the caller receives the reference of that query, and the last
// Release deletes the wrapper.
#pragma once

#include "platform/com.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class LineStyle;
class MLineStrip;

// A new LineStyleOI over the style (not plain), queried for iid. The wrapper
// holds a reference on the style until it is destroyed.
HRESULT QueryLineStyleWrapper(LineStyle* style, REFIID iid, void** ppv);

// A new MLineStripOI over the strip (not owning it), queried for iid. The
// wrapper holds a reference on the strip until it is destroyed.
HRESULT QueryStripWrapper(MLineStrip* strip, REFIID iid, void** ppv);

OVO_NAMESPACE_END

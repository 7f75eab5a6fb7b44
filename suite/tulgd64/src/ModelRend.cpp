// ModelRend: its runtime class.
#include "tulgd64/ModelRend.h"

OVO_NAMESPACE_BEGIN

IMPLEMENT_DYNAMIC(ModelRend, Model)

OVO_NAMESPACE_END

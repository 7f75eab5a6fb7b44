// ExceptMeshing: construction.
#include "tulml64/ExceptMeshing.h"

// Builds meshing exceptions: the cause and corner index are kept here, while the message, class
// and method names go to the GeometryException base.
OVO_NAMESPACE_BEGIN

IMPLEMENT_DYNAMIC(ExceptMeshing, GeometryException)

ExceptMeshing::ExceptMeshing(ECause cause) : m_eCause(cause) {}

ExceptMeshing::ExceptMeshing(const char* message, const char* className, const char* methodName, ECause cause,
                             int cornerIndex)
    : GeometryException(eTypeGeneral, message, className, methodName), m_eCause(cause), m_nCorner(cornerIndex) {}

OVO_NAMESPACE_END

// Mode: the accepting base of the view library's interaction modes.
#include "tulvw64/Mode.h"

OVO_NAMESPACE_BEGIN

Mode::~Mode() = default;

bool Mode::OnVirtualKey(UINT, UINT, UINT) { return true; }
bool Mode::OnChar(UINT, UINT, UINT) { return true; }
bool Mode::OnButton(EButton, UINT, CPoint) { return true; }
bool Mode::OnMove(UINT, CPoint) { return true; }
void Mode::Draw(CGC&, void*) {}
std::string Mode::GetInfoString() const { return std::string(); }

OVO_NAMESPACE_END

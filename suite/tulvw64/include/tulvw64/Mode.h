// Mode: an interaction mode of the view library (a measurement, a grid
// adjustment ...) that the control holds as its current mode and feeds with
// the input of its window before the graphics base sees it.
//
// Every handler answers whether the mode keeps going: false means the mode
// refuses the input and is finished (its holder deletes it). This base
// accepts everything and does nothing with it; the modes derive from it.
// A managed mode (IsManaged) is fed its moves by the view itself, so the
// holder does not pass them on.
//
// Points are the window's client pixels; keys are virtual-key codes.
#pragma once

#include <string>

#include "platform/afxgdi.h"
#include "tulbl64/ovons.h"
#include "tulgd64/CGC.h"

OVO_NAMESPACE_BEGIN

class Mode {
 public:
  // The mouse buttons a button handler is told about.
  enum EButton : int { eButtonLeftDown = 0, eButtonLeftUp = 1, eButtonRightDown = 2, eButtonRightUp = 3 };

  Mode() = default;
  explicit Mode(bool managed) : m_bManaged(managed) {}
  Mode(const Mode&) = delete;
  Mode& operator=(const Mode&) = delete;
  virtual ~Mode();

  virtual bool OnVirtualKey(UINT key, UINT repeat, UINT flags);
  virtual bool OnChar(UINT ch, UINT repeat, UINT flags);
  virtual bool OnButton(EButton button, UINT flags, CPoint point);
  virtual bool OnMove(UINT flags, CPoint point);
  // Draws the mode's marks into the view's picture (the information stage).
  virtual void Draw(CGC& gc, void* data);
  // The text shown at the view's bottom left while the mode runs; empty
  // for none.
  virtual std::string GetInfoString() const;

  bool IsManaged() const { return m_bManaged; }

 private:
  bool m_bManaged = false;
};

OVO_NAMESPACE_END

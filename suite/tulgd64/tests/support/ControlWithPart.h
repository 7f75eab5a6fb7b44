// A control of class Ctl with its view of class V: the model holds one
// solid part, and the model, the view's gateway and the view are attached
// before the control is sized w by h. The model and the view pass to the
// control's attachments; the fixture's end releases the control, which
// lets go of what it holds.
#pragma once

#include "TestShapes.h"
#include "tulgd64/GrCtrl.h"
#include "tulgd64/ModelRend.h"
#include "tulgme64/Entity.h"
#include "tulgme64/Geometry.h"

namespace ovotest {

template <class Ctl, class V>
struct ControlWithPart {
  Ctl* ctl = new Ctl;
  V* view = new V;
  ControlWithPart(int w, int h) {
    auto* model = new Ovo::ModelRend;
    model->AddEntity(new Ovo::Entity("part", new Ovo::BRepGeometry(testshapes::BoxWithCylinder())));
    ctl->AttachModel(model);
    ctl->AttachGLDriver(view->GetGateway());
    ctl->AttachTulView(view);
    ctl->SetInitialSize(w, h);
  }
  ~ControlWithPart() { ctl->ExternalRelease(); }
  ControlWithPart(const ControlWithPart&) = delete;
  ControlWithPart& operator=(const ControlWithPart&) = delete;
};

}  // namespace ovotest

// VynGLCtrl: the property exchange with the container, the reset to
// defaults and the change handlers of the persisted properties.
#include "ControlPersist.h"
#include "VynGLCtrl.h"
#include "geometry/base/Color.h"
#include "tulcom64/TalvoModule.h"

// Exchanges the control's persisted properties with the container and passes changes on to
// gateway, model and view. DoPropExchange uses one sequence for loading and saving, and while
// loading, the schema number read from "PPBagVer" decides how far it goes. A reset runs the base
// class first and then lays an active initialisation context over the result. The change handlers
// each pass on one changed member and, where it applies, mark the control modified and repaint it.
OVO_NAMESPACE_BEGIN

namespace {
// What "Mode5Tul" holds; read back and ignored.
constexpr LONG kMode5Tul = 0x60000;
}  // namespace

COLORREF VynGLCtrl::DefaultBackColor() const {
  const GraphicsGateway* gateway = GrGateway();
  return gateway != nullptr ? gateway->GetBackground().GetBackColor() : Background::kDefaultColor;
}

void VynGLCtrl::DoPropExchange(CPropExchange* pPX) {
  const bool loading = pPX->IsLoading() != FALSE;
  ExchangeVersion(pPX, kPropVersion);
  COleControl::DoPropExchange(pPX);
  PX_String(pPX, "ModelPath", m_strModelPath, CString());
  PX_Bool(pPX, "ShowGlobalAxes", m_bShowGlobalAxes, FALSE);
  PX_Bool(pPX, "ShowLocalAxes", m_bShowLocalAxes, FALSE);
  PX_Color(pPX, "VynBackColor", m_clrVynBackColor, DefaultBackColor());
  PX_Bool(pPX, "RenderSolid", m_bRenderSolid, TRUE);

  CString schemaText = loading ? CString() : FormatPropSchema();
  // An exception while exchanging the schema text is swallowed here and ends the exchange; the
  // properties handled above keep their values.
  try {
    PX_String(pPX, "PPBagVer", schemaText);
  } catch (CException* e) {
    e->Delete();
    return;
  }
  // Saving uses the current schema and has no version gates. Loading stops growing at the stored
  // number: with schema 3 it reads ModelSize, EmbeddedModel and Visible, but skips ModelTul,
  // Mode5Tul and TransparBackgrEnabled, whose member stays as it was.
  const int schema = loading ? ParsePropSchema(schemaText) : kPropSchema;
  if (schema < 1) return;

  PX_Blob(pPX, "ModelSize", m_hModelSize, nullptr);
  if (!loading || schema >= 2) PX_Bool(pPX, "EmbeddedModel", m_bEmbeddedModel, FALSE);
  if (!loading || schema >= 3) {
    // The value lives only in this local: it is saved as FALSE and dropped after loading.
    BOOL visible = FALSE;
    PX_Bool(pPX, "Visible", visible, FALSE);
  }
  if (loading) ApplyRenderProperties();

  Model* model = GetModelRend();
  if (m_bEmbeddedModel && model != nullptr) {
    if (!loading) {
      // The block stays ours after PX_Blob has written it, so it is freed on both the normal and
      // the throwing path.
      HGLOBAL block = StoreEmbeddedModel(*model);
      if (block != nullptr) {
        try {
          PX_Blob(pPX, "ModelTul", block);
        } catch (...) {
          GlobalFree(block);
          throw;
        }
        GlobalFree(block);
      }
    } else if (schema >= 4) {
      // Must start as null, because PX_Blob frees a handle it finds here before it stores the
      // loaded one. The new block is ours to free.
      HGLOBAL block = nullptr;
      PX_Blob(pPX, "ModelTul", block);
      if (block != nullptr) {
        const bool loaded = LoadEmbeddedModel(block, *model);
        GlobalFree(block);
        // A block that does not load leaves the model as it was and ends
        // the exchange.
        if (!loaded) return;
      }
    }
  }

  if (!loading || schema >= 5) {
    LONG mode5 = kMode5Tul;
    PX_Long(pPX, "Mode5Tul", mode5);
  }
  if (!loading || schema >= 6) {
    PX_Bool(pPX, "TransparBackgrEnabled", m_bTransparBackgrEnabled, FALSE);
    GraphicsGateway* gateway = GrGateway();
    // Transparency needs the flag, user mode and a background colour of 0 together; a white
    // background, 0xFFFFFF, turns it off even with the flag set.
    if (loading && gateway != nullptr)
      gateway->GetBackground().SetTransparencyEnabled(m_bTransparBackgrEnabled != 0 && m_clrVynBackColor == 0 &&
                                                      AmbientUserMode());
  }
  if (!m_bRenderSolid) GrCtrl::SetRenderMode(false, false);
}

void VynGLCtrl::ApplyRenderProperties() {
  if (GraphicsGateway* gateway = GrGateway()) gateway->GetBackground().SetBackColor(m_clrVynBackColor);
  if (ModelRend* model = GetModelRend())
    model->SetSurfaceType(m_bRenderSolid ? BaseModel::eSurfaceSolid : BaseModel::eSurfaceWireframe);
  InvalidateControl();
  SetModifiedFlag();
}

void VynGLCtrl::OnResetState() {
  m_bResetState = 1;
  if (AmbientUserMode()) m_strModelPath.Empty();
  if (ModelRend* model = GetModelRend()) model->Clear();
  // The base class runs DoPropExchange with default values, so the context has to be applied after
  // it or its settings would be overwritten.
  COleControl::OnResetState();
  ControlInitialisationContextTul* context = dynaModuleTalvo.GetInitialisationContext();
  if (context != nullptr && context->IsActive()) ApplyInitialisationContext(*context);
}

void VynGLCtrl::ApplyInitialisationContext(const ControlInitialisationContextTul& context) {
  m_strModelPath = CString(context.m_strModelPath);
  m_bShowGlobalAxes = context.m_bShowGlobalAxes ? 1 : 0;
  m_bRenderSolid = context.m_bRenderSolid ? 1 : 0;
  m_bTransparBackgrEnabled = context.m_bTransparBackgrEnabled ? 1 : 0;
  const COLORREF color = Color(context.m_color[0], context.m_color[1], context.m_color[2], 1.0f).ToColorref();
  // An unchanged colour ends the method, so steps that do not concern the colour belong above this
  // line.
  if (color == m_clrVynBackColor) return;
  m_clrVynBackColor = color;
  if (GraphicsGateway* gateway = GrGateway()) gateway->GetBackground().SetBackColor(color);
}

// ---------------------------------------------------------------- change handlers
void VynGLCtrl::OnShowGlobalAxesChanged() {
  ResetExAttributes();
  const bool show = m_bShowGlobalAxes != 0;
  if (ModelRend* model = GetModelRend()) model->SetDrawAxis(show);
  if (View* view = GetTulViewEx()) view->SetDrawAxis(show);
  SetModifiedFlag();
  InvalidateControl();
}

void VynGLCtrl::OnShowLocalAxesChanged() {
  ResetExAttributes();
  // Before initialisation only the modified flag is set; SerializeModel gives the model this
  // setting when it loads.
  if (IsInitialized()) {
    if (ModelRend* model = GetModelRend()) model->SetLocalFrames(m_bShowLocalAxes != 0);
    SetModifiedFlag();
    InvalidateControl();
  } else {
    SetModifiedFlag();
  }
}

void VynGLCtrl::OnVynBackColorChanged() {
  ResetExAttributes();
  GraphicsGateway* gateway = GrGateway();
  // When SetBackColor answers false, neither the repaint nor the modified flag follows.
  if (gateway == nullptr || !gateway->GetBackground().SetBackColor(m_clrVynBackColor)) return;
  InvalidateControl();
  SetModifiedFlag();
}

void VynGLCtrl::OnRenderSolidChanged() {
  ResetExAttributes();
  TulCtrlDual::SetRenderMode(m_bRenderSolid != 0, false);
  SetModifiedFlag();
  InvalidateControl();
}

void VynGLCtrl::OnEmbeddedModelChanged() {
  SetModifiedFlag();
  InvalidateControl();
}

void VynGLCtrl::OnBackColorChanged() {
  if (IsInitialized()) {
    GraphicsGateway* gateway = GrGateway();
    // The stock colour may be a system colour index, so TranslateColor turns it into a real
    // COLORREF first.
    if (gateway != nullptr && gateway->GetBackground().SetBackColor(TranslateColor(GetBackColor())))
      InvalidateControl();
  }
  SetModifiedFlag();
}

OVO_NAMESPACE_END

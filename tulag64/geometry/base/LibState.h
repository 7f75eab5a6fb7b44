// The library-wide objects of the 2D library: its routing module, its
// reference manager and its module state, which connects it to the suite's
// debug viewer and the control's object generator and holds the presentation
// parameters of measurement texts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/base/RefManager.h"
#include "platform/afxcoll.h"
#include "platform/afxext.h"
#include "talvane.h"
#include "tulbl64/modules.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class AnGeoState {
 public:
  // Query codes of the requests this state sends.
  static constexpr LONG kSubKindDebugger = 13;
  static constexpr LONG kCodeCurStreamName = 25;
  static constexpr LONG kTagCurStreamName = 5;
  static constexpr std::size_t kStreamNameSize = 80;

  AnGeoState() = default;
  // Copies take a reference on each interface they copy.
  AnGeoState(const AnGeoState& other);
  AnGeoState& operator=(const AnGeoState& other);
  // Releases the debugger, the model and the generator it holds.
  ~AnGeoState();

  // Looks the debugger and the generator up (COM first when enabled, then
  // module requests) and selects the stream (the current one for null).
  bool Init(const char* stream = nullptr, bool reserved = false);
  I3DBugger64* GetDbg(const char* stream = nullptr);
  IVynObjGenerator* GetGenerator(const char* stream = nullptr);
  // The COM route: the model object and the generator from the class table.
  bool GetDebugInterfaces(bool reserved = false);
  // A new object of the control for the type; the caller holds its one
  // reference. The out pointer is cleared first.
  void Create(EObjectType type, IUnknown** out);

  void BeginSession();
  void BeginDump();
  void Dump();
  void SetDumpLocked(bool locked) { m_bDumpLocked = locked; }
  bool IsDumpLocked() const { return m_bDumpLocked; }

  static std::string GetStreamName(bool is3D) { return is3D ? "Dump" : "Dump2D"; }
  // The current stream as the geometry module reports it.
  std::string GetCurStreamName();
  void Set3DPush(bool is3D);
  void PopStream();

  // Shows a section in the debugger (its show method) with the object's
  // address as identifier; nothing without a debugger or a section.
  void ShowSection(ISection* section, const void* object, LONG option);

  // Dumps the points (x, y) of consecutive pairs of the array as a strip of
  // unconnected points (MLineStrip::Dp). An array of odd length throws the
  // class library's invalid-argument exception.
  void DumpPointArray(const CArray<double, double>& xy);

  // Presentation parameters of the 2D measurement item.
  const std::string& GetUnits() const { return m_strUnits; }
  void SetUnits(const std::string& units) { m_strUnits = units; }
  std::uint8_t GetDecimals() const { return m_nDecimals; }
  void SetDecimals(std::uint8_t n) { m_nDecimals = n; }
  std::int32_t GetLength1() const { return m_nLength1; }
  void SetLength1(std::int32_t n) { m_nLength1 = n; }
  std::int32_t GetLength2() const { return m_nLength2; }
  void SetLength2(std::int32_t n) { m_nLength2 = n; }
  bool IsUseCOM() const { return m_bUseCOM; }
  const std::string& GetPushedStream() const { return m_strStream; }

 private:
  void SelectStream(const std::string& name);
  void ReleaseAll();

  IModel* m_pModel = nullptr;
  I3DBugger64* m_pDbg = nullptr;
  IVynObjGenerator* m_pGenerator = nullptr;
  std::string m_strStream;
  std::string m_strUnits;
  std::uint8_t m_nDecimals = 4;
  std::int32_t m_nLength1 = 7;
  std::int32_t m_nLength2 = 5;
  bool m_bDumpLocked = false;
  bool m_bUseCOM = true;
  int m_nComInits = 0;  // CoInitialize calls this state still has to balance
};

// The name that dumps give a section: the class text and the object's
// address as "%#8x" of its low 32 bits.
std::string DumpSectionName(const char* className, const void* object);

extern AFX_EXTENSION_MODULE anGeoExtensionModule;
extern DynaModule dynaModuleAnGeo;
extern RefManager theRefManager;
extern AnGeoState theStateAnGeo;

// Joins the library to the calling program's class-library chain; later
// calls do nothing.
void InitAnGeoDll();
// The library's link object, null before InitAnGeoDll.
CDynLinkLibrary* GetAnGeoLinkLibrary();

OVO_NAMESPACE_END

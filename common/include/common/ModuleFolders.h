// ModuleFolders: the folder services of a control module: its own file, the
// installation folder and the file the modelling layer is set up with, each
// failed step leaving one numbered entry in the module's log.
//
// Codes written: "54" the product key cannot be opened, "55" "InstallDir"
// cannot be read (each followed by the error text), "367" the module has no
// instance handle, "392", "393", "394" the control's image, the instance's
// file or the cached own path does not exist (followed by that path, the
// error text and the source name).
//
// The product key is HKEY_LOCAL_MACHINE\SOFTWARE\Quellmark\Osmeria; its
// value "InstallDir" (REG_SZ) names the installation folder. A value stored
// without its terminating null is read up to its stored length.
#pragma once

#include "common/LogFile.h"
#include "common/VynPath.h"
#include "platform/libloader.h"

OVO_NAMESPACE_BEGIN

extern const char* const kProductKey;  // "SOFTWARE\Quellmark\Osmeria"

class ModuleFolders {
 public:
  ModuleFolders() = default;
  ModuleFolders(const ModuleFolders&) = delete;
  ModuleFolders& operator=(const ModuleFolders&) = delete;
  virtual ~ModuleFolders();

  // The control's file name that the module records ("Osmeria.ocx").
  void SetRecordedFileName(const CString& name) { m_strRecordedName = name; }
  const CString& GetRecordedFileName() const { return m_strRecordedName; }
  LogFile& GetLog() { return m_log; }

  // The control's own file, short names resolved (cached; refresh asks the
  // platform again). Empty, with entry "367", without an instance handle.
  VynPath GetOwnPath(bool refresh = false);
  // "InstallDir" when it holds 4 characters or more, else the drive and
  // folder of the own path (ending in a backslash).
  CString GetInstallFolder();
  // The first that exists of the control's image, the instance's file and
  // the own path; else <install folder>\Bin\<recorded file name> (existing
  // or not; empty without an installation folder or a recorded name).
  CString GetBinaryPath();
  CString GetInstancePath();
  static CString GetModuleFilePath(HMODULE module);

 protected:
  // The class library's current instance handle; by default the module that
  // holds this code. Null when unknown.
  virtual HMODULE GetInstanceHandle() const;
  // The control's own image: the module that holds this code.
  virtual HMODULE GetOwnImage() const;
  // Whether the instance handle is known at all (false gives entry "367").
  virtual bool HasInstanceHandle() const { return true; }

 private:
  CString m_strRecordedName;
  VynPath m_ownPath;
  LogFile m_log;
};

OVO_NAMESPACE_END

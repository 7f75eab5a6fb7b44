// The reference manager: the clients that must hear when an element they
// cache something for is destroyed, told through the private interface
// IClientIntern.
#pragma once

#include <vector>

#include "platform/com.h"
#include "tulbl64/objects.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

// {2D16181C-EFE1-4B18-8DDD-1F84FB2DA3E1}
inline constexpr IID IID_IClientIntern = {0x2D16181C, 0xEFE1, 0x4B18, {0x8D, 0xDD, 0x1F, 0x84, 0xFB, 0x2D, 0xA3, 0xE1}};

struct IClientIntern : public IUnknown {
  // Notification codes.
  static constexpr LONG kDeleting = 0;  // the object is being deleted

  virtual HRESULT STDMETHODCALLTYPE OnNotify(LONG code, void* object) = 0;

 protected:
  ~IClientIntern() = default;
};

class RefManager : public std::vector<IClientIntern*> {
 public:
  RefManager() = default;
  // Copies take a reference on every client they copy.
  RefManager(const RefManager& other);
  RefManager& operator=(const RefManager& other);
  // Frees the list without releasing the clients.
  virtual ~RefManager() = default;

  // Appends a client not listed yet and takes a reference on it.
  void AddClient(IClientIntern* client);
  // Removes a listed client (later ones move up) and releases it.
  void RemoveClient(IClientIntern* client);
  // Index of the client, -1 when absent.
  int Find(const IClientIntern* client) const;
  // Tells every client, in list order, that the object is being deleted.
  void NotifyDeleting(void* object) const;
};

// A small reference-counted presentation object handed out by the view
// library; its users set the object pointer.
class RefObjGeom : public RefObj {
 public:
  RefObjGeom() = default;
  RefObjGeom(const RefObjGeom& other) = default;
  RefObjGeom& operator=(const RefObjGeom& other) = default;

  virtual void PushState() {}
  virtual bool IsModified() const { return false; }

  void* m_pObject = nullptr;
};

OVO_NAMESPACE_END

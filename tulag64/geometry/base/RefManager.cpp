// RefManager: the clients told when an element goes, and their references.
#include "geometry/base/RefManager.h"

#include <algorithm>

OVO_NAMESPACE_BEGIN

RefManager::RefManager(const RefManager& other) : std::vector<IClientIntern*>(other) {
  for (IClientIntern* c : *this)
    if (c != nullptr) c->AddRef();
}

RefManager& RefManager::operator=(const RefManager& other) {
  if (this == &other) return *this;
  // The clients held so far are dropped the way destruction drops them.
  std::vector<IClientIntern*>::operator=(other);
  for (IClientIntern* c : *this)
    if (c != nullptr) c->AddRef();
  return *this;
}

void RefManager::AddClient(IClientIntern* client) {
  if (client == nullptr || Find(client) >= 0) return;
  push_back(client);
  client->AddRef();
}

void RefManager::RemoveClient(IClientIntern* client) {
  auto it = std::find(begin(), end(), client);
  if (it == end()) return;
  erase(it);
  client->Release();
}

int RefManager::Find(const IClientIntern* client) const {
  auto it = std::find(begin(), end(), client);
  return it == end() ? -1 : static_cast<int>(it - begin());
}

void RefManager::NotifyDeleting(void* object) const {
  // A client may remove itself while it is told: walk a copy.
  const std::vector<IClientIntern*> clients(begin(), end());
  for (IClientIntern* c : clients) c->OnNotify(IClientIntern::kDeleting, object);
}

OVO_NAMESPACE_END

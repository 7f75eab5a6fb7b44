// The readers and writers of the formats the data-exchange manager handles
// itself. Each answers false with a reason; a loader fills a fresh model
// that the manager takes over.
#pragma once

#include <string>

#include "tuldex64/DataExchangeManager.h"

OVO_NAMESPACE_BEGIN
namespace dex {

bool LoadMvx(const std::string& path, Model& loaded, std::string& reason);
bool SaveMvx(const std::string& path, Model& model, std::string& reason);
bool LoadStl(const std::string& path, Model& loaded, std::string& reason);
bool SaveStl(const std::string& path, const Model& model, const DataExchangeContext& options, std::string& reason);
bool SaveVrml(const std::string& path, const Model& model, const DataExchangeContext& options, std::string& reason);

}  // namespace dex
OVO_NAMESPACE_END

#include "platform/services/NativeModule.h"

namespace platform {

NativeModule* nativeModule(std::string_view) { return nullptr; }

MoravinModule* moravinModule() { return dynamic_cast<MoravinModule*>(nativeModule("MoravinModule")); }

}  // namespace platform

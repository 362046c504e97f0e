// Stand-ins for the steps of PlaySteps.h that are not written yet. Each does
// nothing; delete a stub when its step is written.

#include "level/PlaySteps.h"

namespace glorp::level {

}  // namespace glorp::level

// Stand-ins for the operations of BuildSteps.h not yet written: each answers
// success and does nothing. Delete an entry when its real definition lands.

#include "level/BuildSteps.h"

namespace glorp::level {

}  // namespace glorp::level

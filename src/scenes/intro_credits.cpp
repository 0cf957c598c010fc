#include "scenes/scenes.h"

namespace hollomer {

void intro_credits() {}

}  // namespace hollomer

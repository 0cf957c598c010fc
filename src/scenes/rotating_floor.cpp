#include "scenes/scenes.h"

namespace hollomer {

void rotating_floor() {}

}  // namespace hollomer

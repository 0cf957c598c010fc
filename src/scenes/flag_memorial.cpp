#include "scenes/scenes.h"

namespace hollomer {

void flag_memorial() {}

}  // namespace hollomer

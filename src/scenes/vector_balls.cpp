#include "scenes/scenes.h"

namespace hollomer {

void vector_balls() {}

}  // namespace hollomer

#include "scenes/scenes.h"

namespace hollomer {

void plasma_greetings() {}

}  // namespace hollomer

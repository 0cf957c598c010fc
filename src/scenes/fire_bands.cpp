#include "scenes/scenes.h"

namespace hollomer {

void fire_bands() {}

}  // namespace hollomer

#include "scenes/scenes.h"

namespace hollomer {

void space_poem() {}

}  // namespace hollomer

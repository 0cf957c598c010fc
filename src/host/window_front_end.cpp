#include "host/front_end.h"

namespace hollomer {

std::unique_ptr<FrontEnd> open_window_front_end(const HostOptions&, std::string& why_not) {
    why_not = "this build has no window front end yet";
    return nullptr;
}

}  // namespace hollomer

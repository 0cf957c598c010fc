#pragma once

namespace hollomer {

// The program: start-up, then the scenes. Ends through end_program.
[[noreturn]] void demo_main();

}  // namespace hollomer

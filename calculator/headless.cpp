// SPDX-License-Identifier: GPL-3.0-or-later
// tarvel-headless: runs the calculator over the in-memory store from a script on standard
// input. No window, no arguments.
#include <iostream>

#include "float_env.h"
#include "script.h"

int main() {
  SetFloatEnvironment();
  std::ios::sync_with_stdio(false);
  return RunScript(std::cin, std::cout, std::cerr);
}
